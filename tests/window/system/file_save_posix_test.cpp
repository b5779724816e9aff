// The window's save on a real filesystem, each case with both kinds of
// temporary file. A case runs in a child process as a normal user: run as
// root, the test gives the files their owners and then drops its rights in
// the child, so that the system refuses what it refuses a user.
#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "failing_calls_posix.h"
#include "file_extents.h"
#include "file_save.h"
#include "file_save_posix.h"
#include "forked_work_posix.h"
#include "save_case_bytes.h"
#include "scratch_folder.h"
#include "wave_file_model.h"
#include "zero_bytes.h"

namespace tesm {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::AsText;
using test::ExpectedFile;
using test::kOldContent;
using test::NumberedBytes;

// The user a case runs as when the test runs as root, and another one.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr uid_t kOther = 65533;
constexpr gid_t kOtherGroup = 65533;


bool Root() {
    return ::geteuid() == 0;
}

// Runs `work` in a child process, as kUser when the test runs as root, and
// returns how the child ended (its wait status) and what it wrote back.
using ChildEnd = test::ForkedEnd;
ChildEnd InChild(const std::function<std::string()>& work, bool asUser = true) {
    return test::RunForked([&] {
        if (asUser && Root() && (::setgroups(0, nullptr) != 0 || ::setgid(kUserGroup) != 0 ||
                       ::setuid(kUser) != 0)) {
            ::_exit(3);
        }
        ::umask(022);
        return work();
    });
}

// What a save in the child answered: "saved", or the reason.
std::string SaveInChild(const fs::path& name, const std::vector<std::uint8_t>& bytes,
                        TemporaryFile kind, int* piecesBetween = nullptr) {
    const ChildEnd end = InChild([&] {
        int between = 0;
        const SystemResult saved =
            SaveFile(name.string(), bytes, [&between] { ++between; }, kind);
        return std::to_string(between) + " " + (saved.Succeeded() ? "saved" : saved.Text());
    });
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.status;
    const std::size_t blank = end.written.find(' ');
    if (blank == std::string::npos) {
        return "no answer";
    }
    if (piecesBetween != nullptr) {
        *piecesBetween = std::stoi(end.written.substr(0, blank));
    }
    return end.written.substr(blank + 1);
}

void Write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

void Own(const fs::path& path, uid_t owner, gid_t group) {
    if (Root()) {
        ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    }
}

struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

std::vector<fs::path> SortedEntries(const fs::path& folder) {
    std::vector<fs::path> names = test::Entries(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ModeText(mode_t mode) {
    char text[8];
    (void)std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

const char* KindName(TemporaryFile kind) {
    return kind == TemporaryFile::kNamed ? "named temporary" : "unnamed temporary";
}

constexpr TemporaryFile kKinds[] = {TemporaryFile::kUnnamedWhereAllowed, TemporaryFile::kNamed};

class FileSaveTest : public testing::Test {
protected:
    void SetUp() override { Own(folder.path(), kUser, kUserGroup); }

    // The cases run as a normal user, who must reach it.
    test::ScratchFolder folder{test::ScratchFolder::Reach::kEveryUser};
    const std::vector<std::uint8_t> bytes = NumberedBytes(1000);
};

TEST_F(FileSaveTest, NewFileTakesTheModeOfANewFile) {
    for (const TemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        const fs::path target = folder / "new.wav";
        EXPECT_EQ(SaveInChild(target, bytes, kind), "saved");
        EXPECT_EQ(ReadBytes(target), AsText(bytes));
        EXPECT_EQ(StatusOf(target).st_mode & 07777, 0644u);
        EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"new.wav"});
        fs::remove(target);
    }
}

// Files the user may not write are refused with the system's reason, the
// file, its mode and its folder as they were.
TEST_F(FileSaveTest, FileTheUserMayNotWriteIsRefusedUntouched) {
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    const Case cases[] = {
        {"read-only file of the user", 0444, kUser, kUserGroup},
        {"file of another owner", 0644, kOther, kOtherGroup},
    };
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            if (c.owner != kUser && !Root()) {
                GTEST_SKIP() << "a file of another owner needs the test to run as root";
            }
            const fs::path target = folder / "kept.wav";
            Write(target, kOldContent);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            Own(target, c.owner, c.group);
            const struct stat before = StatusOf(target);

            EXPECT_EQ(SaveInChild(target, bytes, kind), std::generic_category().message(EACCES));
            const struct stat after = StatusOf(target);
            EXPECT_EQ(ReadBytes(target), kOldContent);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"kept.wav"});
            fs::remove(target);
        }
    }
}

