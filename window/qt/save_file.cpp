#include "save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace {

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// Creates a new file beside `name`, under a name no other file has, with the
// permissions of the file it replaces or those of a new file.
int CreateTemporaryBeside(const std::string& name, std::string& temporaryName) {
    struct stat target {};
    const bool replaces = ::stat(name.c_str(), &target) == 0;
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = name + ".tmp" + std::to_string(random() % 1000000);
        const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            if (fd >= 0 && replaces && ::fchmod(fd, target.st_mode & 07777) != 0) {
                const int error = errno;
                (void)::close(fd);
                (void)::unlink(temporaryName.c_str());
                errno = error;
                return -1;
            }
            return fd;
        }
    }
    return -1;
}

// Writes every byte. A write that takes fewer bytes than offered is followed
// by another, which then fails with the reason (a full disk says so only then).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> SaveFileInOnePiece(const std::string& name,
                                              std::span<const std::uint8_t> bytes) {
    std::string temporaryName;
    const int fd = CreateTemporaryBeside(name, temporaryName);
    if (fd < 0) {
        return SystemReason(errno);
    }
    const auto fail = [&temporaryName](int error) {
        (void)::unlink(temporaryName.c_str());
        return SystemReason(error);
    };
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        (void)::close(fd);
        return fail(error);
    }
    // Closing can report a failed write-back too.
    if (::close(fd) != 0) {
        return fail(errno);
    }
    if (::rename(temporaryName.c_str(), name.c_str()) != 0) {
        return fail(errno);
    }
    return std::nullopt;
}
