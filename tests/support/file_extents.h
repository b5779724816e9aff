// How the file system holds a file's bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tesm::test {

// The bytes of the file that lie in blocks allocated but never written
// (which read as zeros), or nothing where the file system cannot tell.
std::optional<std::uint64_t> UnwrittenBytes(const std::filesystem::path& file);

}  // namespace tesm::test
