#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <exception>
#include <new>
#include <optional>

#include "Unit1.h"
#include "display_failure.h"
#include "message_boxes.h"

void CreateMainWindow() {
    // As the form's global is meant to name the window during its own
    // construction: storage first, the global set, then the constructor.
    void* storage = ::operator new(sizeof(TTesmForm));
    TesmForm = static_cast<TTesmForm*>(storage);
    try {
        ::new (storage) TTesmForm;
    } catch (...) {
        TesmForm = nullptr;
        ::operator delete(storage);
        throw;
    }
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
