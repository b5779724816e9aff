// memcmp for the page, eight bytes at a time: emscripten's C library
// compares byte by byte, and the stream and the save find their runs of
// zeros by comparing memory (AllZeros), about the whole file each. Linked
// before the library, this one is taken. Built with -fno-builtin, so that
// the compiler does not turn it back into a call of itself; its word loads
// are the compiler's own (__builtin_memcpy), never a call.
#include <cstddef>
#include <cstdint>

extern "C" int memcmp(const void* left, const void* right, std::size_t count) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t wordA = 0;
        std::uint64_t wordB = 0;
        __builtin_memcpy(&wordA, a + at, 8);
        __builtin_memcpy(&wordB, b + at, 8);
        if (wordA != wordB) {
            break;  // the bytes below say which differs first
        }
    }
    for (; at < count; ++at) {
        if (a[at] != b[at]) {
            return a[at] < b[at] ? -1 : 1;
        }
    }
    return 0;
}
