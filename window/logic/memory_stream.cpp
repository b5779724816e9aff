#include "memory_stream.h"

#include <cstring>

#include "zero_bytes.h"

namespace tesm {

std::optional<MemoryStream> MemoryStream::Create(std::size_t capacity, const MemoryAccess& memory,
                                                 std::size_t alsoNeededBytes) {
    // Memory the system could give only by ending a program is not asked
    // for: the system would give it, and then end this program or another.
    if (const std::optional<std::uint64_t> budget = memory.budget();
        budget && (alsoNeededBytes > *budget || capacity > *budget - alsoNeededBytes)) {
        return std::nullopt;
    }
    std::unique_ptr<std::uint8_t[]> bytes = memory.allocate(capacity);
    const Commit commit = bytes ? memory.commit(bytes.get(), capacity) : Commit::kFailed;
    if (commit == Commit::kFailed) {
        return std::nullopt;
    }
    return MemoryStream(std::move(bytes), capacity, commit == Commit::kProvidedZeros);
}

bool MemoryStream::Write(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > capacity_ - size_) {
        return false;
    }
    // Room zeroed when it was committed holds zeros wherever nothing was
    // appended yet: appending zero bytes there needs no copy.
    if (!bytes.empty() && !(roomProvidedZeros_ && AllZeros(bytes))) {
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    }
    size_ += bytes.size();
    return true;
}

}  // namespace tesm
