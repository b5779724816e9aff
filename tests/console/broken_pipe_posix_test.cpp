// End to end on POSIX: pipes whose reader has gone, as the output file and
// as standard output. A write there fails; it must not end the program.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run_posix.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

constexpr int kPatienceMilliseconds = 20000;

TEST(BrokenPipeTest, OutputFifoWhoseReaderLeavesGivesWriteError) {
    const ScratchFolder folder;
    const std::string fifo = (folder / "out.wav").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened before the program starts, so that its open finds a reader.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    // Takes the header, then goes; the seconds of 4,000,000 bytes each are far
    // more than the pipe holds, so the program still has most to write.
    std::string received;
    std::thread leavingReader([reader, &received] {
        pollfd ready{reader, POLLIN, 0};
        char bytes[44];
        while (received.size() < sizeof bytes && poll(&ready, 1, kPatienceMilliseconds) > 0) {
            const ssize_t got = read(reader, bytes, sizeof bytes - received.size());
            if (got <= 0) {
                break;
            }
            received.append(bytes, static_cast<std::size_t>(got));
        }
        close(reader);
    });
    const ProgramResult run =
        RunTesmcon({"-s", "10", "-h", "1000000", "-t", "4", "out.wav"}, folder.path());
    leavingReader.join();

    ExpectFailure(run, "write error!\a");
    EXPECT_EQ(received.substr(0, 8), Bytes({'R', 'I', 'F', 'F', 0x24, 0x5A, 0x62, 0x02}));
}

TEST(BrokenPipeTest, LostSuccessMessageLeavesStatusZeroAndTheCompleteFile) {
    const ScratchFolder folder;
    // Standard output is a pipe whose reader is gone before the program starts.
    ChildHooks readerGone;
    readerGone.beforeExec = [] {
        int ends[2];
        if (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
            _exit(126);
        }
    };
    const ProgramResult run = RunTesmcon({}, folder.path(), readerGone);
    ASSERT_TRUE(run.exited) << "ended by a signal";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");

    const std::string file = ReadBytes(folder / "TESMWAV.WAV");
    ASSERT_EQ(file.size(), 480044u);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
}

}  // namespace
}  // namespace tesm::test
