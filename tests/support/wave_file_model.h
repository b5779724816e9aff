// Reading back what tesmcon or tesmwin wrote, and the files they must write,
// worked out from the file format alone (nothing of the programs' code).
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace tesm::test {

// The whole file as bytes; empty when it cannot be read.
[[nodiscard]] std::string ReadBytes(const std::filesystem::path& file);

// Bytes written out as numbers, e.g. Bytes({'R', 'I', 0x24, 0x53}).
[[nodiscard]] std::string Bytes(std::initializer_list<int> values);

// The 44 header bytes of the default file: 60 s at 8000 Hz, 8-bit mono.
[[nodiscard]] std::string DefaultHeaderBytes();

// The header a run of that format and length must write, worked out here
// from the file format.
[[nodiscard]] std::string ExpectedHeader(std::uint16_t channels, std::uint16_t bits,
                                         std::uint32_t rate, std::uint32_t seconds);

// The whole file of that format and length: the header, then silence.
[[nodiscard]] std::string ExpectedFile(std::uint16_t channels, std::uint16_t bits,
                                       std::uint32_t rate, std::uint32_t seconds);

// The names of the entries in `folder`.
[[nodiscard]] std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder);

// True when every byte from `from` to the end equals `byte`.
[[nodiscard]] bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte);

}  // namespace tesm::test
