// tesmwin started where no window can be shown: one line on standard error
// that says why, status 1 (not Qt's abort).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string stderrText;
};

// Runs tesmwin under `env` with the given changes to the environment;
// what it writes on standard error is returned.
Outcome RunTesmwin(const std::string& environment) {
    const std::string command = "env " + environment + " '" TESMWIN_PATH "' 2>&1 >/dev/null";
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
        EXPECT_EQ(run.stderrText, std::string("tesmwin: cannot open a display (") + start.reason +
                                      "); run it on a desktop, or set DISPLAY or WAYLAND_DISPLAY to a display that runs\n");
    }
}

}  // namespace
