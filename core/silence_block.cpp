#include "silence_block.h"

#include <cstring>
#include <new>

namespace tesm {

std::optional<SilenceBlock> SilenceBlock::Allocate(const WaveHeader& header) {
    const std::size_t size = header.nAvgBytesPerSec;
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
    if (!bytes) {
        return std::nullopt;
    }
    std::memset(bytes.get(), header.SilenceByte(), size);
    return SilenceBlock(std::move(bytes), size);
}

}  // namespace tesm
