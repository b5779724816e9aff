// Saving a whole file in one piece, so that a failure never leaves a part of
// it, nor harms the file it was to replace.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tesm::win32 {

// The system's text for an error code, without the line break it ends in.
std::string SystemReason(DWORD error);

// Writes the bytes to a temporary file in the target's folder, flushes it
// and moves it over the target. Nothing on success; else the system's
// reason, with the target as it was and no temporary file left.
std::optional<std::string> SaveAtomically(const std::wstring& target,
                                          std::span<const std::uint8_t> bytes);

}  // namespace tesm::win32
