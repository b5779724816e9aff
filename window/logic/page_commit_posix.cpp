#include "page_commit.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace tesm {

// A system without the call leaves the pages to be backed as they are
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
    return ::madvise(firstPage, end - begin, MADV_POPULATE_WRITE) == 0 || errno != ENOMEM;
}

}  // namespace tesm
