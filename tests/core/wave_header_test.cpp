/*
 * Checks WaveHeader without writing a file: its 44-byte image, the sizes it derives from block
 * align, rate and seconds, the silence byte, and the test of whether those sizes fit 32 bits. The
 * tests set the format fields by hand, call DeriveSizes where the derived ones matter, and compare
 * with numbers worked out beforehand. Both wrapping and the exact limit are covered.
 */
#include "wave_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tesm {
namespace {

// Takes int so that character literals and hex values can stand in one list; each is narrowed to a
// byte, so values must lie in 0 to 255.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    return {values.begin(), values.end()};
}

std::vector<std::uint8_t> ImageOf(const WaveHeader& header) {
    const auto image = header.Image();
    return {image.begin(), image.end()};
}

TEST(WaveHeaderTest, DefaultHeaderSerialisesToTheDocumentedBytes) {
    const auto expected = Bytes({
        'R', 'I', 'F', 'F', 0x24, 0x53, 0x07, 0x00,  // 480036
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x40, 0x1F, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00,  // 8000, 8000
        0x01, 0x00, 0x08, 0x00, 'd', 'a', 't', 'a',
        0x00, 0x53, 0x07, 0x00,  // 480000
    });
    // A new header already holds the sizes for 60 seconds, so deriving them for 60 must change
    // nothing.
    WaveHeader header;
    EXPECT_EQ(ImageOf(header), expected);
    header.DeriveSizes(60);
    EXPECT_EQ(ImageOf(header), expected);
}

TEST(WaveHeaderTest, ImageIsLittleEndianInFileOrder) {
    WaveHeader header;
    header.nChannels = 2;
    header.nSamplesPerSec = 44100;
    header.nBlockAlign = 4;
    header.wBitsPerSample = 16;
    // 4 x 44100 = 176,400 bytes a second, times 60 = 10,584,000 data bytes; the RIFF size is 36
    // more.
    header.DeriveSizes(60);
    const auto expected = Bytes({
        'R', 'I', 'F', 'F', 0xE4, 0x7F, 0xA1, 0x00,  // 10584036
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,
        0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00,  // 44100, 176400
        0x04, 0x00, 0x10, 0x00, 'd', 'a', 't', 'a',
        0xC0, 0x7F, 0xA1, 0x00,  // 10584000
    });
    EXPECT_EQ(ImageOf(header), expected);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct FormatCase {
    const char* name;
    std::uint16_t channels;
    std::uint16_t bits;
    std::uint32_t rate;
    std::uint32_t seconds;
    std::uint32_t avgBytesPerSec;
    std::uint32_t fileBytes;
    std::uint8_t silence;
};

class WaveFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(WaveFormatTest, DerivesSizesAndSilenceByte) {
    const FormatCase& c = GetParam();
    WaveHeader header;
    header.nChannels = c.channels;
    header.wBitsPerSample = c.bits;
    header.nBlockAlign = BlockAlign(c.channels, c.bits);
    header.nSamplesPerSec = c.rate;
    header.DeriveSizes(c.seconds);
    EXPECT_EQ(header.nAvgBytesPerSec, c.avgBytesPerSec);
    EXPECT_EQ(header.dataSize, c.avgBytesPerSec * c.seconds);
    // The RIFF size leaves out the first 8 bytes of the file, the data size all 44 of the header;
    // both must lead to the same file length.
    EXPECT_EQ(header.riffSize + 8, c.fileBytes);
    EXPECT_EQ(header.dataSize + 44, c.fileBytes);
    EXPECT_EQ(header.SilenceByte(), c.silence);
    EXPECT_TRUE(header.SizesFit(c.seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveFormatTest,
    testing::Values(FormatCase{"Mono8", 1, 8, 8000, 60, 8000, 480044, 128},
                    FormatCase{"Stereo8", 2, 8, 8000, 60, 16000, 960044, 128},
                    FormatCase{"Mono16", 1, 16, 22050, 10, 44100, 441044, 0},
                    FormatCase{"Stereo16", 2, 16, 44100, 60, 176400, 10584044, 0},
                    // Odd data size: no pad byte is counted.
                    FormatCase{"OddMono8", 1, 8, 11025, 1, 11025, 11069, 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveHeaderTest, DeriveSizesTouchesOnlyItsThreeFields) {
    WaveHeader header;
    header.nChannels = 2;  // deliberately out of step with nBlockAlign
    header.wBitsPerSample = 16;
    // Block align alone must count: 3 x 1000 gives 3000 bytes a second, where channels and bits
    // would give 4000.
    header.nBlockAlign = 3;
    header.nSamplesPerSec = 1000;
    WaveHeader expected = header;
    header.DeriveSizes(7);
    expected.nAvgBytesPerSec = 3000;
    expected.dataSize = 21000;
    expected.riffSize = 21036;
    // Comparing the whole object catches a change to any field. The second call shows that the
    // sizes are computed afresh, not added up.
    EXPECT_EQ(std::memcmp(&header, &expected, sizeof header), 0);
    header.DeriveSizes(7);
    EXPECT_EQ(std::memcmp(&header, &expected, sizeof header), 0);
}

TEST(WaveHeaderTest, DeriveSizesWrapsModulo32Bits) {
    WaveHeader header;
    header.nBlockAlign = 4;
    header.nSamplesPerSec = 48000;
    header.DeriveSizes(22370);  // 4,295,040,000 data bytes
    // 4,295,040,000 - 4,294,967,296 leaves 72,704 data bytes; with the 44 of the header that is
    // 72,748.
    EXPECT_EQ(header.dataSize, 4295040000ull - (1ull << 32));
    EXPECT_EQ(header.riffSize + 8, 72748u);

    header.nSamplesPerSec = 0x80000000u;  // bytes per second itself wraps to 0
    header.DeriveSizes(1);
    EXPECT_EQ(header.nAvgBytesPerSec, 0u);
    EXPECT_EQ(header.riffSize, 36u);
}

struct LimitCase {
    std::uint16_t blockAlign;
    std::uint32_t rate;
    std::uint32_t seconds;
    bool fits;
};

// The limit applies to data plus 44 header bytes: 4,294,967,251 + 44 is 2^32 - 1, the last length
// that fits. Bytes a second must fit by themselves even for 0 seconds, hence the refusal of 4 x
// 1,073,741,824 = 2^32. The last case needs a product wider than 32 bits: wrapped, it would be
// 2^32 - 8000 and seem to fit.
TEST(WaveHeaderTest, SizesFitExactlyUpTo32Bits) {
    const LimitCase cases[] = {
        {4, 48000, 22369, true},          // 4,294,848,044 bytes
        {4, 48000, 22370, false},
        {1, 8000, 536870, true},          // 4,294,960,044 bytes
        {1, 8000, 536871, false},
        {1, 4294967251u, 1, true},        // the largest possible data size
        {1, 4294967252u, 1, false},
        {4, 1073741824u, 0, false},       // bytes per second alone overflow
        {1, 4294967295u, 0, true},        // no data: the limit itself is allowed
        {2, 2147483647u, 0, true},
        {1, 8000, 0xFFFFFFFFu, false},
    };
    for (const LimitCase& c : cases) {
        WaveHeader header;
        // DeriveSizes is not called, so the answer has to come from these two fields and the
        // seconds, not from stored sizes.
        header.nBlockAlign = c.blockAlign;
        header.nSamplesPerSec = c.rate;
        EXPECT_EQ(header.SizesFit(c.seconds), c.fits)
            << c.blockAlign << " x " << c.rate << " x " << c.seconds;
    }
}

}  // namespace
}  // namespace tesm
