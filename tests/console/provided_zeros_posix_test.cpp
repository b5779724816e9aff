// End to end on Linux: a 16-bit file's silence given by the file system
// (allocated, not written), the writes where it cannot give it, and a full
// disk on the way. The folder is the build's (TMPDIR), on a disk file system.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "file_extents.h"
#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run_posix.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kSeconds = 20;

struct Format {
    const char* typeCode;
    std::uint16_t channels;
    std::uint16_t bits;
};
constexpr Format kFormats[] = {{"1", 1, 8}, {"2", 2, 8}, {"3", 1, 16}, {"4", 2, 16}};

std::vector<std::string> Arguments(const Format& format, const std::string& name) {
    return {"-s", std::to_string(kSeconds), "-h", std::to_string(kRate), "-t", format.typeCode,
            name};
}

std::uint64_t DataBytes(const Format& format) {
    return std::uint64_t{format.channels} * format.bits / 8 * kRate * kSeconds;
}

bool OnTmpfs(const std::filesystem::path& folder) {
    struct statfs system {};
    return statfs(folder.c_str(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}

// The bytes the file system has allocated for the file (st_blocks counts
// 512-byte units whatever the block size).
std::uint64_t AllocatedBytes(const std::filesystem::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0);
    return std::uint64_t(status.st_blocks) * 512;
}

TEST(ProvidedZerosTest, SilenceOfZerosIsAllocatedUnwrittenAndExact) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(std::string("-t ") + format.typeCode);
        const ScratchFolder folder;
        if (OnTmpfs(folder.path())) {
            GTEST_SKIP() << folder.path() << " is on tmpfs, which keeps no extents: set TMPDIR to "
                         << "a folder on a disk file system";
        }
        ExpectSuccess(RunTesmcon(Arguments(format, "f.wav"), folder.path()));
        ExpectWaveFile(folder / "f.wav", format.channels, format.bits, kRate, kSeconds);
        const std::uint64_t fileBytes = 44 + DataBytes(format);
        // Not sparse: the space is the file's now, and a full disk shows now.
        EXPECT_GE(AllocatedBytes(folder / "f.wav"), fileBytes);

        const std::optional<std::uint64_t> unwritten = UnwrittenBytes(folder / "f.wav");
        if (!unwritten) {
            GTEST_SKIP() << "the file system does not report its extents (FIEMAP)";
        }
        if (format.bits == 16) {
            // All but the block that the header shares with the data.
            constexpr std::uint64_t kLargestBlock = std::uint64_t{64} << 10;
            EXPECT_GE(*unwritten + kLargestBlock, DataBytes(format));
        } else {
            EXPECT_EQ(*unwritten, 0u) << "the 0x80 bytes must be written";
        }
    }
}

