// The Linux memory budget from files of the test's own in place of /proc
// and /sys/fs/cgroup.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "memory_budget_posix.h"
#include "scratch_folder.h"

namespace tesm {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kKiBInAMiB = 1024;  // meminfo's figures are in KiB

struct FixtureFile {
    const char* path;  // under the root
    std::string content;
};

std::string Meminfo(std::uint64_t availableKiB, std::uint64_t swapFreeKiB) {
    return "MemTotal:       24000000 kB\nMemFree:          100000 kB\nMemAvailable:   " +
           std::to_string(availableKiB) + " kB\nSwapTotal:       8000000 kB\nSwapFree:       " +
           std::to_string(swapFreeKiB) + " kB\n";
}

std::string Number(std::uint64_t bytes) {
    return std::to_string(bytes) + "\n";
}

TEST(MemoryBudgetTest, TheLeastOfTheSystemsRoomAndEachCgroupsRoom) {
    const std::string v2Self = "0::/user.slice/app.scope\n";
    const std::string v1Self = "5:cpu,cpuacct:/\n4:memory:/box/app\n1:name=systemd:/box/app\n0::/\n";
    const std::string noLimit = "9223372036854771712\n";  // version 1's "no limit"
    struct Case {
        const char* name;
        std::vector<FixtureFile> files;
        std::optional<std::uint64_t> budget;
    };
    const Case cases[] = {
        {"memory and swap, no cgroup file",
         {{"proc/meminfo", Meminfo(200 * kKiBInAMiB, 50 * kKiBInAMiB)}},
         250 * kMiB},
        {"version 2, no limit anywhere",
         {{"proc/meminfo", Meminfo(200 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(10 * kMiB)},
          {"sys/fs/cgroup/user.slice/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.current", Number(10 * kMiB)}},
         200 * kMiB},
        {"version 2, its own limit less its usage, dropped cache not counted",
         {{"proc/meminfo", Meminfo(2000 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", Number(500 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(300 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.stat",
           "anon 40000000\nfile 220000000\nactive_file 20971520\ninactive_file " +
               std::to_string(100 * kMiB) + "\n"}},
         300 * kMiB},
        {"version 2, the limit of a cgroup above",
         {{"proc/meminfo", Meminfo(2000 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(100 * kMiB)},
          {"sys/fs/cgroup/user.slice/memory.max", Number(400 * kMiB)},
          {"sys/fs/cgroup/user.slice/memory.current", Number(250 * kMiB)}},
         150 * kMiB},
        {"version 2, usage past the limit",
         {{"proc/meminfo", Meminfo(2000 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", Number(100 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(120 * kMiB)}},
         0},
        {"version 2, the system has less than the cgroup allows",
         {{"proc/meminfo", Meminfo(100 * kKiBInAMiB, 20 * kKiBInAMiB)},
          {"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", Number(500 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(10 * kMiB)}},
         120 * kMiB},
        {"version 1, the limit less the usage and the dropped cache",
         {{"proc/meminfo", Meminfo(2000 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v1Self},
          {"sys/fs/cgroup/memory/box/app/memory.limit_in_bytes", Number(800 * kMiB)},
          {"sys/fs/cgroup/memory/box/app/memory.usage_in_bytes", Number(600 * kMiB)},
          {"sys/fs/cgroup/memory/box/app/memory.stat",
           "inactive_file 1048576\ntotal_inactive_file " + std::to_string(200 * kMiB) + "\n"},
          {"sys/fs/cgroup/memory/box/memory.limit_in_bytes", noLimit},
          {"sys/fs/cgroup/memory/box/memory.usage_in_bytes", Number(900 * kMiB)},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", noLimit},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", Number(9000 * kMiB)}},
         400 * kMiB},
        {"version 1, no limit",
         {{"proc/meminfo", Meminfo(300 * kKiBInAMiB, 0)},
          {"proc/self/cgroup", v1Self},
          {"sys/fs/cgroup/memory/box/app/memory.limit_in_bytes", noLimit},
          {"sys/fs/cgroup/memory/box/app/memory.usage_in_bytes", Number(600 * kMiB)}},
         300 * kMiB},
        {"no meminfo, a cgroup's limit",
         {{"proc/self/cgroup", v2Self},
          {"sys/fs/cgroup/user.slice/app.scope/memory.max", Number(64 * kMiB)},
          {"sys/fs/cgroup/user.slice/app.scope/memory.current", Number(4 * kMiB)}},
         60 * kMiB},
        {"nothing to read", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchFolder root;
        for (const FixtureFile& file : c.files) {
            fs::create_directories((root / file.path).parent_path());
            std::ofstream(root / file.path) << file.content;
        }
        EXPECT_EQ(MemoryBudgetUnder(root.path()), c.budget);
    }
}

}  // namespace
}  // namespace tesm
