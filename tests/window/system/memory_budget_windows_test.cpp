// The Windows memory budget: the rule over the system's figures, and the
// figures as the system (under wine, as far as wine keeps them) gives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "memory_budget.h"
#include "memory_budget_windows.h"

namespace tesm {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(MemoryBudgetTest, TheLeastRoomTheFiguresLeave) {
    struct Case {
        const char* name;
        MemoryFigures figures;
        std::uint64_t budget;
    };
    const Case cases[] = {
        {"no job: the commit room", {300 * kMiB, 2000 * kMiB, std::nullopt, 0, std::nullopt, 0},
         300 * kMiB},
        {"no job: the address space of a 32-bit program",
         {8000 * kMiB, 1500 * kMiB, std::nullopt, 0, std::nullopt, 0},
         1500 * kMiB},
        {"a process limit less its use",
         {8000 * kMiB, 8000 * kMiB, 256 * kMiB, 56 * kMiB, std::nullopt, 0},
         200 * kMiB},
        {"a job limit less the job's use",
         {8000 * kMiB, 8000 * kMiB, 1000 * kMiB, 56 * kMiB, 512 * kMiB, 400 * kMiB},
         112 * kMiB},
        {"use past the limit", {8000 * kMiB, 8000 * kMiB, std::nullopt, 0, 64 * kMiB, 80 * kMiB}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemoryBudgetOf(c.figures), c.budget);
    }
}

// Outside a job the figures carry no limit. In a job that limits the
// memory of each of its processes and of all of them, they carry the limits
// and this program's use, and the budget keeps within them. This process
// stays in the job: it is the last thing the test does.
TEST(MemoryBudgetTest, AJobsLimitsBoundTheBudget) {
    const std::optional<MemoryFigures> outside = ReadMemoryFigures();
    ASSERT_TRUE(outside.has_value());
    EXPECT_GT(outside->commitRoom, 0u);
    EXPECT_GT(outside->addressRoom, 0u);
    EXPECT_FALSE(outside->processLimit.has_value());
    EXPECT_FALSE(outside->jobLimit.has_value());

    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY;
    limits.ProcessMemoryLimit = 256 * kMiB;
    limits.JobMemoryLimit = 200 * kMiB;
    ASSERT_TRUE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
    ASSERT_TRUE(AssignProcessToJobObject(job, GetCurrentProcess()));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
    ASSERT_TRUE(QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &kept, sizeof kept,
                                          nullptr));
    if (kept.BasicLimitInformation.LimitFlags != limits.BasicLimitInformation.LimitFlags) {
        GTEST_SKIP() << "this system (wine) does not keep a job's memory limits";
    }

    const std::optional<MemoryFigures> inside = ReadMemoryFigures();
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->processLimit, 256 * kMiB);
    EXPECT_EQ(inside->jobLimit, 200 * kMiB);
    EXPECT_GT(inside->processUse, 0u);
    EXPECT_GE(inside->jobUse, inside->processUse);  // this process is one of the job's
    const std::optional<std::uint64_t> budget = MemoryBudget();
    ASSERT_TRUE(budget.has_value());
    EXPECT_LE(*budget, 200 * kMiB - inside->jobUse);
    EXPECT_GT(*budget, 0u);
}

}  // namespace
}  // namespace tesm
