// Opens the output file the way the platform spells file names, and finds
// the system's file under it.
#pragma once

#include <cstdio>
#include <string>

#include "provided_zeros.h"

namespace tesm {

// Opens `name` (UTF-8) for binary writing, creating it or emptying an
// existing file without asking; null when it cannot be opened.
[[nodiscard]] std::FILE* OpenOutputFile(const std::string& name);

// The system's file under the stream, for the calls the stream does not make.
[[nodiscard]] SystemFile SystemFileOf(std::FILE* file);

}  // namespace tesm
