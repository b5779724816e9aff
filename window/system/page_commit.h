// Backing a block of memory with real pages before it is filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesm {

// Has the system back the whole pages of the block with memory now, in one
// call instead of one page fault per page while it is filled. False only
// when the memory is not there.
[[nodiscard]] bool CommitPages(std::uint8_t* bytes, std::size_t size);

}  // namespace tesm
