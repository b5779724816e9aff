// Runs of zero bytes, which need no copy where memory or a file already
// reads as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesm {

// True when every byte is 0 (also when there is none).
[[nodiscard]] bool AllZero(std::span<const std::uint8_t> bytes);

// The length of the run of zero bytes that ends `piece`, counted in whole
// blocks of kZeroBlockBytes from the piece's start (the piece's last, short
// block included): the piece's bytes before it hold every non-zero byte.
inline constexpr std::size_t kZeroBlockBytes = 4096;
[[nodiscard]] std::size_t ZeroTailBytes(std::span<const std::uint8_t> piece);

}  // namespace tesm
