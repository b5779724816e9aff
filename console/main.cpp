// tesmcon: writes a silent PCM WAVE file chosen by the command line.
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "arguments.h"
#include "make_wave_file.h"

namespace {

// A program may be started with standard descriptors closed. The output file
// would then take the lowest of them, and a message meant for standard error
// would land in the file; /dev/null holds each closed one instead.
void FillClosedStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(standard, F_GETFD) == -1) {
            // The lower ones are open, so the new descriptor is this one.
            (void)open("/dev/null", O_RDWR);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    FillClosedStandardDescriptors();
    // A write to a pipe whose reader has gone, or past the file-size limit
    // (`ulimit -f`), is a failed write like any other, reported by the
    // message and the exit status, not the end of the program.
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);

    tesm::ConsoleSettings settings;
    tesm::ReadArguments(argc, argv, settings);
    return tesm::MakeWaveFile(settings);
}
