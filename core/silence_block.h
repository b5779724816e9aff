// One second of silence, prepared once and written once for every second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "byte_allocator.h"
#include "wave_header.h"

namespace tesm {

class SilenceBlock {
public:
    // nAvgBytesPerSec bytes of the header's silence byte, or nothing when
    // the memory cannot be had.
    static std::optional<SilenceBlock> Allocate(const WaveHeader& header,
                                                const ByteAllocator& allocate = AllocateBytes);

    // The number of bytes held.
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

private:
    SilenceBlock(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_;
};

}  // namespace tesm
