// End to end on POSIX: failures that need the system's help to provoke: a
// full device, a file-size limit, an address-space limit, a read-only file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run_posix.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

constexpr int kCannotDropPrivilege = 125;

// A file-size limit as a shell's `ulimit -f` sets it: a write past `bytes`
// raises SIGXFSZ, whose default action ends the process.
ChildHooks FileSizeLimit(rlim_t bytes) {
    ChildHooks hooks;
    hooks.beforeExec = [bytes] {
        const rlimit limit{bytes, bytes};
        if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(126);  // no limit in place: the run's status shows the test did not happen
        }
    };
    return hooks;
}

TEST(LimitsTest, FileSizeLimitGivesWriteErrorAndKeepsWhatFitted) {
    const ScratchFolder folder;
    // `ulimit -f 10`: 10 blocks of 1024 bytes, less than the default file.
    ExpectFailure(RunTesmcon({"-s", "60", "x.wav"}, folder.path(), FileSizeLimit(10 << 10)),
                  "write error!\a");
    const std::string file = ReadBytes(folder / "x.wav");
    ASSERT_EQ(file.size(), 10u << 10);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
}

TEST(LimitsTest, FullDeviceGivesWriteErrorAlsoWhenOnlyTheFinalFlushFails) {
    const ScratchFolder folder;
    // Five seconds at 8000 Hz stay in the stream's buffer until the close.
    ExpectFailure(RunTesmcon({"-s", "5", "/dev/full"}, folder.path()), "write error!\a");
    ExpectFailure(RunTesmcon({"-s", "2", "-h", "1000000", "-t", "4", "/dev/full"}, folder.path()),
                  "write error!\a");
}

TEST(LimitsTest, EverySecondIsAttemptedAfterAFailedWrite) {
    const ScratchFolder folder;
    // Each second is 4,000,000 bytes, more than any stream buffer holds, so
    // each second's write reaches the device and fails there.
    auto writeCallsFor = [&](const char* seconds) {
        std::optional<long> calls;
        ChildHooks hooks;
        hooks.afterExit = [&calls](pid_t pid) { calls = WriteCallsOf(pid); };
        ExpectFailure(RunTesmcon({"-s", seconds, "-h", "1000000", "-t", "4", "/dev/full"},
                                 folder.path(), hooks),
                      "write error!\a");
        return calls;
    };
    const std::optional<long> shortRun = writeCallsFor("2");
    if (!shortRun) {
        GTEST_SKIP() << "the write count of an ended process (/proc/N/io) is readable only with "
                        "CAP_SYS_PTRACE";
    }
    const std::optional<long> longRun = writeCallsFor("8");
    ASSERT_TRUE(longRun);
    ASSERT_GT(*shortRun, 0);
    EXPECT_GE(*longRun - *shortRun, 6) << "the six extra seconds were not all attempted";
}

TEST(LimitsTest, FailedWritesMidwayLeaveThePartialFile) {
    const ScratchFolder folder;
    constexpr rlim_t kLimit = 10 << 20;
    // 10 seconds of 4,000,000 bytes: the limit stops it in the third second.
    ExpectFailure(RunTesmcon({"-s", "10", "-h", "1000000", "-t", "4", "part.wav"}, folder.path(),
                             FileSizeLimit(kLimit)),
                  "write error!\a");
    const std::string file = ReadBytes(folder / "part.wav");
    ASSERT_EQ(file.size(), kLimit);
    EXPECT_EQ(file.substr(0, 8), Bytes({'R', 'I', 'F', 'F', 0x24, 0x5A, 0x62, 0x02}));  // 40000036
    EXPECT_EQ(file.substr(40, 4), Bytes({0x00, 0x5A, 0x62, 0x02}));                  // 40000000
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x00));
}

