#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

#include "error_text.h"
#include "file_save.h"
#include "file_save_posix.h"
#include "provided_zeros.h"
#include "removal_on_signal_posix.h"
#include "retry_on_interrupt_posix.h"
#include "save_pieces.h"

namespace tesm {
namespace {

// Symbolic links followed one after another before the name counts as a
// loop, as the system itself counts.
constexpr int kMostLinks = 40;

// Closes a descriptor at the end of its scope; Close() when the result counts.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            (void)::close(fd_);
        }
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Open() const { return fd_ >= 0; }
    // 0, or the reason the close failed (a write-back can fail only then).
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The folder that holds `name`.
std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

// Follows `name` through its symbolic links, link after link, to the file
// they lead to, also one that does not exist yet. 0 or the reason: only "no
// such file" says that nothing is there; any other failure to look is one.
int FollowLinks(std::string& name) {
    for (int link = 0; link < kMostLinks; ++link) {
        struct stat status {};
        if (RetryOnInterrupt([&] { return ::lstat(name.c_str(), &status); }) != 0) {
            return errno == ENOENT ? 0 : errno;  // none yet: the next steps say why
        }
        if (!S_ISLNK(status.st_mode)) {
            return 0;  // the file itself
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length =
            RetryOnInterrupt([&] { return ::readlink(name.c_str(), target.data(), target.size()); });
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            return ENAMETOOLONG;  // the link holds more than fits: cut off
        }
        target.resize(static_cast<std::size_t>(length));
        if (target.empty() || target.front() != '/') {
            target.insert(0, FolderOf(name) + '/');  // relative to the link's folder
        }
        name = target;
    }
    return ELOOP;
}

// A short name of its own in the folder, whatever the target's length.
std::string TemporaryNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::string name = folder + "/.tesm";
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int i = 0; i < 8; ++i) {
        name += kLetters[letter(random)];
    }
    return name;
}

// Writes every byte. A write that takes fewer bytes than offered is
// followed by another, which then fails with the reason (a full disk says
// so only then). 0 or the reason.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// Appends the zero bytes as a range the file system provides
// (ProvideZeros): allocated, so a full disk says so now, and reading as
// zeros without their being written. Where the file system cannot, they are
// written. 0 or the reason.
int AppendProvidedZeros(int fd, std::span<const std::uint8_t> zeros) {
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) {
        return errno;
    }
    const auto end = static_cast<std::uint64_t>(start) + zeros.size();
    const ZerosResult provided = ProvideZeros(fd, static_cast<std::uint64_t>(start), end);
    switch (provided.range) {
    case ProvidedZeros::Provided:
        return ::lseek(fd, static_cast<off_t>(end), SEEK_SET) < 0 ? errno : 0;
    case ProvidedZeros::Unsupported:
        return WriteAll(fd, zeros);
    case ProvidedZeros::Failed:
    case ProvidedZeros::FileChanged:
        break;
    }
    return static_cast<int>(provided.result.Code());
}

// Saves the bytes piece by piece (SaveInPieces), each piece's run of
// trailing zeros appended by the file system (AppendProvidedZeros). 0 or
// the reason.
int WriteInPieces(int fd, std::span<const std::uint8_t> bytes, const BetweenPieces& betweenPieces) {
    int error = 0;
    SaveInPieces(bytes, betweenPieces,
                 [&](std::span<const std::uint8_t> written, std::span<const std::uint8_t> zeros) {
                     error = WriteAll(fd, written);
                     if (error == 0 && !zeros.empty()) {
                         error = AppendProvidedZeros(fd, zeros);
                     }
                     return error == 0;
                 });
    return error;
}

// Writes the file where it is, as the platform's own save does: emptied,
// then written. Its mode, owner, links and name stay.
SystemResult WriteInPlace(Descriptor& file, std::span<const std::uint8_t> bytes,
                                        const BetweenPieces& betweenPieces) {
    int error = RetryOnInterrupt([&] { return ::ftruncate(file.Get(), 0); }) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteInPieces(file.Get(), bytes, betweenPieces);
    }
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(file.Get()); }) != 0) {
        error = errno;
    }
    const int closed = file.Close();
    error = error != 0 ? error : closed;
    return error == 0 ? SystemResult{} : SystemFailure(error);
}

// The file that receives the bytes in the target's folder before it takes
// the target's place, and the removal of its name should a signal end the
// program meanwhile.
struct Temporary {
    explicit Temporary(std::string folderName) : folder(std::move(folderName)) {}

