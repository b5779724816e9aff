// The key wait on POSIX systems: the controlling terminal, /dev/tty, in
// non-canonical mode for one read.
#include "key_wait.h"

#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tesm {

namespace {

// The bytes of one key (an escape sequence) arrive together; anything
// arriving within this many milliseconds of the last byte belongs to it.
constexpr int kKeyTailMilliseconds = 50;

// The signals that would end or stop the program while the terminal is in
// key mode. The keys that send them are read as keys, so they come from
// outside (kill, a hang-up).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP};

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void RecordSignal(int number) {
    caughtSignal = number;
}

// Holds the ending signals back while the terminal is in key mode, so that
// one can arrive only inside the wait for input (WaitMask), and is then
// handled after the terminal's mode is restored. Signals that were ignored
// stay ignored.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t ending;
        sigemptyset(&ending);
        struct sigaction recorder {};
        recorder.sa_handler = RecordSignal;
        sigemptyset(&recorder.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) {
                sigaction(kEndingSignals[i], &recorder, nullptr);
                sigaddset(&ending, kEndingSignals[i]);
            }
        }
        sigprocmask(SIG_BLOCK, &ending, &previousMask_);
        waitMask_ = previousMask_;
        for (const int number : kEndingSignals) {
            sigdelset(&waitMask_, number);
        }
    }

    // Puts the previous handlers and mask back. A terminating signal caught
    // during the wait is raised again with its default action, so that the
    // program ends as that signal ends it. SIGTSTP only ends the wait, and
    // the run ends as after a key: a stopped program would hold the terminal
    // in no mode of its own, and nothing would set key mode again on resume.
    ~HeldSignals() {
        const int caught = caughtSignal;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], &previous_[i], nullptr);
        }
        if (caught != 0 && caught != SIGTSTP) {
            (void)std::signal(caught, SIG_DFL);
            (void)std::raise(caught);  // delivered when the mask below lets it through
        }
        sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    }

    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // The signal mask under which an ending signal can arrive.
    [[nodiscard]] const sigset_t& WaitMask() const { return waitMask_; }

private:
    struct sigaction previous_[std::size(kEndingSignals)] {};
    sigset_t previousMask_{};
    sigset_t waitMask_{};
};

// Blocks until at least one byte arrives; false when the terminal fails or
// an ending signal arrives first.
bool ReadFirstByte(int tty, const HeldSignals& signals) {
    pollfd waiting{tty, POLLIN, 0};
    while (caughtSignal == 0) {
        const int ready = ppoll(&waiting, 1, nullptr, &signals.WaitMask());
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || (waiting.revents & POLLIN) == 0) {
            return false;
        }
        char byte;
        const ssize_t got = read(tty, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return false;
        }
    }
    return false;
}

// Consumes the rest of a multi-byte key so that it cannot end a later wait
// or reach the shell.
void DrainKeyTail(int tty) {
    pollfd waiting{tty, POLLIN, 0};
    for (;;) {
        const int ready = poll(&waiting, 1, kKeyTailMilliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (waiting.revents & POLLIN) == 0) {
            return;
        }
        char bytes[64];
        if (read(tty, bytes, sizeof bytes) <= 0) {
            return;
        }
    }
}

void WaitOnTerminal(int tty) {
    termios saved;
    if (tcgetattr(tty, &saved) != 0) {
        return;
    }
    termios keyMode = saved;
    // No echo, no line editing, and Ctrl+C, Ctrl+Z and Ctrl+\ read as keys.
    keyMode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
    keyMode.c_cc[VMIN] = 1;  // a read returns as soon as one byte is there
    keyMode.c_cc[VTIME] = 0;
    // Declared before the mode changes, so that the mode is restored before
    // a held signal is let through.
    const HeldSignals signals;
    if (tcsetattr(tty, TCSANOW, &keyMode) != 0) {
        return;
    }
    if (ReadFirstByte(tty, signals)) {
        DrainKeyTail(tty);
    }
    tcsetattr(tty, TCSANOW, &saved);
}

}  // namespace

void WaitForKey() {
    // Non-blocking, so that a read can never hold the program outside the
    // wait in which the ending signals are let through.
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0) {
        return;
    }
    // Only the terminal's foreground process group may use it; a background
    // job that tried would be stopped by the terminal, and nobody would
    // press a key for it.
    if (tcgetpgrp(tty) == getpgrp()) {
        WaitOnTerminal(tty);
    }
    close(tty);
}

}  // namespace tesm
