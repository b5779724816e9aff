// tesmcon: writes a silent PCM WAVE file chosen by the command line.
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "arguments.h"
#include "make_wave_file.h"

namespace {

// A program may be started with standard descriptors closed. The output file
// would then take the lowest of them, and a message meant for standard error
// would land in the file; /dev/null holds each closed one instead. False
// when one of them cannot be held so.
bool FillClosedStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(standard, F_GETFD) == -1 && errno == EBADF) {
            // The lower ones are open, so the new descriptor is this one.
            if (open("/dev/null", O_RDWR) != standard) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Without its place-holders the run cannot keep its messages out of the
    // file: it ends before the file is made, its status saying so.
    if (!FillClosedStandardDescriptors()) {
        return 1;
    }
    // A write to a pipe whose reader has gone, or past the file-size limit
    // (`ulimit -f`), is a failed write like any other, reported by the
    // message and the exit status, not the end of the program.
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);

    tesm::ConsoleSettings settings;
    tesm::ReadArguments(argc, argv, settings);
    return tesm::MakeWaveFile(settings);
}
