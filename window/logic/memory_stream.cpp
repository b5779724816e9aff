#include "memory_stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tesm {
namespace {

// Has the system back the whole pages of the room with memory now, in one
// call instead of one page fault per page while the file is assembled.
// False only when the memory is not there; a system without the call
// leaves the pages to be backed as they are first written.
bool Commit(std::uint8_t* bytes, std::size_t size) {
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

}  // namespace

std::optional<MemoryStream> MemoryStream::Create(std::size_t capacity,
                                                 const ByteAllocator& allocate) {
    std::unique_ptr<std::uint8_t[]> bytes = allocate(capacity);
    if (!bytes || !Commit(bytes.get(), capacity)) {
        return std::nullopt;
    }
    return MemoryStream(std::move(bytes), capacity);
}

bool MemoryStream::Write(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > capacity_ - size_) {
        return false;
    }
    if (!bytes.empty()) {
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    }
    size_ += bytes.size();
    return true;
}

}  // namespace tesm
