/*
 * Builds the one-second buffer by sizing it from the header, allocating it and filling it.
 */
#include "silence_block.h"

#include <cstring>

namespace tesm {

std::optional<SilenceBlock> SilenceBlock::Allocate(const WaveHeader& header,
                                                   const ByteAllocator& allocate) {
    // nAvgBytesPerSec must already be derived: 44100 Hz with 4-byte frames gives 176400.
    const std::size_t byteCount = header.nAvgBytesPerSec;
    std::unique_ptr<std::uint8_t[]> bytes = allocate(byteCount);
    if (!bytes) {
        return std::nullopt;
    }
    std::memset(bytes.get(), header.SilenceByte(), byteCount);
    return SilenceBlock(std::move(bytes), byteCount);
}

}  // namespace tesm
