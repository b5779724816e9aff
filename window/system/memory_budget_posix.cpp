#include "memory_budget.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "memory_budget_posix.h"

namespace tesm {
namespace {

namespace fs = std::filesystem;

using Bytes = std::optional<std::uint64_t>;

constexpr std::uint64_t kKiB = 1024;

// The smaller of two figures, either of which may be missing.
Bytes Least(Bytes a, Bytes b) {
    if (!a || !b) {
        return a ? a : b;
    }
    return std::min(*a, *b);
}

// The value of the line "Name value" (memory.stat) or "Name: value kB"
// (meminfo), in bytes.
Bytes Field(const fs::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        std::uint64_t value = 0;
        if (words >> key >> value) {
            if (!key.empty() && key.back() == ':') {
                key.pop_back();
            }
            if (key == name) {
                std::string unit;
                const bool inKiB = (words >> unit) && unit == "kB";
                return inKiB ? value * kKiB : value;
            }
        }
    }
    return std::nullopt;
}

// The number a cgroup file holds alone, or nothing ("max": no limit).
Bytes Number(const fs::path& file) {
    std::ifstream in(file);
    std::uint64_t value = 0;
    const bool read = static_cast<bool>(in >> value);
    return read ? Bytes(value) : std::nullopt;
}

// The files of one kind of memory cgroup.
struct CgroupFiles {
    const char* limit;
    const char* usage;
    const char* droppableCache;  // its field in memory.stat
};
constexpr CgroupFiles kVersion2 = {"memory.max", "memory.current", "inactive_file"};
constexpr CgroupFiles kVersion1 = {"memory.limit_in_bytes", "memory.usage_in_bytes",
                                   "total_inactive_file"};

// The room one cgroup leaves: its limit less its usage, nothing without a limit.
Bytes CgroupRoom(const fs::path& folder, const CgroupFiles& files) {
    const Bytes limit = Number(folder / files.limit);
    const Bytes usage = Number(folder / files.usage);
    if (!limit || !usage) {
        return std::nullopt;
    }
    const std::uint64_t cache = Field(folder / "memory.stat", files.droppableCache).value_or(0);
    const std::uint64_t used = *usage - std::min(*usage, cache);
    return *limit - std::min(*limit, used);
}

// The least room of the cgroup `group` (as /proc/self/cgroup names it) and
// of every cgroup above it, each a folder under `mount`.
Bytes RoomUpFrom(const fs::path& mount, fs::path group, const CgroupFiles& files) {
    Bytes least;
    for (;;) {
        least = Least(least, CgroupRoom(mount / group.relative_path(), files));
        if (group == group.parent_path() || group.empty()) {
            return least;
        }
        group = group.parent_path();
    }
}

// The room of this program's memory cgroups, from the lines
// "id:controllers:path" of proc/self/cgroup: "0::path" for version 2, a
// list with "memory" for version 1.
Bytes CgroupsRoom(const fs::path& root) {
    std::ifstream in(root / "proc/self/cgroup");
    std::string line;
    Bytes least;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const fs::path group = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers == ",,") {
            least = Least(least, RoomUpFrom(root / "sys/fs/cgroup", group, kVersion2));
        } else if (controllers.find(",memory,") != std::string::npos) {
            least = Least(least, RoomUpFrom(root / "sys/fs/cgroup/memory", group, kVersion1));
        }
    }
    return least;
}

// What memory and swap can still take without ending a program.
Bytes SystemRoom(const fs::path& root) {
    const fs::path meminfo = root / "proc/meminfo";
    const Bytes available = Field(meminfo, "MemAvailable");
    if (!available) {
        return std::nullopt;
    }
    return *available + Field(meminfo, "SwapFree").value_or(0);
}

}  // namespace

Bytes MemoryBudgetUnder(const fs::path& root) {
    return Least(SystemRoom(root), CgroupsRoom(root));
}

Bytes MemoryBudget() {
    return MemoryBudgetUnder("/");
}

}  // namespace tesm
