// Creations through the real window: the button, the save dialog, the
// questions and the messages, and the file on disk.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <memory>
#include <system_error>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Unit1.h"
#include "controls_by_name.h"
#include "modal_answerer.h"
#include "wave_file_model.h"

namespace {

const QString kFinished = QStringLiteral("作成終了しました。");
const QString kStopped = QStringLiteral("作成は中止されました。");
const QString kNoMemory = QStringLiteral("メモリが足りません。");
const QString kOverwrite = QStringLiteral("このファイルはすでに存在します。\n上書きしますか？");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file a creation must write, as the file format defines it.
QByteArray ExpectedFile(quint32 seconds, quint32 rate, quint16 bits, quint16 channels) {
    return QByteArray::fromStdString(tesm::test::ExpectedFile(channels, bits, rate, seconds));
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void Type(QWidget* widget, const QString& text) {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(widget, text);
    }
    static void ClickRadio(QWidget* radio) {
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
    }
    void PickRate(int index) {
        ui.HzCB->setFocus();
        while (ui.HzCB->currentIndex() != index) {
            QTest::keyClick(ui.HzCB, index > ui.HzCB->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void Press() {
        QTest::mouseClick(ui.MakeButton, Qt::LeftButton);
        EXPECT_TRUE(answerer.ReturnToWindow());
    }

    // Idle again, as after every end of a creation.
    void ExpectIdle() {
        EXPECT_EQ(form->logic.Idle, 1);
        EXPECT_EQ(ui.MakeButton->text(), QStringLiteral("作　成"));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    QTemporaryDir folder;
    std::unique_ptr<TTesmForm> form = std::make_unique<TTesmForm>();
    const ControlsByName ui{*form};
    ModalAnswerer answerer{*form};
};

TEST_F(EndToEnd, CreatesTheFileByteByByteAndReadableBySndfile) {
    const struct {
        const char* name;
        const char* seconds;
        int rateIndex;
        bool sixteenBits;
        bool stereo;
        quint32 rate;
    } cases[] = {
        {"8-bit mono 8000 Hz", "60", 0, false, false, 8000},
        {"16-bit stereo 44100 Hz", "2", 7, true, true, 44100},
        {"8-bit stereo 11025 Hz", "3", 1, false, true, 11025},
    };
    for (const auto& made : cases) {
        SCOPED_TRACE(made.name);
        Type(ui.SecEdit, QString::fromLatin1(made.seconds));
        ClickRadio(made.sixteenBits ? ui.Bit_16RB : ui.Bit_8RB);
        ClickRadio(made.stereo ? ui.Type_stereoRB : ui.Type_monoRB);
        PickRate(made.rateIndex);
        // Typed without the extension: the dialog adds it.
        const QString base = folder.filePath(QString::fromLatin1(made.name).remove(' '));
        answerer.saveAs = base;
        answerer.seen.clear();
        Press();
        ASSERT_EQ(answerer.seen.size(), 2u) << testing::PrintToString(answerer.Texts());
        EXPECT_TRUE(answerer.seen[0].saveDialog);
        EXPECT_EQ(answerer.seen[1].text, kFinished);
        EXPECT_EQ(answerer.seen[1].icon, QMessageBox::NoIcon);
        // The message shows before the window returns to idle.
        EXPECT_EQ(answerer.seen[1].makeCaption, QStringLiteral("中　止"));
        EXPECT_TRUE(answerer.seen[1].busyCursor);
        ExpectIdle();

        const quint16 bits = made.sixteenBits ? 16 : 8;
        const quint16 channels = made.stereo ? 2 : 1;
        const quint32 seconds = QString::fromLatin1(made.seconds).toUInt();
        const QString path = base + ".wav";
        const QByteArray expected = ExpectedFile(seconds, made.rate, bits, channels);
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_EQ(ui.SizeLabel->text(), QStringLiteral("%1 Byte").arg(expected.size()));

        SF_INFO info{};
        SNDFILE* sound = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.samplerate, static_cast<int>(made.rate));
        EXPECT_EQ(info.channels, channels);
        EXPECT_EQ(info.frames, static_cast<sf_count_t>(made.rate) * seconds);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | (bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16));
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        EXPECT_EQ(sf_read_short(sound, samples.data(), static_cast<sf_count_t>(samples.size())),
                  static_cast<sf_count_t>(samples.size()));
        EXPECT_EQ(std::count(samples.begin(), samples.end(), short{0}),
                  static_cast<std::ptrdiff_t>(samples.size()));
        sf_close(sound);
    }
    // The dialog offered the name it accepted the time before.
    answerer.saveAs.clear();
    answerer.seen.clear();
    Press();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, QStringLiteral("8-bitstereo11025Hz.wav"));
    EXPECT_EQ(ui.SaveDialog->directory(), QDir(folder.path()));
}

TEST_F(EndToEnd, OverwriteOnlyAfterYes) {
    const QString path = folder.filePath(QStringLiteral("old.wav"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    Type(ui.SecEdit, QStringLiteral("1"));
    answerer.saveAs = path;

    answerer.answer = QMessageBox::No;
    Press();
    ASSERT_EQ(answerer.seen.size(), 2u);
    const SeenModal& question = answerer.seen[1];
    EXPECT_EQ(question.text, kOverwrite);
    EXPECT_EQ(question.title, QStringLiteral("確認"));
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(ReadAll(path), QByteArray("old content"));
    ExpectIdle();

    answerer.answer = QMessageBox::Yes;
    answerer.seen.clear();
    Press();
    EXPECT_EQ(answerer.Texts(), (std::vector<QString>{kOverwrite, kFinished}));
    EXPECT_EQ(ReadAll(path), ExpectedFile(1, 8000, 8, 1));
    ExpectIdle();
}

TEST_F(EndToEnd, StopPressDuringThePumpWritesNothing) {
    const QString path = folder.filePath(QStringLiteral("stopped.wav"));
    Type(ui.SecEdit, QStringLiteral("1000"));
    answerer.saveAs = path;
    // A user's press while the creation runs: it reaches the button inside
    // the creation's event pump.
    int passesSeen = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == nullptr && form->logic.Idle == 0 && ++passesSeen == 3) {
            QTest::mouseClick(ui.MakeButton, Qt::LeftButton);
        }
    });
    presser.start(0);
    Press();
    presser.stop();
    ASSERT_EQ(passesSeen >= 3, true);
    ASSERT_EQ(answerer.Texts(), std::vector<QString>{kStopped});
    // The caption is back before the message; the cursor only after it.
    EXPECT_EQ(answerer.seen.back().makeCaption, QStringLiteral("作　成"));
    EXPECT_TRUE(answerer.seen.back().busyCursor);
    EXPECT_FALSE(QFile::exists(path));
    ExpectIdle();

    // The next press starts anew.
    Type(ui.SecEdit, QStringLiteral("1"));
    answerer.seen.clear();
    Press();
    EXPECT_EQ(answerer.Texts(), std::vector<QString>{kFinished});
    EXPECT_EQ(ReadAll(path), ExpectedFile(1, 8000, 8, 1));
}

TEST_F(EndToEnd, PressThatLeavesAnInvalidLengthStillCounts) {
    // As the desktop delivers it: the press on the button moves the focus,
    // the field's exit shows the message, and the release arrives while the
    // message still blocks the window.
    const QString path = folder.filePath(QStringLiteral("after message.wav"));
    ui.SecEdit->setFocus();
    ui.SecEdit->setText(QStringLiteral("abc"));
    answerer.saveAs = path;
    QWindow* window = form->windowHandle();
    const QPoint onButton = ui.MakeButton->mapTo(form.get(), ui.MakeButton->rect().center());
    answerer.whileNextBoxShows = [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, onButton); };
    QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.seen.size() >= 3 && form->logic.Idle == 1; }));

    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].text, QStringLiteral("不正な値です｡"));
    EXPECT_TRUE(answerer.seen[1].saveDialog);
    EXPECT_EQ(answerer.seen[2].text, kFinished);
    EXPECT_EQ(ReadAll(path), ExpectedFile(60, 8000, 8, 1));
    ExpectIdle();
}

