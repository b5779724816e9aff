#include "memory_stream.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "memory_budget.h"

namespace tesm {
namespace {

// Rooms whose every byte holds `fill`, as room the heap hands out after
// another use.
ByteAllocator FilledRooms(std::uint8_t fill) {
    return [fill](std::size_t size) {
        std::unique_ptr<std::uint8_t[]> bytes = AllocateBytes(size);
        std::fill_n(bytes.get(), size, fill);
        return bytes;
    };
}

TEST(MemoryStreamTest, HoldsWhatIsWrittenUpToItsRoom) {
    std::vector<std::size_t> requested;
    auto stream = MemoryStream::Create(5, {.allocate = [&](std::size_t size) {
                                               requested.push_back(size);
                                               return AllocateBytes(size);
                                           }});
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
        MemoryStream::Create(1000, {.allocate = [](std::size_t) { return std::unique_ptr<std::uint8_t[]>(); }});
    EXPECT_FALSE(stream.has_value());
}

// The budget holds the stream and what its user takes beside it, however
// much that is: nothing is allocated when it cannot.
TEST(MemoryStreamTest, NothingWhenTheBudgetCannotAlsoHoldWhatIsNeededBeside) {
    if (!MemoryBudget()) {
        GTEST_SKIP() << "the system gives no memory budget";
    }
    int allocations = 0;
    const auto stream = MemoryStream::Create(5,
                                             {.allocate =
                                                  [&](std::size_t size) {
                                                      ++allocations;
                                                      return AllocateBytes(size);
                                                  }},
                                             std::numeric_limits<std::size_t>::max());
    EXPECT_FALSE(stream.has_value());
    EXPECT_EQ(allocations, 0);
}

// The stream and what is needed beside it fit the budget together or no
// allocation is made, up to the last byte and however large either is.
TEST(MemoryStreamTest, TheBudgetHoldsTheRoomAndWhatIsNeededBeside) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t capacity;
        std::size_t alsoNeeded;
        bool made;
    };
    for (const Case c : {Case{1000, 0, true}, Case{999, 1, true}, Case{0, 1000, true},
                         Case{1001, 0, false}, Case{1000, 1, false}, Case{0, 1001, false},
                         Case{1, kMax, false}, Case{kMax, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.capacity) + " beside " + std::to_string(c.alsoNeeded));
        int allocations = 0;
        const auto stream = MemoryStream::Create(
            c.capacity,
            {.allocate =
                 [&](std::size_t size) {
                     ++allocations;
                     return AllocateBytes(size);
                 },
             .budget = [] { return std::optional<std::uint64_t>(1000); }},
            c.alsoNeeded);
        EXPECT_EQ(stream.has_value(), c.made);
        EXPECT_EQ(allocations, c.made ? 1 : 0);
    }
}

// What the commit leaves decides: no stream when it failed; zeros appended
// are copied into a room backed as it was, and not into one the system
// zeroed (the room's old bytes show where the copy was left out).
TEST(MemoryStreamTest, TheCommitDecidesWhetherZerosAreCopied) {
    struct Case {
        Commit commit;
        bool made;
        std::uint8_t afterZerosWritten;
    };
    for (const Case c : {Case{Commit::kFailed, false, 0}, Case{Commit::kBacked, true, 0},
                         Case{Commit::kProvidedZeros, true, 0xAA}}) {
        SCOPED_TRACE(static_cast<int>(c.commit));
        auto stream =
            MemoryStream::Create(4, {.allocate = FilledRooms(0xAA),
                                     .commit = [&](std::uint8_t*, std::size_t) { return c.commit; }});
        ASSERT_EQ(stream.has_value(), c.made);
        if (stream) {
            const std::array<std::uint8_t, 4> zeros{};
            ASSERT_TRUE(stream->Write(zeros));
            EXPECT_EQ(std::vector<std::uint8_t>(stream->Bytes().begin(), stream->Bytes().end()),
                      std::vector<std::uint8_t>(4, c.afterZerosWritten));
        }
    }
}

