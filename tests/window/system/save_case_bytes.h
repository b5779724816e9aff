// What the save tables of both platforms write: the content a target holds
// before a case, and new content that tells every byte's place apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tesm::test {

inline const std::string kOldContent = "the old content, longer than the new one";

// `size` bytes that differ from their neighbours, so that a lost, doubled or
// shifted piece shows.
inline std::vector<std::uint8_t> NumberedBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace tesm::test
