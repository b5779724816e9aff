#include "page_commit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <latch>
#include <system_error>
#include <thread>
#include <vector>

namespace tesm {
namespace {

// A large block's pages are backed by several threads together, each
// taking the next piece until none is left. Clearing pages is the kernel's
// work on the core that asks, and on a virtual machine some pieces come far
// slower than others (memory the host must first give back): small shared
// pieces keep every thread busy to the end.
//
// A piece is one huge page (2 MiB where pages are 4 KiB), and pieces end on
// huge pages' boundaries, so that no huge page is shared by two threads.
constexpr std::size_t kPieceBytes = std::size_t{2} << 20;
// The least share of a block worth a thread of its own, and the most
// threads: beyond a few, the memory, not the cores, sets the pace.
constexpr std::size_t kBytesPerThread = std::size_t{16} << 20;
constexpr unsigned kMostThreads = 8;

// Backs the pages of one piece: false when the memory is not there. A
// system without the call backs the pages as they are first written.
bool Populate(std::uint8_t* first, std::size_t size) {
    return ::madvise(first, size, MADV_POPULATE_WRITE) == 0 || errno != ENOMEM;
}

// Backs whole pages, zeroed, on the calling thread and on the threads the
// block is large enough for. The threads start their work together and end
// together: starting one and ending one map and unmap memory (its stack,
// its heap), which would stall the others' backing if it came between.
// A thread the system cannot start leaves its share to the others.
Commit PopulateTogether(std::uint8_t* first, std::size_t size) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = static_cast<unsigned>(
        std::clamp<std::size_t>(size / kBytesPerThread, 1, std::min(cores, kMostThreads)));
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    // Piece k is the block's part of the k-th huge page from the one the
    // block starts in.
    const std::uintptr_t firstHugePage = address / kPieceBytes * kPieceBytes;
    const auto pieceStart = [&](std::size_t piece) -> std::size_t {
        return std::clamp(firstHugePage + piece * kPieceBytes, address, address + size) - address;
    };
    std::atomic<std::size_t> nextPiece{0};
    std::atomic<bool> failed{false};
    std::latch start(1);      // opens once every thread is started
    std::latch end(threads);  // each thread waits there for all
    const auto work = [&] {
        start.wait();
        // No more pieces once one failed: the commit has failed.
        for (std::size_t piece = nextPiece++; pieceStart(piece) < size && !failed;
             piece = nextPiece++) {
            const std::size_t from = pieceStart(piece);
            if (!Populate(first + from, pieceStart(piece + 1) - from)) {
                failed = true;
            }
        }
        end.arrive_and_wait();
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                end.count_down();  // its share is left to the others
            }
        }
        start.count_down();
        work();
    }  // every thread joined
    return failed ? Commit::kFailed : Commit::kProvidedZeros;
}

}  // namespace

// The whole pages are first handed back to the system, which backs them
// anew with zeroed pages: a block the heap had used before loses what it
// held, and one it never touched has nothing to hand back. The bytes before
// the first whole page and after the last are zeroed here.
//
// Huge pages next, where the system has them: backing the block with pages
// of 2 MiB instead of 4 KiB makes committing it several times cheaper (fewer
// pages to fault in and map, fewer to free). The advice is only a wish: a
// system without transparent huge pages, or with them off, refuses or ignores
// it, and the commit below then backs the block with small pages all the same.
Commit CommitPages(std::uint8_t* bytes, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const auto begin = (address + page - 1) / page * page;
    const auto end = (address + size) / page * page;
    if (end <= begin) {
        std::memset(bytes, 0, size);
        return Commit::kProvidedZeros;
    }
    // The first whole page as an offset from the pointer, not a pointer made
    // from a number.
    std::uint8_t* const firstPage = bytes + (begin - address);
    const std::size_t wholePages = end - begin;
    std::memset(bytes, 0, begin - address);
    std::memset(firstPage + wholePages, 0, address + size - end);
    if (::madvise(firstPage, wholePages, MADV_DONTNEED) != 0) {
        std::memset(firstPage, 0, wholePages);  // locked pages stay: zeroed in place
    }
    (void)::madvise(firstPage, wholePages, MADV_HUGEPAGE);
    return PopulateTogether(firstPage, wholePages);
}

}  // namespace tesm
