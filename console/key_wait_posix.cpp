// The key wait on POSIX systems: the controlling terminal, /dev/tty, in
// non-canonical mode for one read.
#include "key_wait.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "retry_on_interrupt_posix.h"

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
// Set by SIGCONT: the program was stopped (SIGSTOP) and goes on, maybe in
// the background, and in whatever mode the shell left the terminal.
volatile std::sig_atomic_t continued = 0;

extern "C" void RecordSignal(int number) {
    caughtSignal = number;
}

extern "C" void RecordContinue(int /*number*/) {
    continued = 1;
}

// Holds the ending signals and SIGCONT back while the terminal is in key
// mode, so that one can arrive only inside the wait for input (WaitMask),
// and is then handled after the terminal's mode is restored, or, for
// SIGCONT, by the wait itself. Ending signals that were ignored stay
// ignored; SIGCONT continues the program whatever its action, so it is
// always recorded.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        struct sigaction recorder {};
        recorder.sa_handler = RecordSignal;
        sigemptyset(&recorder.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) {
                sigaction(kEndingSignals[i], &recorder, nullptr);
                sigaddset(&held, kEndingSignals[i]);
            }
        }
        struct sigaction continueRecorder {};
        continueRecorder.sa_handler = RecordContinue;
        sigemptyset(&continueRecorder.sa_mask);
        sigaction(SIGCONT, &continueRecorder, &previousContinue_);
        sigaddset(&held, SIGCONT);
        sigprocmask(SIG_BLOCK, &held, &previousMask_);
        waitMask_ = previousMask_;
        for (const int number : kEndingSignals) {
            sigdelset(&waitMask_, number);
        }
        sigdelset(&waitMask_, SIGCONT);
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
        sigaction(SIGCONT, &previousContinue_, nullptr);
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
    struct sigaction previousContinue_ {};
    sigset_t previousMask_{};
    sigset_t waitMask_{};
};

bool InForeground(int tty) {
    return tcgetpgrp(tty) == getpgrp();
}

bool SameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// The terminal's mode while the program waits, and the mode it had before.
struct TerminalModes {
    termios saved;
    termios key;
};

// Puts the saved mode back. In the background the terminal belongs to the
// shell, which has set a mode of its own: it is left alone unless it is
// still in key mode, and then set without the SIGTTOU that would stop the
// program.
void RestoreMode(int tty, const TerminalModes& modes) {
    if (InForeground(tty)) {
        tcsetattr(tty, TCSANOW, &modes.saved);
        return;
    }
    termios now;
    if (tcgetattr(tty, &now) != 0 || !SameMode(now, modes.key)) {
        return;
    }
    sigset_t terminalOutput;
    sigset_t previous;
    sigemptyset(&terminalOutput);
    sigaddset(&terminalOutput, SIGTTOU);
    sigprocmask(SIG_BLOCK, &terminalOutput, &previous);
    tcsetattr(tty, TCSANOW, &modes.saved);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// After SIGCONT: in the foreground the shell has set its own mode, so key
// mode is set again and the wait goes on; in the background the wait ends,
// as it does for a job started there. False when the wait ends.
bool ResumeWait(int tty, const TerminalModes& modes) {
    continued = 0;
    return InForeground(tty) && tcsetattr(tty, TCSANOW, &modes.key) == 0;
}

// Blocks until at least one byte arrives; false when the terminal fails, an
// ending signal arrives first, or the program goes on in the background.
bool ReadFirstByte(int tty, const TerminalModes& modes, const HeldSignals& signals) {
    pollfd waiting{tty, POLLIN, 0};
    while (caughtSignal == 0) {
        const int ready = ppoll(&waiting, 1, nullptr, &signals.WaitMask());
        if (ready < 0 && errno == EINTR) {
            if (continued != 0 && !ResumeWait(tty, modes)) {
                return false;
            }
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
        const int ready = RetryOnInterrupt([&] { return poll(&waiting, 1, kKeyTailMilliseconds); });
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
    TerminalModes modes{};
    if (tcgetattr(tty, &modes.saved) != 0) {
        return;
    }
    modes.key = modes.saved;
    // No echo, no line editing, and Ctrl+C, Ctrl+Z and Ctrl+\ read as keys.
    modes.key.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
    modes.key.c_cc[VMIN] = 1;  // a read returns as soon as one byte is there
    modes.key.c_cc[VTIME] = 0;
    // Declared before the mode changes, so that the mode is restored before
    // a held signal is let through.
    const HeldSignals signals;
    if (tcsetattr(tty, TCSANOW, &modes.key) != 0) {
        return;
    }
    if (ReadFirstByte(tty, modes, signals)) {
        DrainKeyTail(tty);
    }
    RestoreMode(tty, modes);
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
    if (InForeground(tty)) {
        WaitOnTerminal(tty);
    }
    close(tty);
}

}  // namespace tesm
