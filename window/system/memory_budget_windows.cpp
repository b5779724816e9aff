#include "memory_budget.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <vector>

#include "memory_budget_windows.h"

namespace tesm {
namespace {

// What a limit leaves once `use` counts against it.
std::uint64_t RoomUnder(std::uint64_t limit, std::uint64_t use) {
    return limit - std::min(limit, use);
}

// The memory committed by a process (its private bytes), or nothing when it
// cannot be asked.
std::optional<std::uint64_t> CommittedBy(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters)) {
        return std::nullopt;
    }
    return counters.PrivateUsage;
}

// The memory committed by all the processes of this program's job. A
// process that cannot be asked counts as much as the job's peak, so that the
// sum never falls short.
std::optional<std::uint64_t> CommittedByTheJob(std::uint64_t peak) {
    // Room for many processes; a job with more says so and is asked again.
    std::vector<std::uint8_t> room(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 255 * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(room.data());
    while (!QueryInformationJobObject(nullptr, JobObjectBasicProcessIdList, list,
                                      static_cast<DWORD>(room.size()), nullptr)) {
        if (GetLastError() != ERROR_MORE_DATA) {
            return std::nullopt;
        }
        room.resize(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                    list->NumberOfAssignedProcesses * sizeof(ULONG_PTR));
        list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(room.data());
    }
    std::uint64_t sum = 0;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
        const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                           static_cast<DWORD>(list->ProcessIdList[i]));
        const std::optional<std::uint64_t> committed =
            process != nullptr ? CommittedBy(process) : std::nullopt;
        if (process != nullptr) {
            CloseHandle(process);
        }
        sum += committed.value_or(peak);
    }
    return sum;
}

}  // namespace

std::optional<MemoryFigures> ReadMemoryFigures() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::nullopt;
    }
    MemoryFigures figures;
    figures.commitRoom = status.ullAvailPageFile;
    figures.addressRoom = status.ullAvailVirtual;
    // Outside a job the question fails: no job, no limit.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job,
                                   nullptr)) {
        return figures;
    }
    const DWORD limits = job.BasicLimitInformation.LimitFlags;
    if ((limits & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
        const std::optional<std::uint64_t> use = CommittedBy(GetCurrentProcess());
        figures.processLimit = job.ProcessMemoryLimit;
        figures.processUse = use.value_or(job.PeakProcessMemoryUsed);
    }
    if ((limits & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
        figures.jobLimit = job.JobMemoryLimit;
        figures.jobUse = CommittedByTheJob(job.PeakJobMemoryUsed).value_or(job.PeakJobMemoryUsed);
    }
    return figures;
}

std::uint64_t MemoryBudgetOf(const MemoryFigures& figures) {
    std::uint64_t least = std::min(figures.commitRoom, figures.addressRoom);
    if (figures.processLimit) {
        least = std::min(least, RoomUnder(*figures.processLimit, figures.processUse));
    }
    if (figures.jobLimit) {
        least = std::min(least, RoomUnder(*figures.jobLimit, figures.jobUse));
    }
    return least;
}

std::optional<std::uint64_t> MemoryBudget() {
    const std::optional<MemoryFigures> figures = ReadMemoryFigures();
    return figures ? std::optional<std::uint64_t>(MemoryBudgetOf(*figures)) : std::nullopt;
}

}  // namespace tesm
