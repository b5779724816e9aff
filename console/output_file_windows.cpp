// Windows file names are UTF-16: the narrow open would read the name in the
// ANSI code page and lose every character outside it.
#include "output_file.h"

#include "unicode_windows.h"

namespace tesm {

std::FILE* OpenOutputFile(const std::string& name) {
    const auto wide = ToUtf16(name);
    return wide ? _wfopen(wide->c_str(), L"wb") : nullptr;
}

}  // namespace tesm
