// tesmwin started where no window can be shown: one line on standard error
// that says why, status 1 (not Qt's abort).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

struct Outcome {
    int status = -1;
    std::string stderrText;
};

const std::string kAdvice = "; run it on a desktop, or set DISPLAY or WAYLAND_DISPLAY to a display that runs\n";

// Runs tesmwin under `env` with the given changes to the environment;
// what it writes on standard error is returned.
Outcome RunTesmwin(const std::string& environment, const std::string& program = TESMWIN_PATH) {
    const std::string command = "env " + environment + " '" + program + "' 2>&1 >/dev/null";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        run.stderrText += buffer.data();
    }
    run.status = ::pclose(pipe);
    return run;
}

TEST(NoDisplay, OneLineOnStandardErrorAndStatusOne) {
    // A display number no server here uses (the desktop tests use :50 to :69).
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X6999"));
    const struct {
        const char* environment;
        const char* reason;
    } cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "DISPLAY is not set"},
        {"-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:6999", "no display answers at DISPLAY=:6999"},
        {"QT_QPA_PLATFORM=nosuch", "the platform \"nosuch\" cannot be opened"},
    };
    for (const auto& start : cases) {
        SCOPED_TRACE(start.environment);
        const Outcome run = RunTesmwin(start.environment);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(run.stderrText,
                  std::string("tesmwin: cannot open a display (") + start.reason + ")" + kAdvice);
    }
}

// A socket that accepts connections, as a compositor's does, in a private
// folder of its own under /tmp, where its address fits the 108 bytes of a
// socket address whatever the depth of TMPDIR; removed with it.
class ListeningSocket {
public:
    ListeningSocket() {
        std::string folder = "/tmp/tesm-wayland-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            return;
        }
        folder_ = folder;
        path_ = folder_ / "wayland-0";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.native().size() + 1);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto* generic = reinterpret_cast<const sockaddr*>(&address);
        listening_ = ::bind(socket_, generic, sizeof address) == 0 && ::listen(socket_, 4) == 0;
    }
    ~ListeningSocket() {
        ::close(socket_);
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    [[nodiscard]] bool Listening() const { return listening_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    int socket_ = -1;
    bool listening_ = false;
};

// Where qt6-wayland is missing: the program beside a qt.conf whose plugin
// folder holds no platform, so that Qt finds neither Wayland nor X.
TEST(NoDisplay, AWaylandDisplayWithoutQtsWaylandPlatformIsNamed) {
    const tesm::test::ScratchFolder folder;
    std::filesystem::create_directory(folder / "plugins");
    std::filesystem::copy_file(TESMWIN_PATH, folder / "tesmwin");
    std::ofstream(folder / "qt.conf") << "[Paths]\nPlugins=" << (folder / "plugins").string() << "\n";
    const ListeningSocket compositor;
    ASSERT_TRUE(compositor.Listening());
    const std::string wayland = "WAYLAND_DISPLAY=" + compositor.path().string();
    const struct {
        const char* x11;
        const char* reason;
    } cases[] = {
        {"", "DISPLAY is not set"},
        {"DISPLAY=:6999", "no X display answers at DISPLAY=:6999"},
    };
    for (const auto& start : cases) {
        SCOPED_TRACE(start.x11);
        std::string environment = "-u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland ";
        environment += wayland + " " + start.x11;
        std::string line = "tesmwin: cannot open a display (a Wayland display answers at ";
        line += wayland;
        line += ", but Qt's Wayland platform is not installed (package qt6-wayland), and ";
        line += start.reason;
        line += ")" + kAdvice;
        const Outcome run = RunTesmwin(environment, (folder / "tesmwin").string());
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(run.stderrText, line);
    }
    // The platform asked for by name: whatever the displays, the package
    // is what is missing.
    for (const char* platform : {"wayland", "wayland;xcb", "xcb;wayland-egl"}) {
        SCOPED_TRACE(platform);
        const Outcome run = RunTesmwin(std::string("XDG_SESSION_TYPE=wayland DISPLAY=:6999 ") + wayland +
                                           " 'QT_QPA_PLATFORM=" + platform + "'",
                                       (folder / "tesmwin").string());
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(run.stderrText, std::string("tesmwin: cannot open a display (the platform \"") + platform +
                                      "\" cannot be opened: Qt's Wayland platform is not installed "
                                      "(package qt6-wayland)); install qt6-wayland, or unset QT_QPA_PLATFORM\n");
    }
}

}  // namespace
