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
// A case writes its figures in MiB and scales them here: 200 * 1024 gives 204800 kB, which is 200
// MiB, comparable with a budget of 200 * kMiB bytes.
constexpr std::uint64_t kKiBInAMiB = 1024;  // meminfo's figures are in KiB

// Only MemAvailable and SwapFree vary. The other lines are fixed decoys: a budget taken from
// MemFree, 100000 kB or about 98 MiB, matches no expected value in the table.
std::string Meminfo(std::uint64_t availableKiB, std::uint64_t swapFreeKiB) {
    return "MemTotal:       24000000 kB\nMemFree:          100000 kB\nMemAvailable:   " +
           std::to_string(availableKiB) + " kB\nSwapTotal:       8000000 kB\nSwapFree:       " +
           std::to_string(swapFreeKiB) + " kB\n";
}

// Ends with a newline like the "max\n" and no-limit strings, so each limit and usage file holds
// one line.
std::string Number(std::uint64_t bytes) {
    return std::to_string(bytes) + "\n";
}

// One memory cgroup's files, as the kernel writes them.
struct Cgroup {
    // Chooses both the folder and the file names in WriteCgroup, so a case never names the files
    // itself.
    bool version1;
    const char* folder;  // under sys/fs/cgroup/ (version 1: its memory/ folder)
    std::string limit;
    std::string usage;
    std::string stat;  // memory.stat, or empty for none
};

// Creates the parent folders first, because an ofstream makes none. The stream is a temporary that
// closes at the end of its statement, so the content is on file before the budget is read.
void Write(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

void WriteCgroup(const fs::path& root, const Cgroup& group) {
    const fs::path folder = root / (group.version1 ? "sys/fs/cgroup/memory" : "sys/fs/cgroup") / group.folder;
    Write(folder / (group.version1 ? "memory.limit_in_bytes" : "memory.max"), group.limit);
    Write(folder / (group.version1 ? "memory.usage_in_bytes" : "memory.current"), group.usage);
    // With no stat text the file is left out altogether, so such a case also covers a cgroup whose
    // memory.stat is missing.
    if (!group.stat.empty()) {
        Write(folder / "memory.stat", group.stat);
    }
}

TEST(MemoryBudgetTest, TheLeastOfTheSystemsRoomAndEachCgroupsRoom) {
    constexpr bool kV1 = true;
    constexpr bool kV2 = false;
    const std::string v2Self = "0::/user.slice/app.scope\n";
    // The path that counts is on the line whose controller is memory. The cpu line and the 0::
    // line both give the root instead, so taking either would miss the limit set in box/app.
    const std::string v1Self = "5:cpu,cpuacct:/\n4:memory:/box/app\n1:name=systemd:/box/app\n0::/\n";
    // This is 2^63 - 4096, a plain number where version 2 writes "max". Less any usage in the
    // table it is still far above the system's figures, so it never decides the least.
    const std::string v1NoLimit = "9223372036854771712\n";
    // Only inactive_file is given back: 500 - 300 + 100 makes the 300 MiB expected. Adding the 20
    // MiB of active_file as well would make 320.
    const std::string v2Cache = "anon 40000000\nfile 220000000\nactive_file 20971520\ninactive_file " +
                                std::to_string(100 * kMiB) + "\n";
    // The total_ line is the one that counts: 800 - 600 + 200 makes 400 MiB. The plain
    // inactive_file line, 1 MiB, would make 201.
    const std::string v1Cache = "inactive_file 1048576\ntotal_inactive_file " + std::to_string(200 * kMiB) + "\n";
    struct Case {
        const char* name;
        std::string meminfo;  // empty for none
        std::string self;     // proc/self/cgroup, empty for none
        std::vector<Cgroup> groups;
        // Nullopt means that nothing could be read; 0 is a real answer, as when a usage of 120 MiB
        // is past a limit of 100 and the unsigned difference must not wrap.
        std::optional<std::uint64_t> budget;
    };
    const Case cases[] = {
        {"memory and swap, no cgroup file", Meminfo(200 * kKiBInAMiB, 50 * kKiBInAMiB), "", {}, 250 * kMiB},
        {"version 2, no limit anywhere",
         Meminfo(200 * kKiBInAMiB, 0),
         v2Self,
         {{kV2, "user.slice/app.scope", "max\n", Number(10 * kMiB), ""},
          {kV2, "user.slice", "max\n", Number(10 * kMiB), ""}},
         200 * kMiB},
        {"version 2, its own limit less its usage, dropped cache not counted",
         Meminfo(2000 * kKiBInAMiB, 0),
         v2Self,
         {{kV2, "user.slice/app.scope", Number(500 * kMiB), Number(300 * kMiB), v2Cache}},
         300 * kMiB},
        {"version 2, the limit of a cgroup above",
         Meminfo(2000 * kKiBInAMiB, 0),
         v2Self,
         {{kV2, "user.slice/app.scope", "max\n", Number(100 * kMiB), ""},
          {kV2, "user.slice", Number(400 * kMiB), Number(250 * kMiB), ""}},
         150 * kMiB},
        {"version 2, usage past the limit",
         Meminfo(2000 * kKiBInAMiB, 0),
         v2Self,
         {{kV2, "user.slice/app.scope", Number(100 * kMiB), Number(120 * kMiB), ""}},
         0},
        {"version 2, the system has less than the cgroup allows",
         Meminfo(100 * kKiBInAMiB, 20 * kKiBInAMiB),
         v2Self,
         {{kV2, "user.slice/app.scope", Number(500 * kMiB), Number(10 * kMiB), ""}},
         120 * kMiB},
        {"version 1, the limit less the usage and the dropped cache",
         Meminfo(2000 * kKiBInAMiB, 0),
         v1Self,
         {{kV1, "box/app", Number(800 * kMiB), Number(600 * kMiB), v1Cache},
          {kV1, "box", v1NoLimit, Number(900 * kMiB), ""},
          {kV1, "", v1NoLimit, Number(9000 * kMiB), ""}},
         400 * kMiB},
        {"version 1, no limit",
         Meminfo(300 * kKiBInAMiB, 0),
         v1Self,
         {{kV1, "box/app", v1NoLimit, Number(600 * kMiB), ""}},
         300 * kMiB},
        {"no meminfo, a cgroup's limit",
         "",
         v2Self,
         {{kV2, "user.slice/app.scope", Number(64 * kMiB), Number(4 * kMiB), ""}},
         60 * kMiB},
        {"nothing to read", "", "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, so that a cgroup file written for one case cannot bound the
        // budget of the next.
        const test::ScratchFolder root;
        if (!c.meminfo.empty()) {
            Write(root / "proc/meminfo", c.meminfo);
        }
        if (!c.self.empty()) {
            Write(root / "proc/self/cgroup", c.self);
        }
        for (const Cgroup& group : c.groups) {
            WriteCgroup(root.path(), group);
        }
        EXPECT_EQ(MemoryBudgetUnder(root.path()), c.budget);
    }
}

}  // namespace
}  // namespace tesm
