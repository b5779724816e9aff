// The page's large buffers, taken from the module's heap, whose pages
// CommitPages (page_commit_web.cpp) reports. The heap's break
// never moves back (the heap is never trimmed), and the module's memory is
// zero until written: an allocation that reaches past the break as it stood
// before is made all zeros by zeroing only its part before the break, and
// the stream then need not copy zeros into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tesm {

// The heap's allocation, returning null instead of throwing; it notes
// whether the bytes are all zeros (CommitPages reports it).
std::unique_ptr<std::uint8_t[]> AllocateNotingZeroed(std::size_t size);

}  // namespace tesm
