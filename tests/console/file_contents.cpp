#include "file_contents.h"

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

bool AllBytesFrom(const std::string& bytes, std::size_t from, unsigned char byte) {
    return from <= bytes.size() && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes.end(), [byte](char b) {
                                                   return static_cast<unsigned char>(b) == byte;
                                               });
}

}  // namespace tesm::test
