// The Linux memory budget read from the files of the system's own folders,
// for the tests to give files of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tesm {

// MemoryBudget with `root` as the folder that holds proc/ and sys/: the
// least of MemAvailable and SwapFree together (proc/meminfo) and the room
// left in each memory cgroup from this program's own up to the top (v2
// memory.max less memory.current; v1 memory.limit_in_bytes less
// memory.usage_in_bytes under sys/fs/cgroup/memory). A cgroup's page cache
// that the kernel drops before it ends a program (inactive_file) does not
// count as used. Nothing when none of them is there.
[[nodiscard]] std::optional<std::uint64_t> MemoryBudgetUnder(const std::filesystem::path& root);

}  // namespace tesm
