// Times one creation through the real window on the offscreen platform:
// 3600 seconds at 48000 Hz, 16-bit stereo, set with the window's own
// controls, with the real event pump once per second and the save dialog
// and the end message answered from a timer, as a user would.
// Usage: window_bench OUTPUT_FILE   prints the creation's wall time in
//                                   seconds and the file size in bytes
//        window_bench --startup      prints the wall-clock time (seconds
//                                   since the epoch) at which the window,
//                                   built as tesmwin builds it, is first shown
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Unit1.h"
#include "application.h"

namespace {

int Startup() {
    int argc = 1;
    char name[] = "tesmwin";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON.xpm")));
    CreateMainWindow();
    CentreOnScreen(*TesmForm);
    TesmForm->show();
    const bool shown = QTest::qWaitForWindowExposed(TesmForm);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%.6f\n", std::chrono::duration<double>(now).count());
    delete TesmForm;
    TesmForm = nullptr;
    return shown ? 0 : 1;
}

// A control of the window, found as outside code must: by its object name.
template <typename Control>
Control* Find(const QWidget& form, const char* name) {
    return form.findChild<Control*>(QString::fromLatin1(name));
}

int Creation(const QString& path) {
    TTesmForm form;
    form.show();
    auto* secEdit = Find<QLineEdit>(form, "SecEdit");
    auto* hzList = Find<QComboBox>(form, "HzCB");
    QString lastMessage;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
            dialog->selectFile(path);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            lastMessage = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);

    secEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(secEdit, QStringLiteral("3600"));
    QTest::mouseClick(Find<QWidget>(form, "Bit_16RB"), Qt::LeftButton, {}, QPoint(7, 8));
    QTest::mouseClick(Find<QWidget>(form, "Type_stereoRB"), Qt::LeftButton, {}, QPoint(7, 8));
    hzList->setFocus();
    while (hzList->currentIndex() < 8) {
        QTest::keyClick(hzList, Qt::Key_Down);
    }

    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(Find<QWidget>(form, "MakeButton"), Qt::LeftButton);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    if (lastMessage != QStringLiteral("作成終了しました。")) {
        std::fprintf(stderr, "creation failed: %s\n", lastMessage.toUtf8().constData());
        return 1;
    }
    std::printf("%.6f %lld\n", elapsed.count(), static_cast<long long>(QFileInfo(path).size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE | --startup\n", argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "--startup") == 0) {
        return Startup();
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QApplication application(argc, argv);
    return Creation(path);
}
