// The save of a whole file in one piece, one implementation per platform
// (file_save_posix.cpp, file_save_windows.cpp).
//
// A save never harms what it may not change: a file the user may not write
// is refused with the system's reason and left as it was; a replaced file
// keeps its permissions, owner and group (its attributes and security on
// Windows); a symbolic link is saved through and stays a link. The bytes go
// to a file of their own in the target's folder, which takes the target's
// place only once every byte is on disk, so a failed or ended save leaves
// the old file whole. Where the folder may not be written but the file may,
// the file is written in place, as the platform's own save does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "system_result.h"

namespace tesm {

// Run between two pieces of a save, so that the window repaints while a
// long file goes to disk.
using BetweenPieces = std::function<void()>;

// The bytes a save writes between two runs of BetweenPieces.
inline constexpr std::size_t kSavePieceBytes = std::size_t{8} << 20;

// True when a save under the name puts the file into memory: the file
// system of its folder holds its files there (tmpfs, ramfs), so that the
// saved file takes as much memory again as the bytes. False where the
// system does not say.
[[nodiscard]] bool SaveHeldInMemory(const std::string& name);

// Saves the bytes under the name: success, or the system's error for the
// step that failed.
SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      const BetweenPieces& betweenPieces);

}  // namespace tesm
