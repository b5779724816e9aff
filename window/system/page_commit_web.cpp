// The stream's pages as a page has them: the module's heap.
#include "page_commit_web.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "page_commit.h"

namespace tesm {
namespace {

// The last allocation, when it reached past the heap's break and so was
// made all zeros.
const std::uint8_t* zeroedStart = nullptr;
std::size_t zeroedSize = 0;

}  // namespace

std::unique_ptr<std::uint8_t[]> AllocateNotingZeroed(std::size_t size) {
    const auto breakBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
    zeroedStart = nullptr;
    zeroedSize = 0;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.get());
    if (bytes && start + size > breakBefore) {
        // Past the old break nothing was ever written; what lies before it
        // (the heap's free end) is zeroed here.
        if (start < breakBefore) {
            std::memset(bytes.get(), 0, breakBefore - start);
        }
        zeroedStart = bytes.get();
        zeroedSize = size;
    }
    return bytes;
}

// The heap's pages are the module's memory, there once the allocation has
// returned; all zeros where the allocation reached past the break.
// cppcheck-suppress constParameter ; the bytes are the header's, which the other platforms' commits write
Commit CommitPages(std::uint8_t* bytes, std::size_t size) {
    return bytes == zeroedStart && size <= zeroedSize ? Commit::kProvidedZeros : Commit::kBacked;
}

}  // namespace tesm