    const std::string folder;
    RemovalOnSignal removal;
    Descriptor file;
    std::string name;  // empty while it has none
};

// Gives the temporary file a short name of its own in the folder: `place`
// makes the entry of that name (0, or the reason it failed), and another
// name is tried while one is taken. The name is recorded for removal on a
// signal before the entry can exist, and forgotten again when it failed.
template <typename Place>
int PlaceUnderUnusedName(Temporary& temporary, Place place) {
    for (;;) {
        const std::string name = TemporaryNameIn(temporary.folder);
        temporary.removal.Hold();
        temporary.removal.Record(name);
        const int error = place(name);
        if (error == 0) {
            temporary.name = name;
        } else {
            temporary.removal.Record("");
        }
        temporary.removal.Release();
        if (error != EEXIST) {
            return error;
        }
    }
}

// Unnamed files are missing from this filesystem or kernel.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Opens a new, empty file in the folder with the mode of a new file, or
// returns the reason. An unnamed one where the filesystem has them, if so
// asked; else under a name of its own, recorded for removal on a signal.
int CreateTemporary(Temporary& temporary, TemporaryFile kind) {
    if (kind == TemporaryFile::kUnnamedWhereAllowed) {
        temporary.file = Descriptor(RetryOnInterrupt(
            [&] { return ::open(temporary.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }));
        if (temporary.file.Open() || !UnnamedFilesUnsupported(errno)) {
            return temporary.file.Open() ? 0 : errno;
        }
    }
    return PlaceUnderUnusedName(temporary, [&temporary](const std::string& name) {
        temporary.file = Descriptor(RetryOnInterrupt(
            [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        return temporary.file.Open() ? 0 : errno;
    });
}

// The file system keeps no mode or no owner at all (FAT, say): the file it
// makes already has the only one it can have. EPERM says so only where no
// right of the caller's could be missing (`anyoneRefused`), as the file
// system's own refusal of every change.
bool KeepsNone(int error, bool anyoneRefused) {
    return error == ENOSYS || error == EOPNOTSUPP || (error == EPERM && anyoneRefused);
}

// The file system refuses the new file's owner a change of its mode, which
// the owner may always make where modes are kept: it keeps none (and no
// owners either). The mode is given again once the bytes are in.
bool RefusesAnyMode(int fd, mode_t made) {
    return RetryOnInterrupt([&] { return ::fchmod(fd, (made ^ S_IXUSR) & 07777); }) != 0 &&
           KeepsNone(errno, true);
}

// Gives the new file the owner and the group of the file it replaces, where
// the file system keeps owners. 0 or the reason.
int TakeOwner(int fd, const struct stat& replaced) {
    struct stat made {};
    if (RetryOnInterrupt([&] { return ::fstat(fd, &made); }) != 0) {
        return errno;
    }
    if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
        RetryOnInterrupt([&] { return ::fchown(fd, replaced.st_uid, replaced.st_gid); }) != 0) {
        // EPERM is also a right the caller lacks (a user's, a squashed root's).
        const int error = errno;
        return KeepsNone(error, error == EPERM && RefusesAnyMode(fd, made.st_mode)) ? 0 : error;
    }
    return 0;
}

// Gives the new file the mode of the file it replaces, where the file
// system keeps modes. The new file's owner may always change its mode, so
// any refusal is the file system's. 0 or the reason.
int TakeMode(int fd, const struct stat& replaced) {
    if (RetryOnInterrupt([&] { return ::fchmod(fd, replaced.st_mode & 07777); }) != 0) {
        return KeepsNone(errno, true) ? 0 : errno;
    }
    return 0;
}

// Gives a complete unnamed file a name of its own in the folder. Without
// the privilege of linking a descriptor itself, the link goes through its
// entry in /proc.
int NameUnnamed(Temporary& temporary) {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.file.Get());
    return PlaceUnderUnusedName(temporary, [&temporary, &self](const std::string& name) {
        int error = RetryOnInterrupt([&] {
                        return ::linkat(temporary.file.Get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
                    }) == 0
                        ? 0
                        : errno;
        if (error != 0 && error != EEXIST) {
            error = RetryOnInterrupt([&] {
                        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
                    }) == 0
                        ? 0
                        : errno;
        }
        return error;
    });
}

// Removes the temporary file's name, if it has one, and returns the reason.
SystemResult Discard(Temporary& temporary, int error) {
    if (!temporary.name.empty()) {
        temporary.removal.Hold();
        (void)RetryOnInterrupt([&] { return ::unlink(temporary.name.c_str()); });
        temporary.removal.Record("");
        temporary.removal.Release();
    }
    return SystemFailure(error);
}

// Closes the temporary file once its bytes are written (`error`: 0, or the
// reason they are not), first putting them on disk and giving the file a
// name if it has none. 0 or the reason.
int Complete(Temporary& temporary, int error) {
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(temporary.file.Get()); }) != 0) {
        error = errno;
    }
    if (error == 0 && temporary.name.empty()) {
        error = NameUnnamed(temporary);
    }
    const int closed = temporary.file.Close();
    return error != 0 ? error : closed;
}

