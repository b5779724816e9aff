// The program's own start-up, driven by a user scripted from timers: the
// window comes up centred with the length selected; a creation is started
// and the window closed while it runs. The window stays shown, the creation
// still finishes and saves its file, and only then does the program end,
// with status 0.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#include "Unit1.h"
#include "application.h"
#include "controls_by_name.h"
#include "modal_answerer.h"

namespace {

QString g_path;
std::vector<QString> g_failures;
std::vector<QString> g_messages;
bool g_shownAfterClose = false;

void Check(bool ok, const char* what) {
    if (!ok) {
        g_failures.push_back(QString::fromLatin1(what));
    }
}

void UseTheWindow() {
    TTesmForm& form = *TesmForm;
    const ControlsByName ui(form);
    Check(QTest::qWaitForWindowActive(&form), "window active");
    Check(form.frameGeometry().center() == form.screen()->availableGeometry().center(),
          "centred on the screen");
    Check(QApplication::focusWidget() == ui.SecEdit, "focus in the seconds field");
    Check(ui.SecEdit->selectedText() == QStringLiteral("60"), "length selected");

    // Owned by the window, so that it goes with it.
    auto* answerer = new ModalAnswerer(form);
    answerer->setParent(&form);
    answerer->saveAs = g_path;
    auto* closer = new QTimer(&form);
    QObject::connect(closer, &QTimer::timeout, &form, [&form, closer] {
        if (form.logic.Idle == 0 && QApplication::activeModalWidget() == nullptr) {
            closer->stop();
            form.close();
            g_shownAfterClose = form.logic.Idle == 0 && form.isVisible();
        }
    });
    closer->start(0);
    ui.SecEdit->setText(QStringLiteral("200"));
    QTest::mouseClick(ui.MakeButton, Qt::LeftButton);
    g_messages = answerer->Texts();
}

// Runs as soon as the application object exists; the window is built later.
void ScheduleTheUser() {
    QTimer::singleShot(0, qApp, UseTheWindow);
}
Q_COREAPP_STARTUP_FUNCTION(ScheduleTheUser)

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    g_path = folder.filePath(QStringLiteral("made.wav"));
    const int status = RunTesmwin(argc, argv);

    Check(status == 0, "status 0");
    Check(TesmForm == nullptr, "window gone");
    Check(g_shownAfterClose, "window still shown after a close request during the creation");
    // The program is ending by then: the finished message is not shown.
    Check(g_messages.empty(), "no message waited for an answer");
    QFile made(g_path);
    Check(made.size() == 200 * 8000 + 44, "whole file saved");
    for (const QString& failure : g_failures) {
        (void)std::fprintf(stderr, "FAILED: %s\n", failure.toUtf8().constData());
    }
    return g_failures.empty() ? 0 : 1;
}
