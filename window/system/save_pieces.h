// How both platforms' saves cut the bytes into pieces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "file_save.h"
#include "zero_bytes.h"

namespace tesm {

// Hands the bytes to `savePiece` piece by piece, `betweenPieces` after each
// piece but the last: each piece as the bytes up to its run of trailing
// zeros, which are written, and that run, which the file system can give.
// Stops at the first piece that `savePiece` refuses (false); true when every
// piece was saved.
template <typename SavePiece>
bool SaveInPieces(std::span<const std::uint8_t> bytes, const BetweenPieces& betweenPieces,
                  SavePiece savePiece) {
    for (std::size_t start = 0; start < bytes.size(); start += kSavePieceBytes) {
        if (start != 0) {
            betweenPieces();
        }
        const auto piece = bytes.subspan(start, std::min(kSavePieceBytes, bytes.size() - start));
        const std::size_t toWrite = piece.size() - TrailingZerosBytes(piece);
        if (!savePiece(piece.first(toWrite), piece.subspan(toWrite))) {
            return false;
        }
    }
    return true;
}

}  // namespace tesm
