// A file name removed when the program is ended by a signal, so that an
// ended save leaves no temporary file behind.
#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace tesm {

// While it lives, SIGTERM, SIGINT and SIGHUP first remove the file of the
// name last recorded, then end the program as they would have. A signal
// ignored, or handled by the program, when it is made stays as it was.
class RemovalOnSignal {
public:
    RemovalOnSignal();
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    // Holds the three signals back in this thread, around the system call
    // that makes, moves or removes the name and the record of it, so that
    // no signal comes between the two.
    void Hold();
    void Release();

    // The name to remove from now on; an empty one for none.
    void Record(const std::string& name);

private:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
    std::array<bool, 3> installed_{};
    sigset_t held_{};
};

}  // namespace tesm
