// Windows file names are UTF-16: the narrow open would read the name in the
// ANSI code page and lose every character outside it.
#include "output_file.h"

#include <io.h>
#include <windows.h>

#include "unicode_windows.h"

namespace tesm {

std::FILE* OpenOutputFile(const std::string& name) {
    const auto wide = ToUtf16(name);
    return wide ? _wfopen(wide->c_str(), L"wb") : nullptr;
}

SystemFile SystemFileOf(std::FILE* file) {
    // The CRT hands the handle out as an integer.
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace tesm
