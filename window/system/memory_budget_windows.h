// The Windows memory budget's figures, read apart from the rule that joins
// them, for the tests to give figures of their own.
#pragma once

#include <cstdint>
#include <optional>

namespace tesm {

// What the system says of its memory and of this program's.
struct MemoryFigures {
    // What may still be committed, in memory and page file together
    // (GlobalMemoryStatusEx's ullAvailPageFile: the commit limit less the
    // commit charge).
    std::uint64_t commitRoom = 0;
    // This program's free address space (ullAvailVirtual): what a 32-bit
    // program can hold at all.
    std::uint64_t addressRoom = 0;
    // A job object's limits, where this program runs in a job that sets them,
    // with what they count against each: this program's committed memory,
    // and that of all the job's programs.
    std::optional<std::uint64_t> processLimit;
    std::uint64_t processUse = 0;
    std::optional<std::uint64_t> jobLimit;
    std::uint64_t jobUse = 0;
};

// The figures as the system gives them now; nothing when it does not.
[[nodiscard]] std::optional<MemoryFigures> ReadMemoryFigures();

// The least room the figures leave.
[[nodiscard]] std::uint64_t MemoryBudgetOf(const MemoryFigures& figures);

}  // namespace tesm
