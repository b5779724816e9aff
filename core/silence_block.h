// One second of silence, prepared once and written once for every second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "wave_header.h"

namespace tesm {

// Gets `size` uninitialised bytes, or null when the memory cannot be had.
// Held as a function so that a caller can be run with an allocation that fails.
using ByteAllocator = std::function<std::unique_ptr<std::uint8_t[]>(std::size_t size)>;

// The heap's allocation, returning null instead of throwing.
std::unique_ptr<std::uint8_t[]> AllocateBytes(std::size_t size);

class SilenceBlock {
public:
    // nAvgBytesPerSec bytes of the header's silence byte, or nothing when
    // the memory cannot be had.
    static std::optional<SilenceBlock> Allocate(const WaveHeader& header,
                                                const ByteAllocator& allocate = AllocateBytes);

    [[nodiscard]] const std::uint8_t* data() const { return bytes_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    SilenceBlock(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

}  // namespace tesm
