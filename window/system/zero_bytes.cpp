#include "zero_bytes.h"

#include <cstring>

namespace tesm {

// Each byte equals the one after it and the first is 0: the library's
// comparison is far faster than a loop over the bytes.
bool AllZeros(std::span<const std::uint8_t> bytes) {
    return bytes.empty() ||
           (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

// Block by block from the end, so that a piece of sound stops the scan at
// its last block.
std::size_t TrailingZerosBytes(std::span<const std::uint8_t> piece) {
    std::size_t end = piece.size();
    while (end > 0) {
        const std::size_t begin = (end - 1) / kZeroBlockBytes * kZeroBlockBytes;
        if (!AllZeros(piece.subspan(begin, end - begin))) {
            break;
        }
        end = begin;
    }
    return piece.size() - end;
}

}  // namespace tesm