// A file replaced keeps its mode, owner and group; where the new file
// cannot have them (the folder may not be written, or the owner cannot be
// given), the file is written in place.
TEST_F(FileSaveTest, ReplacedFileKeepsModeOwnerAndGroup) {
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        mode_t folderMode;
        bool inPlace;
    };
    const Case cases[] = {
        {"the user's file", 0640, kUser, kUserGroup, 0755, false},
        {"the user's file with set-group-id", 02750, kUser, kUserGroup, 0755, false},
        {"the user's file in a folder the user may not write", 0640, kUser, kUserGroup, 0555, true},
        {"another owner's file that all may write", 0666, kOther, kOtherGroup, 0755, true},
        {"the user's file of a group the user is not in", 0664, kUser, kOtherGroup, 0755, true},
    };
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            if ((c.owner != kUser || c.group != kUserGroup) && !Root()) {
                GTEST_SKIP() << "a file of another owner or group needs the test to run as root";
            }
            const fs::path target = folder / "replaced.wav";
            Write(target, kOldContent);
            Own(target, c.owner, c.group);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
            const struct stat before = StatusOf(target);

            EXPECT_EQ(SaveInChild(target, bytes, kind), "saved");
            ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
            const struct stat after = StatusOf(target);
            EXPECT_EQ(ReadBytes(target), AsText(bytes));
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "written in place";
            EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"replaced.wav"});
            fs::remove(target);
        }
    }
}

TEST_F(FileSaveTest, NewFileInAFolderTheUserMayNotWriteIsRefused) {
    if (!Root()) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    } else {
        Own(folder.path(), kOther, kOtherGroup);
    }
    for (const TemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        EXPECT_EQ(SaveInChild(folder / "new.wav", bytes, kind),
                  std::generic_category().message(EACCES));
        EXPECT_TRUE(SortedEntries(folder.path()).empty());
    }
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}

// Saved through a symbolic link, as the platform's save does: the file it
// names gets the bytes (created when missing), the link stays a link.
TEST_F(FileSaveTest, SavesThroughSymbolicLinks) {
    struct Case {
        const char* name;
        const char* linkTarget;  // as the link holds it
        fs::path real;
        bool realExists;
    };
    ASSERT_TRUE(fs::create_directory(folder / "sub"));
    Own(folder / "sub", kUser, kUserGroup);
    const Case cases[] = {
        {"link to a file", "real.wav", folder / "real.wav", true},
        {"dangling link", "missing.wav", folder / "missing.wav", false},
        {"link to a file in another folder", "sub/real.wav", folder / "sub/real.wav", true},
        {"absolute link to a link", "", folder / "real.wav", true},
    };
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            const fs::path link = folder / "link.wav";
            std::string held = c.linkTarget;
            if (held.empty()) {
                fs::create_symlink("real.wav", folder / "inner.wav");
                held = (folder / "inner.wav").string();
            }
            fs::create_symlink(held, link);
            if (c.realExists) {
                Write(c.real, kOldContent);
                Own(c.real, kUser, kUserGroup);
            }
            EXPECT_EQ(SaveInChild(link, bytes, kind), "saved");
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link).string(), held);
            EXPECT_EQ(ReadBytes(c.real), AsText(bytes));
            fs::remove(link);
            fs::remove(folder / "inner.wav");
            fs::remove(c.real);
            EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"sub"});
        }
    }
}

