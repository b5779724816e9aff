/*
 * Swaps Qt's message handler for the lifetime of a DisplayFailureExit. Ordinary messages are
 * queued meanwhile, and the destructor replays them to the handler that was there before. A fatal
 * message ends the process instead, with one line worked out from the environment variables, a
 * trial connection to the compositor and a search for Wayland plugins. The handler is a plain
 * function and carries no object, so the queue and the previous handler are globals, and only one
 * guard may live at a time.
 */
#include "display_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Owns copies of the strings, since the context's pointers need not outlive the handler's call.
struct HeldMessage {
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

// A compositor accepts a connection at WAYLAND_DISPLAY: a socket path, or
// a name in XDG_RUNTIME_DIR.
bool WaylandAnswers(const std::string& display) {
    const std::string folder = Variable("XDG_RUNTIME_DIR");
    // The caller passes a non-empty name, which front() needs.
    if (display.front() != '/' && folder.empty()) {
        return false;
    }
    const std::string path = display.front() == '/' ? display : folder + "/" + display;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with Linux's 108 bytes, a path of 107 characters passes
    // and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    const bool answers = ::connect(socket, generic, sizeof address) == 0;
    ::close(socket);
    return answers;
}

// Qt finds a Wayland platform plugin (package qt6-wayland) where it looks
// for platforms.
bool WaylandPlatformInstalled() {
    // An unset variable gives an empty entry, which the loop skips because QDir would take it for
    // the current directory.
    QStringList folders{qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH")};
    for (const QString& path : QCoreApplication::libraryPaths()) {
        folders.append(path + QStringLiteral("/platforms"));
    }
    for (const QString& folder : folders) {
        if (!folder.isEmpty() &&
            !QDir(folder).entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

// QT_QPA_PLATFORM names a Wayland platform among those to try ("wayland",
// "wayland-egl"; "wayland;xcb" tries one after the other).
bool NamesWayland(const std::string& platforms) {
    const QStringList names = QString::fromStdString(platforms).split(u';');
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return name.startsWith(QStringLiteral("wayland")); });
}

// The line printed, from the environment that chose the display.
std::string NoDisplayLine() {
    const std::string platform = Variable("QT_QPA_PLATFORM");
    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    std::string reason;
    if (!platform.empty() && NamesWayland(platform) && !WaylandPlatformInstalled()) {
        // The displays may well run: what is missing is the package.
        return "tesmwin: cannot open a display (the platform \"" + platform +
               "\" cannot be opened: Qt's Wayland platform is not installed (package qt6-wayland)); "
               "install qt6-wayland, or unset QT_QPA_PLATFORM";
    }
    // A platform named explicitly comes before the display variables, as it decides what Qt tries.
    if (!platform.empty()) {
        reason = "the platform \"" + platform + "\" cannot be opened";
    } else if (x11.empty() && wayland.empty()) {
        reason = "DISPLAY is not set";
    } else if (!wayland.empty() && WaylandAnswers(wayland) && !WaylandPlatformInstalled()) {
        reason = "a Wayland display answers at WAYLAND_DISPLAY=" + wayland +
                 ", but Qt's Wayland platform is not installed (package qt6-wayland), and " +
                 (x11.empty() ? "DISPLAY is not set" : "no X display answers at DISPLAY=" + x11);
    } else {
        // With both variables set only DISPLAY is named: DISPLAY=:1 and WAYLAND_DISPLAY=wayland-0
        // give "no display answers at DISPLAY=:1".
        reason = "no display answers at " + (x11.empty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + x11);
    }
    return "tesmwin: cannot open a display (" + reason +
           "); run it on a desktop, or set DISPLAY or WAYLAND_DISPLAY to a display that runs";
}

void HoldMessageOrExitWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        (void)std::fprintf(stderr, "%s\n", NoDisplayLine().c_str());
        (void)std::fflush(stderr);
        // Returning would let Qt abort. _Exit runs no destructors or exit handlers and need not
        // flush streams, hence the flush before it.
        std::_Exit(1);
    }
    g_held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

DisplayFailureExit::DisplayFailureExit() {
    g_previous = qInstallMessageHandler(HoldMessageOrExitWithoutDisplay);
}

DisplayFailureExit::~DisplayFailureExit() {
    // Restored before the replay, so that a message logged during it does not grow the list being
    // walked.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        g_previous(message.type, context, message.text);
    }
    g_held.clear();
}
