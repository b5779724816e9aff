// The memory budget as a page has it.
#include "memory_budget.h"

namespace tesm {

// The module's memory grows until its maximum or until the browser refuses;
// a refusal is a failed allocation, which the stream sees.
std::optional<std::uint64_t> MemoryBudget() {
    return std::nullopt;
}

}  // namespace tesm
