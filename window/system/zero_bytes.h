// Runs of zero bytes, which need no copy where memory or a file already
// reads as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesm {

// True when every byte is 0 (also when there is none).
[[nodiscard]] bool AllZeros(std::span<const std::uint8_t> bytes);

// The blocks a run of zero bytes is counted in: a file system's block.
inline constexpr std::size_t kZeroBlockBytes = 4096;

// The length of the run of zero bytes that ends `piece`, counted in whole
// blocks from the piece's start (the piece's last, short block included):
// the piece's bytes before it hold every non-zero byte.
[[nodiscard]] std::size_t TrailingZerosBytes(std::span<const std::uint8_t> piece);

}  // namespace tesm