// Limits the size of the files this process writes while it lives; a write
// past the limit then fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        (void)::setrlimit(RLIMIT_FSIZE, &saved_);
        (void)std::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

TEST_F(EndToEnd, FailedSaveNamesTheSystemsReasonAndKeepsTheOldFile) {
    // The open and the write failing where not even root gets past them.
    const QString plainFile = folder.filePath(QStringLiteral("plain"));
    const QString oldFile = folder.filePath(QStringLiteral("old.wav"));
    for (const QString& path : {plainFile, oldFile}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    const struct {
        const char* step;
        QString path;
        int error;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"open: no such folder", folder.filePath(QStringLiteral("missing/out.wav")), ENOENT,
         RLIM_INFINITY},
        {"open: a file as the folder", plainFile + QStringLiteral("/out.wav"), ENOTDIR,
         RLIM_INFINITY},
        // 8044 bytes to write, 4096 allowed: the first write comes back short.
        {"write: past the file size limit", oldFile, EFBIG, 4096},
    };
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.step);
        Type(ui.SecEdit, QStringLiteral("1"));
        answerer.saveAs = failing.path;
        answerer.answer = QMessageBox::Yes;
        answerer.seen.clear();
        {
            const FileSizeLimit limit(failing.fileSizeLimit);
            Press();
        }
        ASSERT_FALSE(answerer.seen.empty());
        const SeenModal& error = answerer.seen.back();
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_EQ(error.buttons, QMessageBox::Ok);
        EXPECT_EQ(error.title, QCoreApplication::applicationName());
        const QString reason = QString::fromStdString(std::generic_category().message(failing.error));
        EXPECT_EQ(error.text, QStringLiteral("Cannot save the file \"%1\".\n%2").arg(failing.path, reason));
        ExpectIdle();
    }
    EXPECT_EQ(ReadAll(oldFile), QByteArray("old content"));
    // No file made, no temporary file left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              (QStringList{QStringLiteral("old.wav"), QStringLiteral("plain")}));

    // The next creation works.
    answerer.saveAs = oldFile;
    answerer.seen.clear();
    Press();
    EXPECT_EQ(answerer.Texts(), (std::vector<QString>{kOverwrite, kFinished}));
    EXPECT_EQ(ReadAll(oldFile), ExpectedFile(1, 8000, 8, 1));
}