// Completes the temporary file (see Complete) and renames it over the
// target. Success, or its name is removed and the system's error
// returned.
SystemResult PutInPlace(Temporary& temporary, const std::string& target, int error) {
    if (const int incomplete = Complete(temporary, error)) {
        return Discard(temporary, incomplete);
    }
    temporary.removal.Hold();
    error = RetryOnInterrupt([&] { return ::rename(temporary.name.c_str(), target.c_str()); }) == 0
                ? 0
                : errno;
    if (error == 0) {
        temporary.removal.Record("");
    }
    temporary.removal.Release();
    return error == 0 ? SystemResult{} : Discard(temporary, error);
}

// The target's folder may not be written.
bool FolderRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Saves over the file in the target's place, open for writing in `replaced`:
// through a new file given its owner, group and mode, or by writing it in
// place where the folder takes no new file or the new one cannot be given
// its owner.
SystemResult Replace(const std::string& target, Descriptor& replaced,
                                   std::span<const std::uint8_t> bytes,
                                   const BetweenPieces& betweenPieces, TemporaryFile kind) {
    struct stat replacedStatus {};
    if (RetryOnInterrupt([&] { return ::fstat(replaced.Get(), &replacedStatus); }) != 0) {
        return SystemFailure(errno);
    }
    Temporary temporary(FolderOf(target));
    if (const int error = CreateTemporary(temporary, kind)) {
        return FolderRefused(error) ? WriteInPlace(replaced, bytes, betweenPieces)
                                    : SystemFailure(error);
    }
    if (const int error = TakeOwner(temporary.file.Get(), replacedStatus)) {
        // A new file could not be the old one's: the old one is written.
        (void)Discard(temporary, error);
        return error == EPERM ? WriteInPlace(replaced, bytes, betweenPieces)
                              : SystemFailure(error);
    }
    int error = WriteInPieces(temporary.file.Get(), bytes, betweenPieces);
    // The mode once the bytes are in: a write clears the set-id bits.
    if (error == 0) {
        error = TakeMode(temporary.file.Get(), replacedStatus);
    }
    return PutInPlace(temporary, target, error);
}

// Saves where no file is yet: through a new file that takes the name once
// it is complete.
SystemResult SaveNew(const std::string& target, std::span<const std::uint8_t> bytes,
                                   const BetweenPieces& betweenPieces, TemporaryFile kind) {
    Temporary temporary(FolderOf(target));
    if (const int error = CreateTemporary(temporary, kind)) {
        return SystemFailure(error);
    }
    return PutInPlace(temporary, target, WriteInPieces(temporary.file.Get(), bytes, betweenPieces));
}

}  // namespace

bool SaveHeldInMemory(const std::string& name) {
    std::string target = name;
    struct statfs fileSystem {};
    // The new file is made in the folder of the file the links lead to.
    if (FollowLinks(target) != 0 ||
        RetryOnInterrupt([&] { return ::statfs(FolderOf(target).c_str(), &fileSystem); }) != 0) {
        return false;
    }
    return fileSystem.f_type == TMPFS_MAGIC || fileSystem.f_type == RAMFS_MAGIC;
}

SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                                    const BetweenPieces& betweenPieces) {
    return SaveFile(name, bytes, betweenPieces, TemporaryFile::kUnnamedWhereAllowed);
}

SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                                    const BetweenPieces& betweenPieces, TemporaryFile kind) {
    std::string target = name;
    if (const int error = FollowLinks(target)) {
        return SystemFailure(error);
    }
    // The file to replace is opened for writing, as the platform's save
    // opens it: one the user may not write is refused, untouched.
    Descriptor replaced(RetryOnInterrupt(
        [&] { return ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
    if (replaced.Open()) {
        return Replace(target, replaced, bytes, betweenPieces, kind);
    }
    if (errno != ENOENT) {
        return SystemFailure(errno);
    }
    return SaveNew(target, bytes, betweenPieces, kind);
}

}  // namespace tesm
