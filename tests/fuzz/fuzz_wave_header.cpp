// Random format fields and lengths: DeriveSizes, SizesFit and the header
// image must agree with sizes worked out here in 64-bit arithmetic.
#include "silence_block.h"
#include "wave_header.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kLargest = 0xFFFFFFFFu;  // the 32-bit size fields' limit

// A read cursor over the fuzzer's bytes, which it borrows and doesn't copy. An input of any length
// gives a full set of fields, so short inputs need no early return.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Little-endian, zero-padded when the input runs out.
    std::uint64_t Take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Once the bytes run out, pos_ stays at size_ and further bytes read as 0. With a
            // 3-byte input, Take(2) uses two bytes and the next Take(4) returns the third one as
            // its low byte.
            const std::uint64_t byte = pos_ < size_ ? data_[pos_++] : 0;
            value |= byte << (8 * i);
        }
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Stops the process at the first mismatch, so the checks further down can rely on those above them
// having held.
void Check(bool ok, const char* what) {
    if (!ok) {
        (void)std::fprintf(stderr, "oracle failed: %s\n", what);
        std::abort();
    }
}

std::uint32_t Le32(const std::uint8_t* at) {
    // The top byte is widened to unsigned before the shift, because 0x80 or more shifted left by
    // 24 does not fit a signed int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}

std::uint16_t Le16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    tesm::WaveHeader header;
    header.nChannels = static_cast<std::uint16_t>(in.Take(2));
    header.nSamplesPerSec = static_cast<std::uint32_t>(in.Take(4));
    header.nBlockAlign = static_cast<std::uint16_t>(in.Take(2));
    header.wBitsPerSample = static_cast<std::uint16_t>(in.Take(2));
    // These three fields start with arbitrary contents, so a DeriveSizes that added to them or
    // left one untouched would fail the checks below.
    header.nAvgBytesPerSec = static_cast<std::uint32_t>(in.Take(4));  // stale values
    header.dataSize = static_cast<std::uint32_t>(in.Take(4));
    header.riffSize = static_cast<std::uint32_t>(in.Take(4));
    const auto seconds = static_cast<std::uint32_t>(in.Take(4));
    // Kept to supply the inputs of the expected values and to show that the format fields come
    // through unchanged.
    const tesm::WaveHeader before = header;

    header.DeriveSizes(seconds);

    // A 16-bit by 32-bit product stays below 2^48, so this is the true rate even where the
    // header's 32-bit field wraps.
    const std::uint64_t bytesPerSecond = std::uint64_t{before.nBlockAlign} * before.nSamplesPerSec;
    // The field must hold the low 32 bits: a block align of 4 at 0x40000000 samples per second
    // makes 2^32, which is stored as 0.
    Check(header.nAvgBytesPerSec == (bytesPerSecond & kLargest), "nAvgBytesPerSec");
    Check(header.dataSize == ((std::uint64_t{header.nAvgBytesPerSec} * seconds) & kLargest),
          "dataSize");
    // 36 is the 44-byte header less its first 8 bytes. This sum wraps too: a dataSize of
    // 0xFFFFFFF0 gives a riffSize of 0x14.
    Check(header.riffSize == ((std::uint64_t{header.dataSize} + 36) & kLargest), "riffSize");
    Check(header.nChannels == before.nChannels && header.nSamplesPerSec == before.nSamplesPerSec &&
              header.nBlockAlign == before.nBlockAlign &&
              header.wBitsPerSample == before.wBitsPerSample && header.fmtSize == 16 &&
              header.wFormatTag == 1,
          "DeriveSizes changed a format field");

    // A file of `seconds` blocks fits when neither the block nor the whole
    // file (by division, so nothing can overflow) passes the limit.
    const bool fits = bytesPerSecond <= kLargest &&
                      (seconds == 0 || bytesPerSecond <= (kLargest - 44) / seconds);
    // At 60 seconds the limit is (4294967295 - 44) / 60 = 71582787 bytes per second. Zero seconds
    // skips the division, but one second's block must still fit.
    Check(header.SizesFit(seconds) == fits, "SizesFit");
    // When the sizes fit, nothing has wrapped, so the header must state the exact length: 8000
    // bytes per second for 60 seconds gives 480036 + 8 = 44 + 480000.
    if (fits) {
        Check(std::uint64_t{header.riffSize} + 8 == 44 + bytesPerSecond * seconds,
              "a fitting header does not state the file's size");
    }

    const auto image = header.Image();
    Check(std::memcmp(image.data(), "RIFF", 4) == 0 && std::memcmp(image.data() + 8, "WAVE", 4) == 0 &&
              std::memcmp(image.data() + 12, "fmt ", 4) == 0 &&
              std::memcmp(image.data() + 36, "data", 4) == 0,
          "image tags");
    Check(Le32(&image[4]) == header.riffSize && Le32(&image[16]) == 16 && Le16(&image[20]) == 1 &&
              Le16(&image[22]) == header.nChannels && Le32(&image[24]) == header.nSamplesPerSec &&
              Le32(&image[28]) == header.nAvgBytesPerSec && Le16(&image[32]) == header.nBlockAlign &&
              Le16(&image[34]) == header.wBitsPerSample && Le32(&image[40]) == header.dataSize,
          "image fields");

    // Blocks up to 64 KiB are cheap enough to fill on every input.
    if (header.nAvgBytesPerSec <= 0x10000) {
        // The size tested is the stored, possibly wrapped one, so a huge format can get here with
        // a small block, or with an empty one that passes the byte check trivially.
        const auto block = tesm::SilenceBlock::Allocate(header);
        Check(block.has_value() && block->Size() == header.nAvgBytesPerSec, "block size");
        // 8-bit samples are unsigned with their midpoint at 0x80; any other width, odd ones
        // included, is expected to be filled with zeros.
        const std::uint8_t silence = header.wBitsPerSample == 8 ? 0x80 : 0x00;
        Check(std::all_of(block->Bytes().begin(), block->Bytes().end(),
                          [silence](std::uint8_t b) { return b == silence; }),
              "block bytes");
    }
    return 0;
}
