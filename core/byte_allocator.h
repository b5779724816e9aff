// Where the makers take their large buffers from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tesm {

// Gets `size` uninitialised bytes, or null when the memory cannot be had.
// Held as a function so that a caller can be run with an allocation that fails.
using ByteAllocator = std::function<std::unique_ptr<std::uint8_t[]>(std::size_t size)>;

// The heap's allocation, returning null instead of throwing.
std::unique_ptr<std::uint8_t[]> AllocateBytes(std::size_t size);

}  // namespace tesm
