#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <exception>
#include <optional>

#include "Unit1.h"
#include "display_failure.h"
#include "main_window_global.h"
#include "message_boxes.h"

void CreateMainWindow() {
    tesm::CreateInGlobal(TesmForm);
}

void CentreOnScreen(QWidget& window) {
    // The native window first, so that its frame is part of the geometry.
    window.winId();
    QRect frame = window.frameGeometry();
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
}

int RunTesmwin(int& argc, char** argv) {
    // No window can be shown without a display: that ends here, status 1.
    std::optional<QApplication> application;
    {
        const DisplayFailureExit noDisplay;
        application.emplace(argc, argv);
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON.xpm")));
    try {
        CreateMainWindow();
        CentreOnScreen(*TesmForm);
        TesmForm->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
    delete TesmForm;
    TesmForm = nullptr;
    return 0;
}