// The system's /proc/meminfo replaced by a file of the test's, for this
// thread, in a mount namespace of its own that the rest of the system does
// not see. Needs root; `reason` says why it could not be made.
class MeminfoReplaced {
public:
    explicit MeminfoReplaced(const QString& file) {
        if (::geteuid() != 0) {
            reason = "replacing /proc/meminfo needs the test to run as root";
        } else if (::unshare(CLONE_NEWNS) != 0) {
            reason = std::string("no mount namespace of its own: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   ::mount(QFile::encodeName(file).constData(), "/proc/meminfo", nullptr, MS_BIND,
                           nullptr) != 0) {
            reason = std::string("mount: ") + std::strerror(errno);
        } else {
            replaced_ = true;
        }
    }
    ~MeminfoReplaced() {
        if (replaced_) {
            (void)::umount2("/proc/meminfo", 0);
        }
    }
    MeminfoReplaced(const MeminfoReplaced&) = delete;
    MeminfoReplaced& operator=(const MeminfoReplaced&) = delete;

    [[nodiscard]] bool Replaced() const { return replaced_; }
    std::string reason;

private:
    bool replaced_ = false;
};

// A file larger than the memory the system can give is refused before any
// of it is taken (on Linux the system would give it and then end a
// program); one that fits is made. The system here says 200 MB are
// available and there is no swap.
TEST_F(EndToEnd, ACreationLargerThanTheMemoryTheSystemCanGiveIsRefused) {
    constexpr long kAvailableKiB = 195312;  // 200 MB
    const QString meminfo = folder.filePath(QStringLiteral("meminfo"));
    {
        QFile file(meminfo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MemTotal:         400000 kB\nMemFree:          150000 kB\n"
                   "MemAvailable:     " + QByteArray::number(kAvailableKiB) +
                   " kB\nSwapTotal:             0 kB\nSwapFree:              0 kB\n");
    }
    const MeminfoReplaced replaced(meminfo);
    if (!replaced.Replaced()) {
        GTEST_SKIP() << replaced.reason;
    }
    ClickRadio(ui.Bit_16RB);
    ClickRadio(ui.Type_stereoRB);
    PickRate(7);  // 44100 Hz: 176400 bytes a second
    const QString path = folder.filePath(QStringLiteral("out.wav"));
    answerer.saveAs = path;

    Type(ui.SecEdit, QStringLiteral("3600"));  // 635 MB
    Press();
    EXPECT_EQ(answerer.Texts(), std::vector<QString>{kNoMemory});
    EXPECT_FALSE(QFile::exists(path));
    ExpectIdle();
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kAvailableKiB) << "kB resident at the most: the memory was taken";

    Type(ui.SecEdit, QStringLiteral("1"));  // 176 kB
    answerer.seen.clear();
    Press();
    EXPECT_EQ(answerer.Texts(), std::vector<QString>{kFinished});
    EXPECT_EQ(ReadAll(path), ExpectedFile(1, 44100, 16, 2));
}

}  // namespace
