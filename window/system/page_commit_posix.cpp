#include "page_commit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace tesm {

// Huge pages first, where the system has them: backing the block with pages
// of 2 MiB instead of 4 KiB makes committing it several times cheaper (fewer
// pages to fault in and map, fewer to free). The advice is only a wish: a
// system without transparent huge pages, or with them off, refuses or ignores
// it, and the commit below then backs the block with small pages all the same.
// A system without the commit call leaves the pages to be backed as they are
// first written.
bool CommitPages(std::uint8_t* bytes, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
    const auto begin = (address + page - 1) / page * page;
    const auto end = (address + size) / page * page;
    if (end <= begin) {
        return true;
    }
    // The first whole page as an offset from the pointer, not a pointer made
    // from a number.
    std::uint8_t* const firstPage = bytes + (begin - address);
    (void)::madvise(firstPage, end - begin, MADV_HUGEPAGE);
    return ::madvise(firstPage, end - begin, MADV_POPULATE_WRITE) == 0 || errno != ENOMEM;
}

}  // namespace tesm
