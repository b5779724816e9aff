// End to end on POSIX: the key wait after an error, under a real
// pseudo-terminal that is the program's controlling terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "scratch_folder.h"
#include "tesmcon_run_posix.h"

namespace tesm::test {
namespace {

using namespace std::chrono_literals;

// The exit status of a background run whose job the terminal stopped.
constexpr int kStoppedByTerminal = 124;

bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// tesmcon on a fresh pseudo-terminal: the terminal is its controlling
// terminal and takes its output; its standard input is /dev/null, so only a
// read of the terminal itself can make it wait.
class TerminalRun {
public:
    // In the background, tesmcon runs as a shell's job: a process group of
    // its own that is not the terminal's foreground group. As a stopped job,
    // it starts as a shell's foreground job; once it is stopped, the shell
    // takes the terminal back and sets its own line mode with echo (or,
    // ...KeepingMode, leaves the mode as the job left it), then continues the
    // job in the foreground (`fg`) or in the background (`bg`).
    enum class Group {
        Foreground,
        Background,
        StoppedThenForeground,
        StoppedThenBackground,
        StoppedThenBackgroundKeepingMode,
    };

    TerminalRun(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                Group group = Group::Foreground) {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty");
        }
        tcgetattr(slave_, &initialMode_);
        std::vector<const char*> argv{TESMCON_PATH};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        argv.push_back(nullptr);
        const std::string directory = folder.string();
        int noticeEnds[2];
        if (pipe2(noticeEnds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        continued_ = noticeEnds[0];
        child_ = fork();
        if (child_ < 0) {
            throw std::runtime_error("fork");
        }
        if (child_ == 0) {
            const int nothing = open("/dev/null", O_RDONLY);
            if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || nothing < 0 ||
                dup2(nothing, STDIN_FILENO) < 0 || dup2(slave_, STDOUT_FILENO) < 0 ||
                dup2(slave_, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) {
                _exit(126);
            }
            close(master_);
            close(slave_);
            close(nothing);
            // No core file from a run ended by SIGQUIT.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (group == Group::Background) {
                RunAsBackgroundJob(argv.data());
            }
            if (group == Group::StoppedThenForeground || group == Group::StoppedThenBackground ||
                group == Group::StoppedThenBackgroundKeepingMode) {
                RunAsStoppedJob(argv.data(), group == Group::StoppedThenForeground,
                                group != Group::StoppedThenBackgroundKeepingMode, noticeEnds[1]);
            }
            execv(argv[0], const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(noticeEnds[1]);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }

    ~TerminalRun() {
        if (job_ > 0) {
            kill(-job_, SIGKILL);
        }
        if (child_ > 0 && !ended_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(continued_);
        close(master_);
        close(slave_);
    }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // True once the program has switched the terminal to read single keys.
    bool WaitForKeyMode(std::chrono::milliseconds patience) {
        for (auto end = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
            termios mode;
            if (tcgetattr(slave_, &mode) == 0 && (mode.c_lflag & (ECHO | ICANON | ISIG)) == 0) {
                return true;
            }
        }
        return false;
    }

    // The wait status once the program has ended within `patience`.
    std::optional<int> WaitForEnd(std::chrono::milliseconds patience) {
        for (auto end = std::chrono::steady_clock::now() + patience;;
             std::this_thread::sleep_for(10ms)) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                ended_ = true;
                return status;
            }
            if (std::chrono::steady_clock::now() >= end) {
                return std::nullopt;
            }
        }
    }

    // The exit status once the program has ended within `patience`, or -1.
    int WaitForExit(std::chrono::milliseconds patience) {
        const std::optional<int> status = WaitForEnd(patience);
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    void Send(int signalNumber) const { ASSERT_EQ(kill(child_, signalNumber), 0); }

    // Stops the job that holds the terminal (SIGSTOP, from outside) and
    // waits until its shell has continued it; false if that never happened.
    bool StopAndContinueJob(std::chrono::milliseconds patience) {
        job_ = tcgetpgrp(master_);
        if (job_ <= 0 || job_ == child_ || kill(job_, SIGSTOP) != 0) {
            return false;
        }
        pollfd notice{continued_, POLLIN, 0};
        char byte;
        return poll(&notice, 1, static_cast<int>(patience.count())) == 1 &&
               read(continued_, &byte, 1) == 1;
    }

    [[nodiscard]] bool Running() {
        return !ended_ && waitpid(child_, nullptr, WNOHANG) == 0;
    }

    void Type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // What the program wrote to the terminal (and the terminal echoed).
    std::string Screen() {
        std::string shown;
        char bytes[256];
        for (ssize_t got; (got = read(master_, bytes, sizeof bytes)) > 0;) {
            shown.append(bytes, static_cast<std::size_t>(got));
        }
        return shown;
    }

    [[nodiscard]] bool ModeRestored() const {
        termios mode;
        return tcgetattr(slave_, &mode) == 0 && SameMode(mode, initialMode_);
    }

    // Input that nobody has read yet; switches the terminal to raw reads.
    std::string UnreadInput() {
        termios raw = initialMode_;
        cfmakeraw(&raw);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(slave_, TCSANOW, &raw);
        std::string left;
        char bytes[64];
        for (ssize_t got; (got = read(slave_, bytes, sizeof bytes)) > 0;) {
            left.append(bytes, static_cast<std::size_t>(got));
        }
        return left;
    }

private:
    // Stays in the foreground like an interactive shell and runs tesmcon
    // in a process group of its own; ends with tesmcon's exit status, or with
    // kStoppedByTerminal when the terminal stopped it (SIGTTOU, SIGTTIN).
    [[noreturn]] static void RunAsBackgroundJob(const char* const* argv) {
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        int status = 0;
        if (job < 0 || waitpid(job, &status, WUNTRACED) != job) {
            _exit(126);
        }
        if (WIFSTOPPED(status)) {
            kill(job, SIGKILL);
            _exit(kStoppedByTerminal);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
    }

    // Runs tesmcon as the foreground job of a shell with job control. When
    // the job stops, takes the terminal back for the shell (and restores the
    // shell's mode when `setsMode`), continues the job in the foreground or
    // the background, and says so on `notice`. Ends like RunAsBackgroundJob.
    [[noreturn]] static void RunAsStoppedJob(const char* const* argv, bool foreground,
                                             bool setsMode, int notice) {
        termios lineMode;
        // A shell ignores SIGTTOU, so that it may take the terminal back.
        if (tcgetattr(STDOUT_FILENO, &lineMode) != 0 || signal(SIGTTOU, SIG_IGN) == SIG_ERR) {
            _exit(126);
        }
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            tcsetpgrp(STDOUT_FILENO, getpgrp());
            (void)signal(SIGTTOU, SIG_DFL);
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        int status = 0;
        if (job < 0 || (setpgid(job, job) != 0 && errno != EACCES) ||
            tcsetpgrp(STDOUT_FILENO, job) != 0 || waitpid(job, &status, WUNTRACED) != job ||
            !WIFSTOPPED(status)) {
            _exit(126);
        }
        tcsetpgrp(STDOUT_FILENO, getpgrp());
        if (setsMode) {
            tcsetattr(STDOUT_FILENO, TCSANOW, &lineMode);
        }
        if (foreground) {
            tcsetpgrp(STDOUT_FILENO, job);
        }
        kill(-job, SIGCONT);
        if (write(notice, "c", 1) != 1 || waitpid(job, &status, WUNTRACED) != job) {
            _exit(126);
        }
        if (WIFSTOPPED(status)) {
            kill(job, SIGKILL);
            _exit(kStoppedByTerminal);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
    }

    int master_ = -1;
    int slave_ = -1;
    termios initialMode_{};
    pid_t child_ = -1;
    pid_t job_ = -1;
    int continued_ = -1;  // the stopped job's shell writes a byte once it has continued it
    bool ended_ = false;
};

TEST(KeyWaitTest, ErrorRunWaitsForOneKeyThenRestoresTheTerminal) {
    struct Key {
        const char* name;
        std::string bytes;
    };
    const Key keys[] = {
        {"a letter", "x"},
        {"Ctrl+C", "\x03"},
        {"the up arrow", "\x1b[A"},
        {"F5", "\x1b[15~"},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        const ScratchFolder folder;
        TerminalRun run({"-s", "1", "missing/x.wav"}, folder.path());
        ASSERT_TRUE(run.WaitForKeyMode(10s)) << "the terminal never left line mode";
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(run.Running()) << "ended without a key";

        run.Type(key.bytes);
        EXPECT_EQ(run.WaitForExit(10s), 1);
        EXPECT_EQ(run.Screen(), "open error!\a") << "the key was echoed or more was printed";
        EXPECT_TRUE(run.ModeRestored());
        EXPECT_EQ(run.UnreadInput(), "") << "part of the key was left for the next reader";
    }
}

TEST(KeyWaitTest, SignalDuringTheWaitRestoresTheTerminalThenActsAsTheSignalWould) {
    struct Case {
        int signalNumber;
        bool kills;  // false: the signal only ends the wait, and the run ends with status 1
    };
    const Case cases[] = {
        {SIGTERM, true}, {SIGHUP, true}, {SIGQUIT, true}, {SIGINT, true}, {SIGTSTP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sigabbrev_np(c.signalNumber));
        const ScratchFolder folder;
        TerminalRun run({"-s", "1", "missing/x.wav"}, folder.path());
        ASSERT_TRUE(run.WaitForKeyMode(10s)) << "the terminal never left line mode";

        run.Send(c.signalNumber);
        const std::optional<int> status = run.WaitForEnd(10s);
        ASSERT_TRUE(status) << "still running after the signal";
        if (c.kills) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signalNumber)
                << "wait status " << *status;
        } else {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
                << "wait status " << *status;
        }
        EXPECT_TRUE(run.ModeRestored()) << "the terminal was left in key mode";
    }
}

TEST(KeyWaitTest, JobStoppedDuringTheWaitReadsKeysAgainWhenContinuedInTheForeground) {
    const ScratchFolder folder;
    TerminalRun run({"-s", "1", "missing/x.wav"}, folder.path(),
                    TerminalRun::Group::StoppedThenForeground);
    ASSERT_TRUE(run.WaitForKeyMode(10s)) << "the terminal never left line mode";
    ASSERT_TRUE(run.StopAndContinueJob(10s)) << "the job was not stopped and continued";

    ASSERT_TRUE(run.WaitForKeyMode(10s)) << "the wait went on in the shell's line mode";
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(run.Running()) << "ended without a key";
    run.Type("x");
    EXPECT_EQ(run.WaitForExit(10s), 1);
    EXPECT_EQ(run.Screen(), "open error!\a") << "the key was echoed or more was printed";
    EXPECT_TRUE(run.ModeRestored());
    EXPECT_EQ(run.UnreadInput(), "");
}

// Whether the shell set its own mode or left the job's key mode, the
// terminal ends in its mode from before the wait.
TEST(KeyWaitTest, JobStoppedDuringTheWaitEndsWhenContinuedInTheBackground) {
    for (const auto shell : {TerminalRun::Group::StoppedThenBackground,
                             TerminalRun::Group::StoppedThenBackgroundKeepingMode}) {
        SCOPED_TRACE(shell == TerminalRun::Group::StoppedThenBackground ? "shell sets its mode"
                                                                        : "shell keeps the mode");
        const ScratchFolder folder;
        TerminalRun run({"-s", "1", "missing/x.wav"}, folder.path(), shell);
        ASSERT_TRUE(run.WaitForKeyMode(10s)) << "the terminal never left line mode";
        ASSERT_TRUE(run.StopAndContinueJob(10s)) << "the job was not stopped and continued";

        const int exitStatus = run.WaitForExit(10s);
        EXPECT_NE(exitStatus, kStoppedByTerminal) << "the terminal stopped the background job";
        EXPECT_EQ(exitStatus, 1);
        EXPECT_EQ(run.Screen(), "open error!\a");
        EXPECT_TRUE(run.ModeRestored()) << "the terminal was left in key mode";
    }
}

TEST(KeyWaitTest, BackgroundJobEndsAtOnceWithoutTouchingTheTerminal) {
    const ScratchFolder folder;
    TerminalRun run({"-s", "1", "missing/x.wav"}, folder.path(), TerminalRun::Group::Background);
    const int exitStatus = run.WaitForExit(10s);
    EXPECT_NE(exitStatus, kStoppedByTerminal) << "the terminal stopped the background job";
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(run.Screen(), "open error!\a");
    EXPECT_TRUE(run.ModeRestored());
}

TEST(KeyWaitTest, SuccessNeverWaits) {
    const ScratchFolder folder;
    TerminalRun run({"-s", "1"}, folder.path());
    EXPECT_EQ(run.WaitForExit(10s), 0);
    EXPECT_EQ(run.Screen(), "succes!");
    EXPECT_TRUE(run.ModeRestored());
}

TEST(KeyWaitTest, WithoutATerminalAnErrorRunEndsAtOnce) {
    const ScratchFolder folder;
    // Standard input is a pipe that never delivers anything nor closes: a
    // read of it would block for good.
    ChildHooks silentInput;
    silentInput.beforeExec = [] {
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) {
            _exit(126);
        }
    };
    silentInput.timeout = 20s;
    const ProgramResult run = RunTesmcon({"-s", "1", "missing/x.wav"}, folder.path(), silentInput);
    ASSERT_TRUE(run.exited) << "waited although there is no terminal";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "open error!\a");
}

}  // namespace
}  // namespace tesm::test