// A name the system could not look at is not taken for one with nothing
// there: the save ends with the reason, and the link, its target or the
// plain file stay as they were.
TEST_F(FileSaveTest, AFailedLookAtTheNameEndsTheSaveUntouched) {
    struct Case {
        const char* name;
        bool throughLink;
        int error;
        int skip;  // the looks that go through before the failing one
    };
    const Case cases[] = {
        {"the link, out of memory", true, ENOMEM, 0},
        {"the link, an input/output error", true, EIO, 0},
        {"the link's target, access refused", true, EACCES, 1},
        {"a plain file, an input/output error", false, EIO, 0},
    };
    const fs::path real = folder / "real.wav";
    const fs::path link = folder / "link.wav";
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            Write(real, kOldContent);
            Own(real, kUser, kUserGroup);
            std::vector<fs::path> entries = {"real.wav"};
            if (c.throughLink) {
                fs::create_symlink("real.wav", link);
                entries = {"link.wav", "real.wav"};
            }
            const ino_t before = StatusOf(real).st_ino;
            const ChildEnd end = InChild([&] {
                test::FailOnce(test::Call::kLstat, c.error, c.skip);
                const SystemResult saved =
                    SaveFile((c.throughLink ? link : real).string(), bytes, [] {}, kind);
                return saved.Succeeded() ? std::string("saved") : saved.Text();
            });
            EXPECT_EQ(end.written, std::generic_category().message(c.error));
            EXPECT_EQ(ReadBytes(real), kOldContent);
            EXPECT_EQ(StatusOf(real).st_ino, before);
            if (c.throughLink) {
                EXPECT_TRUE(fs::is_symlink(link));
                EXPECT_EQ(fs::read_symlink(link), "real.wav");
            }
            EXPECT_EQ(SortedEntries(folder.path()), entries);
            fs::remove(link);
            fs::remove(real);
        }
    }
}

// Where the file system keeps no mode or no owner at all, the new file
// takes the old one's place with the mode and owner the file system gives
// it; where the owner could be kept and was not, the file is written in
// place; any other failure ends the save, the old file whole.
TEST_F(FileSaveTest, AFileSystemWithoutModesOrOwnersStillReplaces) {
    using test::Call;
    constexpr mode_t kOldMode = 0640;
    constexpr mode_t kNewFileMode = 0644;  // 0666 less the umask
    struct Case {
        Call call;
        int error;
        bool asUser;          // as kUser, else as the superuser (root only)
        bool everyModeRefused;  // every fchmod fails with EPERM, as on FAT
        std::string answer;
        bool replaced;  // a new file, else written in place (when saved)
    };
    const std::string saved = "saved";
    const Case cases[] = {
        {Call::kFchmod, ENOSYS, true, false, saved, true},
        {Call::kFchmod, EOPNOTSUPP, true, false, saved, true},
        {Call::kFchmod, EPERM, true, false, saved, true},
        {Call::kFchmod, EIO, true, false, std::generic_category().message(EIO), false},
        {Call::kFchown, ENOSYS, true, false, saved, true},
        {Call::kFchown, EOPNOTSUPP, true, false, saved, true},
        {Call::kFchown, EPERM, true, false, saved, false},   // a right the user lacks
        {Call::kFchown, EPERM, false, false, saved, false},  // a squashed root's
        {Call::kFchown, EPERM, true, true, saved, true},     // the file system's
        {Call::kFchown, EPERM, false, true, saved, true},
        {Call::kFchown, EIO, true, false, std::generic_category().message(EIO), false},
    };
    if (!Root()) {
        GTEST_SKIP() << "a new file of another group than the old one's needs the test to run as root";
    }
    const fs::path target = folder / "old.wav";
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(test::CallName(c.call)) + " failing with " +
                         std::generic_category().message(c.error) + (c.asUser ? ", as a user" : ", as root") +
                         (c.everyModeRefused ? ", every mode refused" : "") + ", " + KindName(kind));
            Write(target, kOldContent);
            Own(target, kUser, kUserGroup);
            ASSERT_EQ(::chmod(target.c_str(), kOldMode), 0);
            // New files take the folder's group: the owner step has work to do.
            Own(folder.path(), kUser, kOtherGroup);
            ASSERT_EQ(::chmod(folder.path().c_str(), 02755), 0);
            const struct stat before = StatusOf(target);
            const ChildEnd end = InChild(
                [&] {
                    test::FailOnce(c.call, c.error);
                    if (c.everyModeRefused) {
                        test::FailEvery(Call::kFchmod, EPERM);
                    }
                    const SystemResult saved = SaveFile(target.string(), bytes, [] {}, kind);
                    return (saved.Succeeded() ? std::string("saved") : saved.Text()) +
                           (test::FailureMade() ? "" : ", the call was not made");
                },
                c.asUser);
            ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
            Own(folder.path(), kUser, kUserGroup);
            EXPECT_EQ(end.written, c.answer);
            const struct stat after = StatusOf(target);
            if (c.answer != saved) {
                EXPECT_TRUE(ReadBytes(target) == kOldContent) << "the old file changed";
                EXPECT_EQ(after.st_ino, before.st_ino);
            } else if (c.replaced) {
                EXPECT_TRUE(ReadBytes(target) == AsText(bytes)) << "the new bytes in the file";
                EXPECT_NE(after.st_ino, before.st_ino) << "a new file";
                const bool modeKept = c.call != Call::kFchmod && !c.everyModeRefused;
                EXPECT_EQ(ModeText(after.st_mode & 07777), ModeText(modeKept ? kOldMode : kNewFileMode));
                if (c.call == Call::kFchown) {
                    EXPECT_EQ(after.st_gid, kOtherGroup) << "the group the folder gave";
                }
            } else {
                EXPECT_TRUE(ReadBytes(target) == AsText(bytes)) << "the new bytes in the file";
                EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
                EXPECT_EQ(after.st_gid, kUserGroup);
                EXPECT_EQ(ModeText(after.st_mode & 07777), ModeText(kOldMode));
            }
            EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"old.wav"});
            fs::remove(target);
        }
    }
}

