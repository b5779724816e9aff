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

// The 44 header bytes of the default file: 60 s at 8000 Hz, 8-bit mono.
[[nodiscard]] std::string DefaultHeaderBytes();

// True when every byte from `from` to the end equals `byte`.
[[nodiscard]] bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte);

}  // namespace tesm::test
