/*
 * Computes the size fields from format and length, and serialises the header field by field.
 * SizesFit has to be asked before DeriveSizes, whose 32-bit results can wrap; Image writes
 * whatever the fields then hold.
 */
#include "wave_header.h"

#include <cstring>

namespace tesm {

void WaveHeader::DeriveSizes(std::uint32_t seconds) {
    // For 60 seconds at 8000 Hz with 1-byte frames: 8000, then 480000, then 480036.
    nAvgBytesPerSec = std::uint32_t{nBlockAlign} * nSamplesPerSec;
    dataSize = nAvgBytesPerSec * seconds;
    riffSize = dataSize + kRiffSizeBeyondData;
}

bool WaveHeader::SizesFit(std::uint32_t seconds) const {
    const std::uint64_t bytesPerSecond = std::uint64_t{nBlockAlign} * nSamplesPerSec;
    // Declines a byte rate that nAvgBytesPerSec cannot hold even for 0 seconds, where the total
    // below would fit.
    if (bytesPerSecond > kLargestFileBytes) {
        return false;
    }
    // Both factors are below 2^32, so the product cannot overflow 64 bits.
    return bytesPerSecond * seconds + kWaveHeaderBytes <= kLargestFileBytes;
}

std::uint8_t WaveHeader::SilenceByte() const {
    return wBitsPerSample == 8 ? 128 : 0;
}

namespace {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* out) : out_(out) {}

    void Tag(const char (&tag)[4]) {
        std::memcpy(out_, tag, 4);
        out_ += 4;
    }
    void U16(std::uint16_t value) {
        *out_++ = static_cast<std::uint8_t>(value);
        *out_++ = static_cast<std::uint8_t>(value >> 8);
    }
    void U32(std::uint32_t value) {
        // Low half first: 480036 is 0x00075324 and comes out as 24 53 07 00.
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }

private:
    std::uint8_t* out_;
};

}  // namespace

std::array<std::uint8_t, kWaveHeaderBytes> WaveHeader::Image() const {
    std::array<std::uint8_t, kWaveHeaderBytes> image{};
    LittleEndianWriter out(image.data());
    // The calls keep WaveHeader's field order and fill exactly 44 bytes: four tags, five U32 and
    // four U16.
    out.Tag(riffTag);
    out.U32(riffSize);
    out.Tag(waveTag);
    out.Tag(fmtTag);
    out.U32(fmtSize);
    out.U16(wFormatTag);
    out.U16(nChannels);
    out.U32(nSamplesPerSec);
    out.U32(nAvgBytesPerSec);
    out.U16(nBlockAlign);
    out.U16(wBitsPerSample);
    out.Tag(dataTag);
    out.U32(dataSize);
    return image;
}

}  // namespace tesm
