// A byte buffer that holds a whole file in memory until it is saved in one
// piece. Its room is reserved once, when it is created, for the size the file
// will have: appending never moves or copies what is held, so assembling a
// file costs one copy of it at most (none for runs of zero bytes, where the
// system zeroed the room), and a file that cannot be held fails at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "byte_allocator.h"
#include "memory_budget.h"
#include "page_commit.h"

namespace tesm {

// What a creation asks of the memory: the system's by default; a test
// passes its own.
struct MemoryAccess {
    ByteAllocator allocate = AllocateBytes;
    std::function<std::optional<std::uint64_t>()> budget = MemoryBudget;
    std::function<Commit(std::uint8_t* bytes, std::size_t size)> commit = CommitPages;
};

class MemoryStream {
public:
    // An empty stream with room for `capacity` bytes, allocated and
    // committed, or nothing when that memory cannot be had or is more than
    // the system can give (the budget), which must also hold
    // `alsoNeededBytes` that the stream's user will take from the same
    // memory while the stream lives.
    static std::optional<MemoryStream> Create(std::size_t capacity, const MemoryAccess& memory = {},
                                              std::size_t alsoNeededBytes = 0);

    // Appends the bytes at the end. False, with nothing appended, when they
    // do not fit in the room that is left: the stream cannot grow.
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);

    // The number of bytes held.
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

private:
    MemoryStream(std::unique_ptr<std::uint8_t[]> bytes, std::size_t capacity, bool roomProvidedZeros)
        : bytes_(std::move(bytes)), capacity_(capacity), roomProvidedZeros_(roomProvidedZeros) {}

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_;
    // Every byte of the room was 0 when it was committed.
    bool roomProvidedZeros_;
    std::size_t size_ = 0;
};

}  // namespace tesm
