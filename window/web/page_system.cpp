// The system services of window/system/ as a page has them: the browser
// holds the files, the module's heap the memory.
#include <unistd.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "file_exists.h"
#include "file_save.h"
#include "memory_budget.h"
#include "page_commit.h"
#include "page_memory.h"
#include "page_script.h"
#include "save_pieces.h"

namespace tesm {
namespace {

// The last allocation, when it reached past the heap's break and so was
// made all zeros.
const std::uint8_t* zeroedStart = nullptr;
std::size_t zeroedSize = 0;

}  // namespace

std::unique_ptr<std::uint8_t[]> AllocateNotingZeroed(std::size_t size) {
    const auto breakBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);
    zeroedStart = nullptr;
    zeroedSize = 0;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.get());
    if (bytes && start + size > breakBefore) {
        // Past the old break nothing was ever written; what lies before it
        // (the heap's free end) is zeroed here.
        if (start < breakBefore) {
            std::memset(bytes.get(), 0, breakBefore - start);
        }
        zeroedStart = bytes.get();
        zeroedSize = size;
    }
    return bytes;
}

// A page sees no folder: where the browser has a save dialog it asks itself
// before it replaces a file, and a download never replaces one.
bool FileExists(const std::string& /*name*/) {
    return false;
}

// The browser holds a saved file outside the module's memory, which is all
// the budget counts.
bool SaveHeldInMemory(const std::string& /*name*/) {
    return false;
}

// The page's script takes the bytes piece by piece, each as its bytes up to
// its run of trailing zeros and the length of that run, which the browser
// gives without a copy (a file's extension, a Blob that repeats one block
// of zeros). It awaits the browser at each piece, which lets the page
// repaint: `betweenPieces` has nothing left to do.
SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      const BetweenPieces& betweenPieces) {
    std::string reason = TakeText(tesm_save_begin(name.c_str(), bytes.size()));
    if (!reason.empty()) {
        return SystemResult::Failure(0, reason);
    }
    const bool saved = SaveInPieces(bytes, betweenPieces, [&reason](auto written, auto zeros) {
        reason = TakeText(tesm_save_piece(written.data(), written.size(), zeros.size()));
        return reason.empty();
    });
    const std::string ending = TakeText(tesm_save_end(saved ? 1 : 0));
    if (!saved) {
        return SystemResult::Failure(0, reason);
    }
    if (!ending.empty()) {
        return SystemResult::Failure(0, ending);
    }
    return {};
}

// The module's memory grows until its maximum or until the browser refuses;
// a refusal is a failed allocation, which the stream sees.
std::optional<std::uint64_t> MemoryBudget() {
    return std::nullopt;
}

// The heap's pages are the module's memory, there once the allocation has
// returned; all zeros where the allocation reached past the break.
Commit CommitPages(std::uint8_t* bytes, std::size_t size) {
    return bytes == zeroedStart && size <= zeroedSize ? Commit::kProvidedZeros : Commit::kBacked;
}

}  // namespace tesm
