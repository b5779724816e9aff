// The save as a page has it: the browser holds the files.
#include <emscripten.h>

#include <cstring>

#include "file_save.h"
#include "save_pieces.h"
#include "script_text_web.h"

// The save's calls into the page's script (page.js, the object tesmPage),
// asynchronous in the page (the C++ waits, suspended): the save of `size`
// bytes under the name is begun, then given its pieces in order (each its
// bytes, then `zeroBytes` zeros; `repeats` when its bytes are the previous
// piece's again), then ended, `whole` when every piece was
// given, else given up. Each returns null or the reason it failed. Pointers
// are read as unsigned, since the heap may reach past 2 GiB.

EM_ASYNC_JS(char*, tesm_save_begin, (const char* name, std::size_t size), {
    const reason = await tesmPage.saveBegin(UTF8ToString(name), size >>> 0);
    return reason === null ? 0 : allocateUTF8(reason);
});

// The view of the module's memory is the script's only while it awaits.
EM_ASYNC_JS(char*, tesm_save_piece, (const std::uint8_t* bytes, std::size_t size, std::size_t zeroBytes,
                                     int repeats), {
    const view = HEAPU8.subarray(bytes >>> 0, (bytes >>> 0) + (size >>> 0));
    const reason = await tesmPage.savePiece(view, zeroBytes >>> 0, repeats !== 0);
    return reason === null ? 0 : allocateUTF8(reason);
});

EM_ASYNC_JS(char*, tesm_save_end, (int whole), {
    const reason = await tesmPage.saveEnd(whole !== 0);
    return reason === null ? 0 : allocateUTF8(reason);
});

namespace tesm {

// The browser holds a saved file outside the module's memory, which is all
// the budget counts.
bool SaveHeldInMemory(const std::string& /*name*/) {
    return false;
}

// The page's script takes the bytes piece by piece, each as its bytes up to
// its run of trailing zeros and the length of that run, which the browser
// gives without a copy (a file's extension, a Blob that repeats one block
// of zeros), and says when a piece's bytes repeat the previous piece's
// (an 8-bit file's silence), which the browser then keeps once. It awaits the browser at each piece, which lets the page
// repaint: `betweenPieces` has nothing left to do.
SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      const BetweenPieces& betweenPieces) {
    std::string reason = TakeText(tesm_save_begin(name.c_str(), bytes.size()));
    if (!reason.empty()) {
        return SystemResult::Failure(0, reason);
    }
    std::span<const std::uint8_t> previous;
    const bool saved = SaveInPieces(bytes, betweenPieces, [&reason, &previous](auto written, auto zeros) {
        const bool repeats = !written.empty() && written.size() == previous.size() &&
                             std::memcmp(written.data(), previous.data(), written.size()) == 0;
        previous = written;
        reason = TakeText(tesm_save_piece(written.data(), written.size(), zeros.size(), repeats ? 1 : 0));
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

}  // namespace tesm
