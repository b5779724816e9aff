// Whether a file exists under a name, as the save dialog's overwrite
// question needs it.
#pragma once

#include <string>

namespace tesm {

// True when a file, not a folder, of that name exists; a symbolic link
// counts as the file it names.
[[nodiscard]] bool FileExists(const std::string& name);

}  // namespace tesm
