/*
 * Helpers for comparing a written file byte for byte: it is loaded into a string, whose start can
 * be matched against spelled-out header bytes and whose rest against one repeated value.
 */
#include "file_contents.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tesm::test {

std::string ReadBytes(const std::filesystem::path& file) {
    // Binary mode keeps Windows from translating line ends within the samples.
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

bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte) {
    // A start past the end gives false, so a file cut short fails; a start exactly at the end
    // gives true.
    return from <= bytes.size() && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.end(), [byte](char b) {
                                                   // Where char is signed, 0x80 would otherwise compare
                                                   // as -128 against 128.
                                                   return static_cast<unsigned char>(b) == byte;
                                               });
}

std::string DefaultHeaderBytes() {
    // Spelled out independently of WaveHeader::Image, so a wrong field there shows as a mismatch.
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
