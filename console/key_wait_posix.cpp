// The key wait on POSIX systems: the controlling terminal, /dev/tty, in
// non-canonical mode for one read.
#include "key_wait.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tesm {

namespace {

// The bytes of one key (an escape sequence) arrive together; anything
// arriving within this many milliseconds of the last byte belongs to it.
constexpr int kKeyTailMilliseconds = 50;

// Blocks until at least one byte arrives; false when the terminal fails.
bool ReadFirstByte(int tty) {
    for (;;) {
        char byte;
        const ssize_t got = read(tty, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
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
    if (tcsetattr(tty, TCSANOW, &keyMode) != 0) {
        return;
    }
    if (ReadFirstByte(tty)) {
        DrainKeyTail(tty);
    }
    tcsetattr(tty, TCSANOW, &saved);
}

}  // namespace

void WaitForKey() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return;
    }
    WaitOnTerminal(tty);
    close(tty);
}

}  // namespace tesm
