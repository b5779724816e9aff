#include "memory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tesm {
namespace {

TEST(MemoryStreamTest, HoldsWhatIsWrittenUpToItsRoom) {
    std::vector<std::size_t> requested;
    auto stream = MemoryStream::Create(5, [&](std::size_t size) {
        requested.push_back(size);
        return AllocateBytes(size);
    });
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(requested, std::vector<std::size_t>{5});  // the room, once
    const std::array<std::uint8_t, 3> abc = {'a', 'b', 'c'};
    EXPECT_TRUE(stream->Write(abc));
    EXPECT_FALSE(stream->Write(abc));  // 3 more do not fit in 2
    EXPECT_EQ(stream->Size(), 3u);
    EXPECT_TRUE(stream->Write(std::span(abc).first(2)));
    EXPECT_FALSE(stream->Write(std::span(abc).first(1)));
    const std::vector<std::uint8_t> expected = {'a', 'b', 'c', 'a', 'b'};
    EXPECT_EQ(std::vector<std::uint8_t>(stream->Bytes().begin(), stream->Bytes().end()), expected);
}

TEST(MemoryStreamTest, NothingWhenTheRoomCannotBeHad) {
    const auto stream =
        MemoryStream::Create(1000, [](std::size_t) { return std::unique_ptr<std::uint8_t[]>(); });
    EXPECT_FALSE(stream.has_value());
}

}  // namespace
}  // namespace tesm
