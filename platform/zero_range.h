// Has the file system give an output file a range of zero bytes without
// their being written.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tesm {

enum class ZeroRange {
    Provided,  // the file is `end` bytes long, the new range allocated and reading as zeros
    Declined,  // the file is as it was: the caller writes the bytes itself
    Changed,   // declined, but the file could not be put back as it was
};

// Makes the bytes of the file under `file` from `start` to `end` read as
// zeros and the file `end` bytes long. Bytes before `start` still in the
// stream's buffer go out later, to their own places, as they would have.
// Declined where the file system cannot provide the range as allocated space
// (a pipe, a device, a file system without the call, a full disk, a file-size
// limit), never by writing the zeros itself; the file is then left as it
// was, so that the caller's writes make what they always made.
[[nodiscard]] ZeroRange ProvideZeroRange(std::FILE* file, std::uint64_t start, std::uint64_t end);

}  // namespace tesm
