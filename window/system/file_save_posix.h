// The POSIX save's choice of temporary file, for the tests to take each way.
#pragma once

#include "file_save.h"

namespace tesm {

enum class TemporaryFile {
    // A file without a name until it is complete (Linux O_TMPFILE), which
    // vanishes with the program however it ends; a named one where the
    // filesystem has no such files.
    kUnnamedWhereAllowed,
    // A file under a short name of its own from the start.
    kNamed,
};

// SaveFile with the temporary file made that way.
SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      const BetweenPieces& betweenPieces, TemporaryFile temporary);

}  // namespace tesm
