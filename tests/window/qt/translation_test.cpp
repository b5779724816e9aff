// Qt's own texts in the language of the environment, through the program's
// own start-up: a press of the make button for a file that exists shows the
// save dialog and then the overwrite question, whose texts are Japanese
// when the program runs with LANG=ja_JP.UTF-8 and English with LANG=C.
// Usage: window_translation_test ja|en   (the language the texts must be in)
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "Unit1.h"
#include "application.h"
#include "controls_by_name.h"

namespace {

struct ToolkitTexts {
    const char* dialogTitle;
    const char* lookIn;
    const char* saveButton;
    const char* yes;
    const char* no;
};

// Qt 6.4's texts, and those of its Japanese translation.
constexpr ToolkitTexts kEnglish{"Save As", "Look in:", "&Save", "&Yes", "&No"};
constexpr ToolkitTexts kJapanese{"名前を付けて保存", "アドレス:", "保存(&S)", "はい(&Y)", "いいえ(&N)"};

ToolkitTexts g_expected = kEnglish;
QString g_path;
QStringList g_failures;
bool g_dialogSeen = false;
bool g_questionSeen = false;

void CheckText(const QString& seen, const char* expected, const char* what) {
    if (seen != QString::fromUtf8(expected)) {
        g_failures << QStringLiteral("%1: \"%2\", expected \"%3\"")
                          .arg(QString::fromLatin1(what), seen, QString::fromUtf8(expected));
    }
}

// Reads the texts of the dialog and of the question as they show, then
// names the existing file and answers No.
void AnswerModals() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // Still shown until the accept queued below has run.
        if (g_dialogSeen) {
            return;
        }
        g_dialogSeen = true;
        CheckText(dialog->windowTitle(), g_expected.dialogTitle, "save dialog title");
        CheckText(dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(),
                  g_expected.lookIn, "folder label");
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                CheckText(button->text(), g_expected.saveButton, "accept button");
            }
        }
        dialog->selectFile(g_path);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(g_path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        g_questionSeen = true;
        CheckText(box->button(QMessageBox::Yes)->text(), g_expected.yes, "Yes button");
        CheckText(box->button(QMessageBox::No)->text(), g_expected.no, "No button");
        box->button(QMessageBox::No)->click();
    }
}

void UseTheWindow() {
    TTesmForm& form = *TesmForm;
    const ControlsByName ui(form);
    if (!QTest::qWaitForWindowActive(&form)) {
        g_failures << QStringLiteral("window not active");
    }
    auto* answerer = new QTimer(&form);
    QObject::connect(answerer, &QTimer::timeout, &form, AnswerModals);
    answerer->start(2);
    ui.SecEdit->setText(QStringLiteral("1"));
    // Returns once the question has been answered: the file stays as it was.
    QTest::mouseClick(ui.MakeButton, Qt::LeftButton);
    if (QFile(g_path).size() != 1) {
        g_failures << QStringLiteral("the existing file was changed");
    }
    form.close();
}

void ScheduleTheUser() {
    QTimer::singleShot(0, qApp, UseTheWindow);
}
Q_COREAPP_STARTUP_FUNCTION(ScheduleTheUser)

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "ja") != 0 && std::strcmp(argv[1], "en") != 0)) {
        (void)std::fprintf(stderr, "usage: window_translation_test ja|en\n");
        return 2;
    }
    g_expected = std::strcmp(argv[1], "ja") == 0 ? kJapanese : kEnglish;
    QTemporaryDir folder;
    g_path = folder.filePath(QStringLiteral("existing.wav"));
    QFile existing(g_path);
    if (!existing.open(QIODevice::WriteOnly) || existing.write("x", 1) != 1) {
        (void)std::fprintf(stderr, "cannot create %s\n", g_path.toUtf8().constData());
        return 2;
    }
    existing.close();

    int programArgc = 1;
    RunTesmwin(programArgc, argv);

    if (!g_dialogSeen || !g_questionSeen) {
        g_failures << QStringLiteral("the save dialog and the overwrite question did not both show");
    }
    if (g_failures.isEmpty()) {
        return 0;
    }
    for (const QString& failure : g_failures) {
        (void)std::fprintf(stderr, "FAILED: %s\n", failure.toUtf8().constData());
    }
    return 1;
}
