#include "page_commit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tesm {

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
// A system without the commit call leaves the pages to be backed as they are
// first written.
Commit CommitPages(std::uint8_t* bytes, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const auto begin = (address + page - 1) / page * page;
    const auto end = (address + size) / page * page;
    if (end <= begin) {
        std::memset(bytes, 0, size);
        return Commit::kZeroed;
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
    return ::madvise(firstPage, wholePages, MADV_POPULATE_WRITE) == 0 || errno != ENOMEM
               ? Commit::kZeroed
               : Commit::kFailed;
}

}  // namespace tesm
