#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <exception>
#include <optional>

#include "Unit1.h"
#include "display_failure.h"
#include "main_window_global.h"
#include "message_boxes.h"

namespace {

// Qt's own texts (the save dialog, the message boxes' buttons) in the
// language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), as the
// system's own dialogs are. Where Qt has no translation for it, or none is
// installed (package qt6-translations-l10n), they stay English.
void InstallToolkitTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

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
    InstallToolkitTranslations(*application);
    try {
        CreateMainWindow();
        CentreOnScreen(*TesmForm);
        TesmForm->show();
        QApplication::exec();
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, QString::fromUtf8(error.what()));  // no window to own it
    }
    delete TesmForm;
    TesmForm = nullptr;
    return 0;
}
