/*
 * Asks the Linux kernel for a file's extent map with a single FIEMAP request and adds up the
 * lengths of the extents flagged as unwritten.
 */
#include "file_extents.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

namespace tesm::test {

std::optional<std::uint64_t> UnwrittenBytes(const std::filesystem::path& file) {
    constexpr std::uint32_t kMostExtents = 512;
    // The map's head and its extents, in words aligned for both.
    std::vector<std::uint64_t> words((sizeof(fiemap) + kMostExtents * sizeof(fiemap_extent)) /
                                     sizeof(std::uint64_t));
    // The vector's elements start at zero, so fm_start is 0 and the mapping begins at the start of
    // the file.
    auto* map = reinterpret_cast<fiemap*>(words.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;  // extents still in the page cache reported too
    map->fm_extent_count = kMostExtents;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // The request is made only on an opened file, and the descriptor is closed before either
    // outcome returns.
    const bool mapped = fd >= 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    if (fd >= 0) {
        (void)::close(fd);
    }
    if (!mapped) {
        return std::nullopt;
    }
    std::uint64_t unwritten = 0;
    for (std::uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
        if ((map->fm_extents[i].fe_flags & FIEMAP_EXTENT_UNWRITTEN) != 0) {
            unwritten += map->fm_extents[i].fe_length;
        }
    }
    return unwritten;
}

}  // namespace tesm::test
