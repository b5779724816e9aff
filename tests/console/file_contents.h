// Reading back what tesmcon wrote.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace tesm::test {

// The whole file as bytes; empty when it cannot be read.
[[nodiscard]] std::string ReadBytes(const std::filesystem::path& file);

// Bytes written out as numbers, e.g. Bytes({'R', 'I', 0x24, 0x53}).
[[nodiscard]] std::string Bytes(std::initializer_list<int> values);

// True when every byte from `from` to the end equals `byte`.
[[nodiscard]] bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte);

}  // namespace tesm::test
