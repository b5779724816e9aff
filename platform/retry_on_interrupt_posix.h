// Makes a system call again after a signal interrupted it, for the calls
// whose answer to the signal is simply to try again. The console's key wait
// handles its own interruptions: there a signal may end the wait or resume
// it (console/key_wait_posix.cpp).
#pragma once

#include <cerrno>

namespace tesm {

// Makes the call (-1 with errno on failure, as system calls answer) and
// makes it again while a signal interrupts it before it has done anything
// (EINTR), as a handler installed without SA_RESTART leaves it. Not for
// close: its descriptor is gone whatever it answers.
template <typename Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace tesm
