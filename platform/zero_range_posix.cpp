// Linux: fallocate's mode 0 allocates the range as unwritten extents (ext4,
// XFS, btrfs; zeroed pages on tmpfs) and moves the end of the file; the space
// is counted now, so a full disk is found here, and every read returns 0.
// posix_fallocate is not used: where the call is missing it writes the zeros
// one by one.
#include "zero_range.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesm {

ZeroRange ProvideZeroRange(std::FILE* file, std::uint64_t start, std::uint64_t end) {
    const int descriptor = fileno(file);
    struct stat status {};
    // A pipe's or a device's range is never the file system's to give.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        return ZeroRange::Declined;
    }
    const auto offset = static_cast<off_t>(start);
    const auto length = static_cast<off_t>(end - start);
    int result = 0;
    do {
        result = fallocate(descriptor, 0, offset, length);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return ZeroRange::Provided;
    }
    // A disk that fills up part of the way may have kept the part it
    // allocated, and the file's end with it.
    return ftruncate(descriptor, status.st_size) == 0 ? ZeroRange::Declined : ZeroRange::Changed;
}

}  // namespace tesm
