/*
 * Works out the expected WAVE bytes from format and length, and reads back real files and folders
 * to compare them with. ExpectedHeader builds the 44 header bytes field by field through
 * PutLittleEndian, and ExpectedFile appends the silence. DefaultHeaderBytes holds one such header
 * as literal bytes, which do not depend on that arithmetic.
 */
#include "wave_file_model.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tesm::test {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// With `from` at the end nothing is left to differ and the answer is true; beyond the end it is
// false, before an iterator is formed.
bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte) {
    return from <= bytes.size() && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.end(), [byte](char b) {
                                                   // Where char is signed, 0x80 is held as -128 and
                                                   // would not equal 128 without the cast.
                                                   return static_cast<unsigned char>(b) == byte;
                                               });
}

namespace {

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // The lowest byte goes first: 480036 is 0x00075324 and gives 24 53 07 00.
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

}  // namespace

std::string ExpectedHeader(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                           std::uint32_t seconds) {
    const std::uint32_t blockAlign = channels * bits / 8u;
    const std::uint32_t dataSize = blockAlign * rate * seconds;
    std::string bytes = "RIFF";
    // The RIFF size leaves out the 8 bytes up to its own end: 44 - 8 = 36 header bytes plus the
    // data.
    PutLittleEndian(bytes, dataSize + 36, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);  // format chunk size
    PutLittleEndian(bytes, 1, 2);   // PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, rate, 4);
    PutLittleEndian(bytes, blockAlign * rate, 4);
    PutLittleEndian(bytes, blockAlign, 2);
    PutLittleEndian(bytes, bits, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataSize, 4);
    return bytes;
}

std::string ExpectedFile(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                         std::uint32_t seconds) {
    // Multiplied as size_t, so where that has 64 bits a long file's size does not wrap at 4 GiB.
    const std::size_t dataBytes = std::size_t{channels} * bits / 8 * rate * seconds;
    return ExpectedHeader(channels, bits, rate, seconds) +
           std::string(dataBytes, static_cast<char>(bits == 8 ? 0x80 : 0x00));
}

std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

std::string DefaultHeaderBytes() {
    return Bytes({
        'R', 'I', 'F', 'F', 0x24, 0x53, 0x07, 0x00,  // riffSize 480036
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,  // fmtSize 16, PCM, mono
        0x40, 0x1F, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00,  // 8000 Hz, 8000 bytes/s
        0x01, 0x00, 0x08, 0x00, 'd', 'a', 't', 'a',      // block 1, 8 bits
        0x00, 0x53, 0x07, 0x00,                          // dataSize 480000
    });
}

}  // namespace tesm::test
