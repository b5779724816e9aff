/*
 * Wraps nothrow new[] in a unique_ptr, so delete[] frees the buffer.
 */
#include "byte_allocator.h"

#include <new>

namespace tesm {

std::unique_ptr<std::uint8_t[]> AllocateBytes(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

}  // namespace tesm
