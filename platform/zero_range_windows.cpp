// Windows: NTFS extends a file by moving its end and leaves the valid data
// length behind: the clusters are allocated now (a full disk is found here)
// and reads past the valid data return 0 without anything written. Other
// file systems do not promise zeros there, so they are declined.
#include "zero_range.h"

#include <cwchar>
#include <iterator>

#include <io.h>
#include <windows.h>

namespace tesm {

namespace {

bool OnNtfs(HANDLE handle) {
    wchar_t fileSystem[MAX_PATH + 1] = {};
    return GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                         static_cast<DWORD>(std::size(fileSystem))) != 0 &&
           std::wcscmp(fileSystem, L"NTFS") == 0;
}

}  // namespace

ZeroRange ProvideZeroRange(std::FILE* file, std::uint64_t /*start*/, std::uint64_t end) {
    // The CRT hands the handle out as an integer.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // A pipe's or a device's (NUL, CON) range is never the file system's to give.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !OnNtfs(handle)) {
        return ZeroRange::Declined;
    }
    FILE_END_OF_FILE_INFO newEnd{};
    newEnd.EndOfFile.QuadPart = static_cast<LONGLONG>(end);
    // The move is whole or not at all: a refusal leaves the file as it was.
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &newEnd, sizeof newEnd) != 0
               ? ZeroRange::Provided
               : ZeroRange::Declined;
}

}  // namespace tesm
