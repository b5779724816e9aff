/*
 * Swaps in a Qt message handler for the guard's lifetime: a fatal message ends the process at
 * once, and the others queue in g_held. The destructor restores the earlier handler and replays
 * the queue in order. Both globals are shared, so guards must not nest.
 */
#include "display_failure.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    // Owns copies, because the context's pointers need not outlive the handler call.
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage> g_held;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The line printed, from the environment that chose the display.
std::string NoDisplayLine() {
    const std::string platform = Variable("QT_QPA_PLATFORM");
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    std::string reason;
    // A named platform wins over both display variables, and DISPLAY wins over WAYLAND_DISPLAY:
    // with :5 and wayland-0 set, the line names DISPLAY=:5.
    if (!platform.empty()) {
        reason = "the platform \"" + platform + "\" cannot be opened";
    } else if (x11.empty() && wayland.empty()) {
        reason = "DISPLAY is not set";
    } else {
        reason = "no display answers at " + (x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11);
    }
    return "tesmwin: cannot open a display (" + reason +
           "); run it on a desktop, or set DISPLAY or WAYLAND_DISPLAY to a display that runs";
}

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        (void)std::fprintf(stderr, "%s\n", NoDisplayLine().c_str());
        (void)std::fflush(stderr);
        // Skips destructors and exit handlers, as QApplication is only half built here.
        std::_Exit(1);
    }
    g_held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

DisplayFailureExit::DisplayFailureExit() {
    g_previous = qInstallMessageHandler(HoldOrExit);
}

DisplayFailureExit::~DisplayFailureExit() {
    // Restored before the replay, so that a message logged meanwhile cannot grow g_held under the
    // loop.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        g_previous(message.type, context, message.text);
    }
    g_held.clear();
}