// Runs a program to its end; true when it ended with status 0.
bool RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        (void)::dup2(quiet, STDOUT_FILENO);
        (void)::dup2(quiet, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A FAT file system (through FUSE, as a USB stick is often mounted) keeps
// no modes: a save replaces the file there all the same.
TEST_F(FileSaveTest, ReplacesAFileOnAFatFileSystem) {
    if (!Root() || ::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "mounting a FAT file system through FUSE needs root and /dev/fuse";
    }
    const fs::path image = folder / "fat.img";
    const fs::path mounted = folder / "fat";
    ASSERT_TRUE(fs::create_directory(mounted));
    { std::ofstream(image, std::ios::binary); }
    fs::resize_file(image, std::uintmax_t{16} << 20);
    if (!RunProgram({"mkfs.vfat", image.string()}) ||
        !RunProgram({"fusefat", "-o", "rw+", image.string(), mounted.string()})) {
        GTEST_SKIP() << "mkfs.vfat (dosfstools) and fusefat are needed";
    }
    const fs::path target = mounted / "old.wav";
    for (const TemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        Write(target, kOldContent);
        const SystemResult saved = SaveFile(target.string(), bytes, [] {}, kind);
        EXPECT_EQ(saved.Succeeded() ? "saved" : saved.Text(), "saved");
        EXPECT_TRUE(ReadBytes(target) == AsText(bytes)) << "the new bytes in the file";
        EXPECT_EQ(SortedEntries(mounted), std::vector<fs::path>{"old.wav"});
    }
    EXPECT_EQ(::umount(mounted.c_str()), 0) << std::strerror(errno);
}

// A call that a signal interrupts before it has done anything is made
// again: the save ends as though no signal had come.
TEST_F(FileSaveTest, ACallThatASignalInterruptsIsMadeAgain) {
    using test::Call;
    constexpr mode_t kOpenFolder = 0755;
    constexpr mode_t kClosedFolder = 0555;       // the file is written in place
    constexpr mode_t kFolderOfAGroup = 02755;    // new files take the folder's group
    struct Case {
        Call call;
        int skip;  // the calls of that kind that go through before it
        mode_t folderMode;
    };
    const Case cases[] = {
        {Call::kLstat, 0, kOpenFolder},     {Call::kLstat, 1, kOpenFolder},
        {Call::kReadlink, 0, kOpenFolder},  {Call::kOpen, 0, kOpenFolder},
        {Call::kOpen, 1, kOpenFolder},      {Call::kFstat, 0, kOpenFolder},
        {Call::kFstat, 1, kOpenFolder},     {Call::kWrite, 0, kOpenFolder},
        {Call::kFchmod, 0, kOpenFolder},    {Call::kFsync, 0, kOpenFolder},
        {Call::kLinkat, 0, kOpenFolder},    {Call::kRename, 0, kOpenFolder},
        {Call::kFtruncate, 0, kClosedFolder}, {Call::kWrite, 0, kClosedFolder},
        {Call::kFsync, 0, kClosedFolder},
        {Call::kFchown, 0, kFolderOfAGroup},  // last: it needs root
    };
    const fs::path real = folder / "real.wav";
    const fs::path link = folder / "link.wav";
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(test::CallName(c.call)) + " #" + std::to_string(c.skip + 1) +
                         ", folder mode " + ModeText(c.folderMode) + ", " + KindName(kind));
            if (c.call == Call::kLinkat && kind == TemporaryFile::kNamed) {
                continue;  // a named temporary file is never linked
            }
            if (c.folderMode == kFolderOfAGroup && !Root()) {
                GTEST_SKIP() << "a folder of another group needs the test to run as root";
            }
            Write(real, kOldContent);
            Own(real, kUser, kUserGroup);
            fs::create_symlink("real.wav", link);
            Own(folder.path(), kUser, c.folderMode == kFolderOfAGroup ? kOtherGroup : kUserGroup);
            ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
            const ChildEnd end = InChild([&] {
                test::FailOnce(c.call, EINTR, c.skip);
                const SystemResult saved = SaveFile(link.string(), bytes, [] {}, kind);
                return (saved.Succeeded() ? std::string("saved") : saved.Text()) +
                       (test::FailureMade() ? "" : ", the call was not made");
            });
            ASSERT_EQ(::chmod(folder.path().c_str(), kOpenFolder), 0);
            Own(folder.path(), kUser, kUserGroup);
            EXPECT_EQ(end.written, "saved");
            EXPECT_TRUE(ReadBytes(real) == AsText(bytes)) << "the new bytes in the file";
            EXPECT_EQ(StatusOf(real).st_gid, kUserGroup);
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(SortedEntries(folder.path()), (std::vector<fs::path>{"link.wav", "real.wav"}));
            fs::remove(link);
            fs::remove(real);
        }
    }
}

