// The memory the system can still give this program: what it has free or
// can free (its page cache, its swap) without ending a program to make room,
// within the limit of the group of programs this one runs in. One
// implementation per platform (memory_budget_posix.cpp,
// memory_budget_windows.cpp).
#pragma once

#include <cstdint>
#include <optional>

namespace tesm {

// The bytes, or nothing when the system does not say.
[[nodiscard]] std::optional<std::uint64_t> MemoryBudget();

}  // namespace tesm
