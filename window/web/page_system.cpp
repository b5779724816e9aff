// The system services of window/system/ as a page has them: the browser
// holds the files and the memory.
#include <optional>
#include <string>

#include "file_save.h"
#include "memory_budget.h"
#include "page_commit.h"
#include "page_script.h"

namespace tesm {

// A page sees no folder: where the browser has a save dialog it asks itself
// before it replaces a file, and a download never replaces one.
bool FileExists(const std::string& /*name*/) {
    return false;
}

// The page's script writes the bytes to the file the save dialog chose, or
// hands them over as a download; it awaits the browser between pieces,
// which lets the page repaint, so `betweenPieces` is not needed.
std::optional<std::string> SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                                    const BetweenPieces& /*betweenPieces*/) {
    char* const reason = tesm_save_bytes(name.c_str(), bytes.data(), bytes.size(), kSavePieceBytes);
    if (reason == nullptr) {
        return std::nullopt;
    }
    return TakeText(reason);
}

// The module's memory grows until its maximum or until the browser refuses;
// a refusal is a failed allocation, which the stream sees.
std::optional<std::uint64_t> MemoryBudget() {
    return std::nullopt;
}

// The heap's pages are the module's memory, there as soon as the allocation
// returns; reused heap memory holds old bytes.
Commit CommitPages(std::uint8_t* /*bytes*/, std::size_t /*size*/) {
    return Commit::kBacked;
}

}  // namespace tesm