// The temporary name is short and of its own: any name the system takes
// saves, and a failed step leaves nothing behind.
TEST_F(FileSaveTest, AnyNameSavesAndAFailureLeavesNoTemporaryFile) {
    const std::string longest(255, 'n');  // the longest name a file may have here
    ASSERT_TRUE(fs::create_directory(folder / "folder.wav"));
    Own(folder / "folder.wav", kUser, kUserGroup);
    Write(folder / "old.wav", kOldContent);
    Own(folder / "old.wav", kUser, kUserGroup);
    struct Case {
        const char* name;
        fs::path target;
        std::string answer;
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };
    const Case cases[] = {
        {"the longest name", folder / longest, "saved"},
        {"a folder of that name", folder / "folder.wav", std::generic_category().message(EISDIR)},
        {"no such folder", folder / "missing/out.wav", std::generic_category().message(ENOENT)},
        {"a write past the file size limit", folder / "old.wav",
         std::generic_category().message(EFBIG), 512},
    };
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            const ChildEnd end = InChild([&] {
                const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
                (void)::signal(SIGXFSZ, SIG_IGN);
                (void)::setrlimit(RLIMIT_FSIZE, &limit);
                const SystemResult saved = SaveFile(c.target.string(), bytes, [] {}, kind);
                return saved.Succeeded() ? std::string("saved") : saved.Text();
            });
            EXPECT_EQ(end.written, c.answer);
            std::vector<fs::path> expected = {"folder.wav", "old.wav"};
            if (c.answer == "saved") {
                EXPECT_EQ(ReadBytes(c.target), AsText(bytes));
                expected.push_back(longest);
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(SortedEntries(folder.path()), expected);
            EXPECT_EQ(ReadBytes(folder / "old.wav"), kOldContent);
            if (c.answer == "saved") {
                fs::remove(c.target);
            }
        }
    }
}

TEST_F(FileSaveTest, WritesInPiecesWithARepaintBetweenTwo) {
    const std::vector<std::uint8_t> large = NumberedBytes(2 * kSavePieceBytes + kSavePieceBytes / 2);
    for (const TemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        const fs::path target = folder / "large.wav";
        int between = -1;
        EXPECT_EQ(SaveInChild(target, large, kind, &between), "saved");
        EXPECT_EQ(between, 2);
        EXPECT_EQ(ReadBytes(target), AsText(large));
        fs::remove(target);
    }
}

// A signal that ends the program during the save leaves the old file whole
// and no temporary file; the program ends as the signal says.
TEST_F(FileSaveTest, EndedDuringTheSaveLeavesNoTemporaryFile) {
    const std::vector<std::uint8_t> large = NumberedBytes(3 * kSavePieceBytes);
    struct Case {
        int signal;
        TemporaryFile kind;
    };
    const Case cases[] = {
        {SIGTERM, TemporaryFile::kNamed},
        {SIGINT, TemporaryFile::kNamed},
        {SIGHUP, TemporaryFile::kNamed},
        {SIGTERM, TemporaryFile::kUnnamedWhereAllowed},
        // Nothing can clean up after this one: the file has no name yet.
        {SIGKILL, TemporaryFile::kUnnamedWhereAllowed},
    };
    const fs::path target = folder / "old.wav";
    Write(target, kOldContent);
    Own(target, kUser, kUserGroup);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + KindName(c.kind));
        const ChildEnd end = InChild([&] {
            const SystemResult saved =
                SaveFile(target.string(), large, [&] { (void)::kill(::getpid(), c.signal); }, c.kind);
            return saved.Succeeded() ? std::string("saved") : saved.Text();
        });
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == c.signal) << end.status;
        EXPECT_EQ(end.written, "");
        EXPECT_EQ(ReadBytes(target), kOldContent);
        EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"old.wav"});
    }
}

