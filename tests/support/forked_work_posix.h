// A piece of a test run in a child process of its own, for what must not
// touch the test process: its rights dropped, a cgroup joined, a signal
// that ends it.
#pragma once

#include <functional>
#include <string>

namespace tesm::test {

// How the child ended (its wait status) and what its work answered.
struct ForkedEnd {
    int status = 0;
    std::string written;
};

// Runs `work` in a forked child, which writes the work's answer back
// through a pipe and exits with status 0; `work` may end the child
// itself (with _exit or a signal), which the status then tells.
ForkedEnd RunForked(const std::function<std::string()>& work);

}  // namespace tesm::test
