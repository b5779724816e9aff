// Opens the output file the way the platform spells file names.
#pragma once

#include <cstdio>
#include <string>

namespace tesm {

// Opens `name` (UTF-8) for binary writing, creating it or emptying an
// existing file without asking; null when it cannot be opened.
[[nodiscard]] std::FILE* OpenOutputFile(const std::string& name);

}  // namespace tesm
