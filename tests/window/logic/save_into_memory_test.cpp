// A creation saved onto a file system held in memory, inside a memory
// cgroup too small for the stream and the saved copy together: refused with
// the box before anything is written, where the kernel would otherwise end
// the program. The same creation saved to a disk goes through.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fake_form_view.h"
#include "file_save.h"
#include "forked_work_posix.h"
#include "form_logic.h"
#include "scratch_folder.h"

namespace tesm {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kCgroupLimit = 300 * kMiB;
// 16-bit stereo at 44,100 Hz: 176,400,044 bytes, more than half the limit.
constexpr char kSeconds[] = "1000";
constexpr int kRate44100 = 7;
constexpr std::uint64_t kFileBytes = 176'400'044;
constexpr char kOldContent[] = "the old file";

// A memory cgroup of its own below this program's, with a limit; removed
// with the test. Empty path when the system offers none to make.
class MemoryCgroup {
public:
    explicit MemoryCgroup(std::uint64_t limit) {
        std::ifstream self("/proc/self/cgroup");
        std::string line;
        while (std::getline(self, line)) {
            const std::size_t first = line.find(':');
            const std::size_t second = line.find(':', first + 1);
            const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
            const std::string group = line.substr(second + 1);
            if (controllers.find(",memory,") != std::string::npos) {
                Make("/sys/fs/cgroup/memory" + group, "memory.limit_in_bytes", limit);
            } else if (line.rfind("0::", 0) == 0) {
                Make("/sys/fs/cgroup" + group, "memory.max", limit);
            }
            if (!path_.empty()) {
                return;
            }
        }
    }
    ~MemoryCgroup() {
        if (!path_.empty()) {
            (void)::rmdir(path_.c_str());
        }
    }
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }

    // Moves the calling process into the cgroup.
    [[nodiscard]] bool Join() const {
        std::ofstream procs(path_ / "cgroup.procs");
        procs << ::getpid() << std::flush;
        return static_cast<bool>(procs);
    }

private:
    void Make(const fs::path& parent, const char* limitFile, std::uint64_t limit) {
        const fs::path folder = parent / ("tesm-test-" + std::to_string(::getpid()));
        if (::mkdir(folder.c_str(), 0755) != 0) {
            return;
        }
        std::ofstream out(folder / limitFile);
        out << limit << std::flush;
        if (out) {
            path_ = folder;
        } else {
            (void)::rmdir(folder.c_str());
        }
    }

    fs::path path_;
};

// A creation in a child process in the cgroup: how it ended, and the last
// message it showed.
test::ForkedEnd CreateInCgroup(const MemoryCgroup& cgroup, const fs::path& target) {
    return test::RunForked([&] {
        if (!cgroup.Join()) {
            ::_exit(3);
        }
        FakeFormView view;
        view.secEdit = kSeconds;
        view.bit8 = false;
        view.mono = false;
        view.hzIndex = kRate44100;
        view.dialogName = target.string();
        std::string message;
        view.whileMessageOpen = [&message](const std::string& text) { message = text; };
        FormLogic logic(view);  // the system's memory and disk
        logic.FormCreate();
        logic.HzCBChange();
        logic.Bit_8RBClick();
        logic.Type_monoRBClick();
        logic.MakeButtonClick();
        return message;
    });
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveIntoMemoryTest, RefusedWhereTheSavedCopyWouldNotFitBesideTheStream) {
    const MemoryCgroup cgroup(kCgroupLimit);
    if (cgroup.path().empty()) {
        GTEST_SKIP() << "no memory cgroup could be made here (it needs root and a memory controller)";
    }
    test::ScratchFolder disk;
    if (SaveHeldInMemory((disk / "probe").string())) {
        GTEST_SKIP() << disk.path() << " is held in memory: no disk to compare with";
    }
    // /dev/shm: the tmpfs every Linux system mounts.
    const fs::path shm = "/dev/shm/tesm-test-" + std::to_string(::getpid());
    ASSERT_TRUE(fs::create_directory(shm));
    struct Case {
        const char* name;
        fs::path folder;
        std::string message;
    };
    const Case cases[] = {
        {"a save onto tmpfs", shm, "メモリが足りません。"},
        {"a save to a disk", disk.path(), "作成終了しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = c.folder / "old.wav";
        std::ofstream(target, std::ios::binary) << kOldContent;
        const test::ForkedEnd end = CreateInCgroup(cgroup, target);
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
            << "the creation ended with status " << end.status
            << (WIFSIGNALED(end.status) ? std::string(", signal ") + ::strsignal(WTERMSIG(end.status)) : "");
        EXPECT_EQ(end.written, c.message);
        if (c.message == "メモリが足りません。") {
            EXPECT_EQ(ReadAll(target), kOldContent);
            EXPECT_EQ(std::distance(fs::directory_iterator(c.folder), fs::directory_iterator()), 1)
                << "only the old file";
        } else {
            EXPECT_EQ(fs::file_size(target), kFileBytes);
        }
        fs::remove(target);
    }
    fs::remove_all(shm);
}

// Which saves go into memory: the folder's file system decides, through the
// links that lead to the file; a file not there yet counts by its folder.
TEST(SaveIntoMemoryTest, KnowsTheFileSystemsThatHoldTheirFilesInMemory) {
    test::ScratchFolder scratch;
    const fs::path shm = "/dev/shm/tesm-test-" + std::to_string(::getpid());
    ASSERT_TRUE(fs::create_directory(shm));
    std::ofstream(shm / "old.wav") << kOldContent;
    fs::create_symlink(shm / "old.wav", scratch / "link.wav");
    fs::create_symlink(shm / "new.wav", scratch / "dangling.wav");
    EXPECT_TRUE(SaveHeldInMemory((shm / "old.wav").string()));
    EXPECT_TRUE(SaveHeldInMemory((shm / "new.wav").string()));
    EXPECT_TRUE(SaveHeldInMemory((scratch / "link.wav").string()));
    EXPECT_TRUE(SaveHeldInMemory((scratch / "dangling.wav").string()));
    EXPECT_FALSE(SaveHeldInMemory((shm / "missing/new.wav").string())) << "no such folder";
    EXPECT_FALSE(SaveHeldInMemory("/proc/new.wav")) << "proc, not a file system of files";
    fs::remove_all(shm);
}

TEST(SaveIntoMemoryTest, KnowsRamfs) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a ramfs needs the test to run as root";
    }
    test::ScratchFolder scratch;
    ASSERT_EQ(::mount("tesm-ram", scratch.path().c_str(), "ramfs", 0, nullptr), 0) << std::strerror(errno);
    EXPECT_TRUE(SaveHeldInMemory((scratch / "new.wav").string()));
    EXPECT_EQ(::umount(scratch.path().c_str()), 0);
}

}  // namespace
}  // namespace tesm
