// Saving a whole file in one piece: it is written to a temporary file in the
// target's folder and renamed over the target only once every byte is on
// disk, so a failed save leaves an existing file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Returns nothing on success, else the system's reason for the step that
// failed (creating the temporary file, writing, flushing it to disk or the
// rename); the temporary file is then removed.
std::optional<std::string> SaveFileInOnePiece(const std::string& name,
                                              std::span<const std::uint8_t> bytes);
