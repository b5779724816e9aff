// The POSIX additions to running tesmcon: limits and redirections set up in
// the child process, and a look at the process after it has ended.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

#include "tesmcon_run.h"

namespace tesm::test {

struct ChildHooks {
    // The program run instead of tesmcon: a build of it for a test; null
    // for tesmcon itself.
    const char* program = nullptr;
    // Runs in the child just before exec (only async-signal-safe calls).
    std::function<void()> beforeExec;
    // Runs in the parent after the child has ended but before it is reaped,
    // while /proc/<pid> still describes it.
    std::function<void(pid_t)> afterExit;
    std::chrono::seconds timeout{120};
};

[[nodiscard]] ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& directory,
                                       const ChildHooks& hooks);

// The number of write system calls the ended, unreaped process `pid` made;
// nothing when its /proc/<pid>/io cannot be read (that of an ended process
// needs CAP_SYS_PTRACE).
[[nodiscard]] std::optional<long> WriteCallsOf(pid_t pid);

}  // namespace tesm::test
