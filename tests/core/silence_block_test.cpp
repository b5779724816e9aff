/*
 * Builds headers for four formats, allocates a SilenceBlock from each and checks its length and
 * every byte of it. The length must be block align times rate, such as 4 x 44100 = 176,400 bytes.
 */
#include "silence_block.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tesm {
namespace {

TEST(SilenceBlockTest, HoldsOneSecondOfTheSilenceByte) {
    struct Case {
        std::uint16_t bits;
        std::uint16_t blockAlign;
        std::uint32_t rate;
        std::uint8_t silence;
    };
    for (const Case c : {Case{8, 1, 11025, 0x80}, Case{8, 2, 8000, 0x80},
                         Case{16, 2, 8000, 0x00}, Case{16, 4, 44100, 0x00}}) {
        WaveHeader header;
        header.wBitsPerSample = c.bits;
        header.nBlockAlign = c.blockAlign;
        header.nSamplesPerSec = c.rate;
        // Brings the size fields into line with the format set above before the block is allocated
        // from the header.
        header.DeriveSizes(1);
        const auto block = SilenceBlock::Allocate(header);
        // Stops here on an empty result, which the lines below would otherwise dereference.
        ASSERT_TRUE(block.has_value());
        ASSERT_EQ(block->Size(), std::size_t{c.blockAlign} * c.rate);
        EXPECT_TRUE(std::all_of(block->Bytes().begin(), block->Bytes().end(),
                                [&](std::uint8_t b) { return b == c.silence; }))
            << c.bits << "-bit";
    }
}

}  // namespace
}  // namespace tesm
