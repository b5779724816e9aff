/*
 * Runs a program in a forked child and returns its output and status. Two pipes lead from the
 * child's output streams to Collect, which reads them side by side until both close or the
 * deadline passes. The child is then killed if it was too late, shown to the afterExit hook if it
 * was not, and reaped last. WriteCallsOf suits that hook, since it reads a /proc entry that
 * reaping removes. Failing system calls in the parent throw with errno.
 */
#include "tesmcon_run_posix.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tesm::test {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::to_string(errno));
}

void MakePipe(int (&ends)[2]) {
    // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 1 and 2
    // do not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        Fail("pipe2");
    }
}

// Reads both pipes until both are closed or the deadline passes.
bool Collect(int outPipe, int errPipe, ProgramResult& result,
             std::chrono::steady_clock::time_point deadline) {
    pollfd pipes[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int ready = poll(pipes, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            Fail("poll");
        }
        // An interrupted poll returns -1 and reports nothing to read, so this loop is skipped and
        // the time left worked out anew.
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char bytes[4096];
            const ssize_t got = read(pipes[i].fd, bytes, sizeof bytes);
            if (got > 0) {
                sinks[i]->append(bytes, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll passes over negative descriptors, so a finished pipe no longer wakes it.
                pipes[i].fd = -1;
                --open;
            }
        }
    }
    return true;
}

}  // namespace

ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory) {
    return RunTesmcon(arguments, directory, ChildHooks{});
}

ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, const ChildHooks& hooks) {
    std::vector<const char*> argv{hooks.program != nullptr ? hooks.program : TESMCON_PATH};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    // Built before the fork, like argv, so the child allocates nothing for its own set-up.
    const std::string folder = directory.string();

    int outPipe[2];
    int errPipe[2];
    MakePipe(outPipe);
    MakePipe(errPipe);
    const pid_t child = fork();
    if (child < 0) {
        Fail("fork");
    }
    if (child == 0) {
        // A session of its own has no controlling terminal.
        const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (setsid() < 0 || nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 ||
            dup2(outPipe[1], STDOUT_FILENO) < 0 || dup2(errPipe[1], STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        if (hooks.beforeExec) {
            hooks.beforeExec();
        }
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    ProgramResult result;
    const bool collected = Collect(outPipe[0], errPipe[0], result,
                                   std::chrono::steady_clock::now() + hooks.timeout);
    close(outPipe[0]);
    close(errPipe[0]);
    if (!collected) {
        kill(child, SIGKILL);
    }
    siginfo_t ended{};
    // WNOWAIT waits for the end but leaves the child a zombie, so its /proc entry is there for
    // afterExit; waitpid below reaps it.
    while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            Fail("waitid");
        }
    }
    if (collected && hooks.afterExit) {
        hooks.afterExit(child);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            Fail("waitpid");
        }
    }
    // A child ended by a signal gives exited false and status -1; one that closed its pipes in
    // time and returned 1 gives true and 1.
    result.exited = collected && WIFEXITED(status);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<long> WriteCallsOf(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    if (!io.is_open()) {
        return std::nullopt;
    }
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") {
            return value;
        }
    }
    throw std::runtime_error("no write count in /proc/" + std::to_string(pid) + "/io");
}

}  // namespace tesm::test