TEST(LimitsTest, TheLargestFilesThatFitAreNotRefused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string riffSize;
        std::string dataSize;
    };
    const Case cases[] = {
        {{"-s", "536870"},  // 4,294,960,044 bytes
         Bytes({0xA4, 0xE3, 0xFF, 0xFF}), Bytes({0x80, 0xE3, 0xFF, 0xFF})},
        {{"-s", "22369", "-h", "48000", "-t", "4"},  // 4,294,848,044 bytes
         Bytes({0x24, 0x2E, 0xFE, 0xFF}), Bytes({0x00, 0x2E, 0xFE, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const ScratchFolder folder;
        // Only the first MiB is let through: enough to see that the run was
        // made, with the header it announced.
        auto arguments = c.arguments;
        arguments.push_back("big.wav");
        ExpectFailure(RunTesmcon(arguments, folder.path(), FileSizeLimit(1 << 20)),
                      "write error!\a");
        const std::string file = ReadBytes(folder / "big.wav");
        ASSERT_EQ(file.size(), 1u << 20);
        EXPECT_EQ(file.substr(4, 4), c.riffSize);
        EXPECT_EQ(file.substr(40, 4), c.dataSize);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeLimited = false;
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif
constexpr char kNoAddressSpaceLimit[] =
    "AddressSanitizer reserves terabytes of address space, so the program cannot start under "
    "a lowered address-space limit";

// A cross build's tests run the programs under a user-mode emulator, named
// by TESM_TEST_EMULATOR, which maps the emulated program's memory in
// address space of its own: the limit then is the emulator's, not the
// program's.
const char* EmulatorOfThePrograms() {
    const char* emulator = std::getenv("TESM_TEST_EMULATOR");
    return emulator != nullptr && *emulator != '\0' ? emulator : nullptr;
}
constexpr char kEmulatedAddressSpace[] =
    "a lowered address-space limit binds the emulator, not the program it runs: ";

// One second of 1,000,000,000 bytes, written to m.wav...
const std::vector<std::string> kUnallocatableRun{"-s", "1", "-h", "1000000000", "-t", "1",
                                                 "m.wav"};

// ...against an address space of 512 MiB.
void LimitAddressSpace() {
    const rlimit limit{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &limit);
}

// What the memory error leaves: the header alone, announcing 1e9 data bytes.
void ExpectHeaderAlone(const std::string& file) {
    ASSERT_EQ(file.size(), 44u);
    EXPECT_EQ(file.substr(0, 8), Bytes({'R', 'I', 'F', 'F', 0x24, 0xCA, 0x9A, 0x3B}));  // 1e9 + 36
}

TEST(LimitsTest, BlockThatCannotBeAllocatedGivesMemoryErrorAndTheHeaderAlone) {
    if (!kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    if (const char* emulator = EmulatorOfThePrograms()) {
        GTEST_SKIP() << kEmulatedAddressSpace << emulator;
    }
    const ScratchFolder folder;
    ChildHooks addressSpaceLimit;
    addressSpaceLimit.beforeExec = LimitAddressSpace;
    ExpectFailure(RunTesmcon(kUnallocatableRun, folder.path(), addressSpaceLimit),
                  "memory error\a");
    ExpectHeaderAlone(ReadBytes(folder / "m.wav"));
}

// A program may be started with standard descriptors closed; the output
// file must never become one of them, or a message lands in the file.
TEST(LimitsTest, ClosedStandardDescriptorsKeepTheMessageOutOfTheFile) {
    if (!kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    if (const char* emulator = EmulatorOfThePrograms()) {
        GTEST_SKIP() << kEmulatedAddressSpace << emulator;
    }
    struct Case {
        const char* closed;
        bool in, out, err;  // which descriptors are closed
    };
    const Case cases[] = {
        {"standard error", false, false, true},
        {"standard output", false, true, false},
        {"standard input", true, false, false},
        {"all three", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closed);
        auto withClosedDescriptors = [c](bool limitAddressSpace) {
            ChildHooks hooks;
            hooks.beforeExec = [c, limitAddressSpace] {
                if ((c.in && close(STDIN_FILENO) != 0) || (c.out && close(STDOUT_FILENO) != 0) ||
                    (c.err && close(STDERR_FILENO) != 0)) {
                    _exit(126);
                }
                if (limitAddressSpace) {
                    LimitAddressSpace();
                }
            };
            return hooks;
        };

        const ScratchFolder folder;
        const ProgramResult failed = RunTesmcon(kUnallocatableRun, folder.path(), withClosedDescriptors(true));
        ASSERT_TRUE(failed.exited);
        EXPECT_EQ(failed.exitStatus, 1);
        EXPECT_EQ(failed.err, c.err ? "" : "memory error\a");
        ExpectHeaderAlone(ReadBytes(folder / "m.wav"));

        const ProgramResult made = RunTesmcon({"ok.wav"}, folder.path(), withClosedDescriptors(false));
        ASSERT_TRUE(made.exited);
        EXPECT_EQ(made.exitStatus, 0);
        EXPECT_EQ(made.out, c.out ? "" : kSuccess);
        const std::string file = ReadBytes(folder / "ok.wav");
        ASSERT_EQ(file.size(), 480044u);
        EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
        EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
    }
}

// Where no place-holder can be opened for a closed standard descriptor
// (here /dev/null on a mount that allows no devices, in a mount namespace of
// the child's own), the run ends with status 1 before the file is made: the
// file would take that descriptor, and the message of a failure would land
// in it.
TEST(LimitsTest, AClosedStandardDescriptorWithoutAPlaceHolderEndsTheRunFirst) {
    if (!kAddressSpaceCanBeLimited) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    if (geteuid() != 0) {
        GTEST_SKIP() << "hiding /dev/null in a mount namespace needs the test to run as root";
    }
    ChildHooks hooks;
    hooks.beforeExec = [] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("/dev/null", "/dev/null", nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, "/dev/null", nullptr, MS_REMOUNT | MS_BIND | MS_NODEV, nullptr) != 0 ||
            close(STDERR_FILENO) != 0) {
            _exit(126);
        }
        LimitAddressSpace();
    };
    const ScratchFolder folder;
    const ProgramResult result = RunTesmcon(kUnallocatableRun, folder.path(), hooks);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "m.wav"));
}

TEST(LimitsTest, ReadOnlyFileGivesOpenErrorAndStaysAsItWas) {
    const ScratchFolder folder;
    std::ofstream(folder / "locked.wav") << "earlier contents";
    std::filesystem::permissions(folder / "locked.wav", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read |
                                                            std::filesystem::perms::others_read);
    // The superuser writes any file; without the capability to override
    // permissions it is held to them like any user.
    ChildHooks asAnyUser;
    asAnyUser.beforeExec = [] {
        if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) {
            _exit(kCannotDropPrivilege);
        }
    };
    const ProgramResult run = RunTesmcon({"-s", "1", "locked.wav"}, folder.path(), asAnyUser);
    if (run.exited && run.exitStatus == kCannotDropPrivilege) {
        GTEST_SKIP() << "running as root without the right to drop CAP_DAC_OVERRIDE";
    }
    ExpectFailure(run, "open error!\a");
    EXPECT_EQ(ReadBytes(folder / "locked.wav"), "earlier contents");
}

}  // namespace
}  // namespace tesm::test
