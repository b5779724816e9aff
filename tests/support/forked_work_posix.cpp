/*
 * Forks with a pipe between the two processes: the child writes its work's answer and leaves,
 * while the parent reads to end of file and only then reaps it.
 */
#include "forked_work_posix.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace tesm::test {

ForkedEnd RunForked(const std::function<std::string()>& work) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        (void)::close(channel[0]);
        const std::string answer = work();
        (void)!::write(channel[1], answer.data(), answer.size());
        ::_exit(0);
    }
    (void)::close(channel[1]);
    ForkedEnd end;
    char buffer[512];
    ssize_t got = 0;
    // Reading before waitpid matters: a child whose answer overfills the pipe would block until
    // someone reads.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        end.written.append(buffer, static_cast<std::size_t>(got));
    }
    (void)::close(channel[0]);
    (void)::waitpid(child, &end.status, 0);
    return end;
}

}  // namespace tesm::test