// A 16-bit file (silence is zero bytes) of three pieces, built from the
// file format alone.
std::vector<std::uint8_t> SixteenBitFile() {
    const std::string file = ExpectedFile(2, 16, 44100, 120);
    return {file.begin(), file.end()};
}

// Has the system refuse every fallocate of this process as a file system
// without it does (EOPNOTSUPP). The process makes native calls only, so the
// call's number alone names it.
bool RefuseProvidedZeros() {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{sizeof program / sizeof program[0], program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// On a disk file system the zero bytes after a file's first block are
// provided by the file system, not written, and the file is what was saved
// and fully allocated, whichever way it is saved; where the file system
// refuses, they are written.
TEST_F(FileSaveTest, ZeroBytesOnADiskAreProvidedByTheFileSystem) {
    if (!test::UnwrittenBytes(folder.path())) {
        GTEST_SKIP() << folder.path() << " is on a file system that does not map its blocks (tmpfs?)";
    }
    const std::vector<std::uint8_t> file = SixteenBitFile();
    struct Case {
        const char* name;
        bool replaced;
        mode_t folderMode;
        bool refused;
    };
    const Case cases[] = {
        {"a new file", false, 0755, false},
        {"a replaced file", true, 0755, false},
        {"a file written in place", true, 0555, false},
        {"a new file where the file system refuses", false, 0755, true},
        {"a file written in place where the file system refuses", true, 0555, true},
    };
    for (const Case& c : cases) {
        for (const TemporaryFile kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
            const fs::path target = folder / "silence.wav";
            if (c.replaced) {
                Write(target, kOldContent);
                Own(target, kUser, kUserGroup);
            }
            ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
            int between = 0;
            const ChildEnd end = InChild([&] {
                if (c.refused && !RefuseProvidedZeros()) {
                    return std::string("no seccomp filter");
                }
                const SystemResult saved =
                    SaveFile(target.string(), file, [&between] { ++between; }, kind);
                return std::to_string(between) + " " + (saved.Succeeded() ? "saved" : saved.Text());
            });
            ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
            EXPECT_EQ(end.written, "2 saved");  // between three pieces
            EXPECT_TRUE(ReadBytes(target) == AsText(file)) << "the saved bytes differ";
            const struct stat status = StatusOf(target);
            EXPECT_GE(static_cast<std::uint64_t>(status.st_blocks) * 512, file.size()) << "allocated";
            const std::uint64_t unwritten = test::UnwrittenBytes(target).value_or(0);
            if (c.refused) {
                EXPECT_EQ(unwritten, 0u);
            } else {
                EXPECT_GE(unwritten + kZeroBlockBytes, file.size()) << "only the header's block written";
            }
            EXPECT_EQ(SortedEntries(folder.path()), std::vector<fs::path>{"silence.wav"});
            fs::remove(target);
        }
    }
}

// A full disk met while the file system provides the zero bytes is the
// save's failure: its reason, the old file whole, no temporary file.
TEST_F(FileSaveTest, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    if (!Root()) {
        GTEST_SKIP() << "mounting a small file system needs the test to run as root";
    }
    const fs::path small = folder / "small";
    ASSERT_TRUE(fs::create_directory(small));
    ASSERT_EQ(::mount("tesm-full", small.c_str(), "tmpfs", 0, "size=1m,mode=0755,uid=65534,gid=65534"), 0)
        << std::strerror(errno);
    const fs::path target = small / "old.wav";
    Write(target, kOldContent);
    Own(target, kUser, kUserGroup);
    for (const TemporaryFile kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        EXPECT_EQ(SaveInChild(target, SixteenBitFile(), kind), std::generic_category().message(ENOSPC));
        EXPECT_TRUE(ReadBytes(target) == kOldContent) << "the old file changed";
        EXPECT_EQ(SortedEntries(small), std::vector<fs::path>{"old.wav"});
    }
    EXPECT_EQ(::umount(small.c_str()), 0);
}

}  // namespace
}  // namespace tesm
