// Linux: fallocate's mode 0 allocates the range as unwritten extents (ext4,
// XFS, btrfs; zeroed pages on tmpfs) and moves the end of the file; the space
// is counted now, so a full disk is found here, and every read returns 0.
// posix_fallocate is not used: where the call is missing it writes the zeros
// one by one.
#include "provided_zeros.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "error_text.h"
#include "retry_on_interrupt_posix.h"

namespace tesm {

namespace {

// The file system cannot provide a range of zeros for this file.
bool Unsupported(int error) {
    return error == EOPNOTSUPP || error == ENOSYS || error == ENODEV;
}

}  // namespace

ZerosResult ProvideZeros(SystemFile file, std::uint64_t start, std::uint64_t end) {
    struct stat status {};
    // A pipe's or a device's range is never the file system's to give.
    if (RetryOnInterrupt([&] { return ::fstat(file, &status); }) != 0 || !S_ISREG(status.st_mode)) {
        return {ProvidedZeros::Unsupported, {}};
    }
    const auto offset = static_cast<off_t>(start);
    const auto length = static_cast<off_t>(end - start);
    if (RetryOnInterrupt([&] { return ::fallocate(file, 0, offset, length); }) == 0) {
        return {ProvidedZeros::Provided, {}};
    }
    const int error = errno;
    if (Unsupported(error)) {
        return {ProvidedZeros::Unsupported, {}};
    }
    // A disk that fills up part of the way may have kept the part it
    // allocated, and the file's end with it.
    const bool putBack = RetryOnInterrupt([&] { return ::ftruncate(file, status.st_size); }) == 0;
    return {putBack ? ProvidedZeros::Failed : ProvidedZeros::FileChanged, SystemFailure(error)};
}

}  // namespace tesm
