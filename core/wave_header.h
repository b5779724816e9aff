// The 44-byte RIFF/WAVE PCM header that both makers write, and the sizes
// derived from the format and the length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tesm {

inline constexpr std::size_t kWaveHeaderBytes = 44;
inline constexpr std::uint64_t kLargestFileBytes = 0xFFFFFFFFu;
// The RIFF tag and riffSize itself: the bytes of the file that riffSize
// does not count.
inline constexpr std::uint32_t kRiffPreambleBytes = 8;
// What riffSize counts besides the data: the rest of the header (36).
inline constexpr std::uint32_t kRiffSizeBeyondData =
    static_cast<std::uint32_t>(kWaveHeaderBytes) - kRiffPreambleBytes;

// The file made when nothing else is asked for: 60 seconds at 8000 Hz,
// 8-bit mono (one byte a sample).
inline constexpr std::uint32_t kDefaultSeconds = 60;
inline constexpr std::uint32_t kDefaultRate = 8000;
inline constexpr std::uint32_t kDefaultDataBytes = kDefaultRate * kDefaultSeconds;

// nBlockAlign: the bytes of one sample frame of all channels.
[[nodiscard]] constexpr std::uint16_t BlockAlign(std::uint16_t channels,
                                                 std::uint16_t bitsPerSample) {
    return static_cast<std::uint16_t>(channels * bitsPerSample / 8);
}

#pragma pack(push, 1)
struct WaveHeader {
    char riffTag[4] = {'R', 'I', 'F', 'F'};
    std::uint32_t riffSize = kDefaultDataBytes + kRiffSizeBeyondData;  // the chunk after this field
    char waveTag[4] = {'W', 'A', 'V', 'E'};
    char fmtTag[4] = {'f', 'm', 't', ' '};
    std::uint32_t fmtSize = 16;       // PCM format chunk is always 16 bytes
    std::uint16_t wFormatTag = 1;     // 1 = uncompressed PCM
    std::uint16_t nChannels = 1;
    std::uint32_t nSamplesPerSec = kDefaultRate;
    std::uint32_t nAvgBytesPerSec = kDefaultRate;
    std::uint16_t nBlockAlign = 1;
    std::uint16_t wBitsPerSample = 8;
    char dataTag[4] = {'d', 'a', 't', 'a'};
    std::uint32_t dataSize = kDefaultDataBytes;

    // Sets nAvgBytesPerSec, dataSize and riffSize, in that order, in unsigned
    // 32-bit arithmetic (so they wrap where the exact values do not fit).
    void DeriveSizes(std::uint32_t seconds);

    // True when nBlockAlign * nSamplesPerSec and the file of `seconds` blocks,
    // computed exactly, fit the 32-bit size fields, so that DeriveSizes
    // describes the file truthfully.
    [[nodiscard]] bool SizesFit(std::uint32_t seconds) const;

    // The size of the whole file that riffSize describes.
    [[nodiscard]] std::uint64_t FileBytes() const {
        return std::uint64_t{riffSize} + kRiffPreambleBytes;
    }

    // 128 (the midpoint of unsigned 8-bit samples) for 8-bit, else 0.
    [[nodiscard]] std::uint8_t SilenceByte() const;

    // The header's bytes in file order, little-endian.
    [[nodiscard]] std::array<std::uint8_t, kWaveHeaderBytes> Image() const;
};
#pragma pack(pop)

static_assert(sizeof(WaveHeader) == kWaveHeaderBytes);
static_assert(offsetof(WaveHeader, riffTag) == 0);
static_assert(offsetof(WaveHeader, riffSize) == 4);
static_assert(offsetof(WaveHeader, waveTag) == 8);
static_assert(offsetof(WaveHeader, fmtTag) == 12);
static_assert(offsetof(WaveHeader, fmtSize) == 16);
static_assert(offsetof(WaveHeader, wFormatTag) == 20);
static_assert(offsetof(WaveHeader, nChannels) == 22);
static_assert(offsetof(WaveHeader, nSamplesPerSec) == 24);
static_assert(offsetof(WaveHeader, nAvgBytesPerSec) == 28);
static_assert(offsetof(WaveHeader, nBlockAlign) == 32);
static_assert(offsetof(WaveHeader, wBitsPerSample) == 34);
static_assert(offsetof(WaveHeader, dataTag) == 36);
static_assert(offsetof(WaveHeader, dataSize) == 40);

}  // namespace tesm
