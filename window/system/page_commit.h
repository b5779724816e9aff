// Backing a block of memory with real pages before it is filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesm {

// What a commit leaves behind.
enum class Commit {
    kFailed,  // the memory is not there
    kBacked,  // the block is backed, its bytes as they were
    kProvidedZeros,  // the block is backed with zeros the system provided: every byte is 0
};

// Has the system back the whole pages of the block with memory now, in one
// call instead of one page fault per page while it is filled.
[[nodiscard]] Commit CommitPages(std::uint8_t* bytes, std::size_t size);

}  // namespace tesm