// Sets an environment variable for the programs started while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        EXPECT_EQ(setenv(name, value.c_str(), 1), 0);
    }
    ~ScopedEnvironment() {
        if (old_) {
            (void)setenv(name_, old_->c_str(), 1);
        } else {
            (void)unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs tesmcon in `folder` with a fallocate that every file system refuses,
// which makes the file "called" there when the program asks for one.
ProgramResult RunWithRefusedFallocate(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& folder) {
    const ScopedEnvironment note("TESM_FALLOCATE_CALLED", (folder / "called").string());
    ChildHooks refused;
    refused.program = TESMCON_FALLOCATE_REFUSED_PATH;
    return RunTesmcon(arguments, folder, refused);
}

TEST(ProvidedZerosTest, WhereTheFileSystemRefusesTheSecondsAreWritten) {
    const ScratchFolder folder;
    const Format stereo16 = kFormats[3];
    ExpectSuccess(RunWithRefusedFallocate(Arguments(stereo16, "f.wav"), folder.path()));
    EXPECT_TRUE(std::filesystem::exists(folder / "called")) << "the file system was not asked";
    ExpectWaveFile(folder / "f.wav", 2, 16, kRate, kSeconds);
    EXPECT_GE(AllocatedBytes(folder / "f.wav"), 44 + DataBytes(stereo16));
}

TEST(ProvidedZerosTest, APipeOrADeviceIsWrittenNeverAskedForARange) {
    const Format stereo16 = kFormats[3];
    const std::string wanted = ExpectedFile(2, 16, kRate, kSeconds);
    {
        SCOPED_TRACE("/dev/null");
        const ScratchFolder folder;
        ExpectSuccess(RunWithRefusedFallocate(Arguments(stereo16, "/dev/null"), folder.path()));
        EXPECT_FALSE(std::filesystem::exists(folder / "called"));
    }
    {
        SCOPED_TRACE("a FIFO");
        const ScratchFolder folder;
        ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
        std::string received;
        std::thread reader([&] { received = ReadBytes(folder / "fifo"); });
        ExpectSuccess(RunWithRefusedFallocate(Arguments(stereo16, "fifo"), folder.path()));
        reader.join();
        EXPECT_FALSE(std::filesystem::exists(folder / "called"));
        EXPECT_EQ(received.size(), wanted.size());
        EXPECT_TRUE(received == wanted);
    }
}

// A file system of a few MiB, mounted for one run and gone with it.
class SmallDisk {
public:
    SmallDisk(const std::string& type, const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directory(at);
        if (type == "tmpfs") {
            mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
        } else {
            const std::filesystem::path image = at.string() + ".img";
            mounted_ = std::system(("truncate -s 8M " + image.string() + " && mkfs.ext4 -q -F " +
                                    image.string() + " && mount -o loop " + image.string() +
                                    " " + at.string())
                                       .c_str()) == 0;
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            EXPECT_EQ(umount(at_.c_str()), 0);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool Mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

// The initial user namespace maps every id to itself; one made within it
// maps fewer.
bool InTheHostsUserNamespace() {
    std::ifstream map("/proc/self/uid_map");
    std::uint64_t inside = 0;
    std::uint64_t outside = 0;
    std::uint64_t count = 0;
    return map >> inside >> outside >> count && inside == 0 && outside == 0 && count == 4294967295u;
}

TEST(ProvidedZerosTest, AFullDiskGivesWriteErrorAndWhatTheWritesLeave) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    // 60 seconds of 192,000 bytes (16-bit stereo) against a disk of a few MiB,
    // beside the same bytes in 8-bit stereo at twice the rate, which are
    // written as they always were. tmpfs refuses the range at once; ext4
    // allocates part of it before it finds the disk full.
    const std::vector<std::string> zeros{"-s", "60", "-h", "48000", "-t", "4", "full.wav"};
    const std::vector<std::string> written{"-s", "60", "-h", "96000", "-t", "2", "full.wav"};
    for (const char* type : {"tmpfs", "ext4"}) {
        SCOPED_TRACE(type);
        if (std::string(type) == "ext4" && !std::filesystem::exists("/dev/loop-control")) {
            GTEST_SKIP() << "no loop devices here to mount a small ext4 on";
        }
        if (std::string(type) == "ext4" && !InTheHostsUserNamespace()) {
            GTEST_SKIP() << "root of a user namespace may mount no ext4 of a loop device";
        }
        const ScratchFolder folder;
        auto partialFile = [&](const std::vector<std::string>& arguments) {
            const SmallDisk disk(type, folder / "disk");
            if (!disk.Mounted()) {
                ADD_FAILURE() << "could not mount a small " << type;
                return std::string();
            }
            ExpectFailure(RunTesmcon(arguments, folder / "disk"), "write error!\a");
            return ReadBytes(folder / "disk" / "full.wav");
        };
        const std::string file = partialFile(zeros);
        ASSERT_GT(file.size(), 44u) << "the seconds were not written";
        EXPECT_EQ(file.substr(0, 44), ExpectedHeader(2, 16, 48000, 60));
        EXPECT_TRUE(AllBytesFrom(file, 44, 0x00));
        EXPECT_EQ(file.size(), partialFile(written).size());
    }
}

}  // namespace
}  // namespace tesm::test