// Whether the system backs every whole page of the bytes with memory now.
bool WholePagesResident(const std::uint8_t* bytes, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const std::size_t skip = (page - address % page) % page;
    const std::size_t length = (size - skip) / page * page;
    std::vector<unsigned char> resident(length / page);
    if (::mincore(const_cast<std::uint8_t*>(bytes + skip), length, resident.data()) != 0) {
        ADD_FAILURE() << "mincore: " << errno;
        return false;
    }
    return std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
}

// Whether the system can back a range in one call (Linux 5.14 and later).
bool CommitCallAvailable() {
    std::vector<std::uint8_t> probe(2 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(probe.data());
    std::uint8_t* const firstPage = probe.data() + (page - address % page) % page;
    return ::madvise(firstPage, page, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
}

// The whole room is backed when the stream is made, before a byte is written,
// so that a file too large for the memory fails then and not halfway through;
// also where the process may not have huge pages.
TEST(MemoryStreamTest, ItsRoomIsBackedWhenItIsMade) {
    if (!CommitCallAvailable()) {
        GTEST_SKIP() << "this system backs pages only as they are first written";
    }
    // Larger than any block the heap hands out from memory it already holds.
    constexpr std::size_t kRoom = (std::size_t{64} << 20) + 44;
    for (const bool hugePagesDisabled : {false, true}) {
        SCOPED_TRACE(hugePagesDisabled ? "huge pages disabled" : "huge pages as the system has them");
        if (::prctl(PR_SET_THP_DISABLE, hugePagesDisabled ? 1 : 0, 0, 0, 0) != 0) {
            // (qemu-user, for one, passes no such prctl on.)
            ASSERT_EQ(errno, EINVAL) << "prctl(PR_SET_THP_DISABLE)";
            GTEST_SKIP() << "this system lets no process choose whether it has huge pages";
        }
        const std::uint8_t* room = nullptr;
        auto stream = MemoryStream::Create(kRoom, {.allocate = [&](std::size_t size) {
                                               std::unique_ptr<std::uint8_t[]> bytes = AllocateBytes(size);
                                               room = bytes.get();
                                               return bytes;
                                           }});
        ASSERT_TRUE(stream.has_value());
        EXPECT_TRUE(WholePagesResident(room, kRoom));
        const std::vector<std::uint8_t> block(kRoom / 4, 0x80);
        EXPECT_TRUE(stream->Write(block));
        EXPECT_EQ(stream->Size(), block.size());
        EXPECT_TRUE(std::all_of(stream->Bytes().begin(), stream->Bytes().end(),
                                [](std::uint8_t b) { return b == 0x80; }));
    }
    EXPECT_EQ(::prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0), 0);
}

// A header, then blocks of silence, into room the heap hands out with old
// bytes in it: the stream holds exactly what was appended, for silence of
// zero bytes (16-bit) and of 0x80 (8-bit) alike.
TEST(MemoryStreamTest, HoldsSilenceExactlyInRoomThatHeldOtherBytes) {
    constexpr std::size_t kHeader = 44;
    constexpr std::size_t kBlock = 176400;  // one second, 44100 Hz 16-bit stereo
    constexpr std::size_t kBlocks = 12;
    constexpr std::size_t kRoom = kHeader + kBlocks * kBlock;
    const std::vector<std::uint8_t> header(kHeader, 'R');
    for (const std::uint8_t silence : {std::uint8_t{0}, std::uint8_t{0x80}}) {
        SCOPED_TRACE(static_cast<int>(silence));
        auto stream = MemoryStream::Create(kRoom, {.allocate = FilledRooms(0xAA)});
        ASSERT_TRUE(stream.has_value());
        ASSERT_TRUE(stream->Write(header));
        const std::vector<std::uint8_t> block(kBlock, silence);
        for (std::size_t i = 0; i < kBlocks; ++i) {
            ASSERT_TRUE(stream->Write(block));
        }
        std::vector<std::uint8_t> expected(kRoom, silence);
        std::copy(header.begin(), header.end(), expected.begin());
        EXPECT_TRUE(std::equal(stream->Bytes().begin(), stream->Bytes().end(), expected.begin(),
                               expected.end()));
    }
}

}  // namespace
}  // namespace tesm
