// Windows: NTFS extends a file by moving its end and leaves the valid data
// length behind: the clusters are allocated now (a full disk is found here)
// and reads past the valid data return 0 without anything written. Other
// file systems do not promise zeros there, so they are declined.
#include "provided_zeros.h"

#include <cwchar>
#include <iterator>

#include <windows.h>

#include "error_text.h"

namespace tesm {

namespace {

bool OnNtfs(HANDLE handle) {
    wchar_t fileSystem[MAX_PATH + 1] = {};
    return GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                         static_cast<DWORD>(std::size(fileSystem))) != 0 &&
           std::wcscmp(fileSystem, L"NTFS") == 0;
}

// The file system cannot move this file's end.
bool Unsupported(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER;
}

}  // namespace

ZerosResult ProvideZeros(SystemFile file, std::uint64_t /*start*/, std::uint64_t end) {
    // A pipe's or a device's (NUL, CON) range is never the file system's to give.
    if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK || !OnNtfs(file)) {
        return {ProvidedZeros::Unsupported, {}};
    }
    FILE_END_OF_FILE_INFO newEnd{};
    newEnd.EndOfFile.QuadPart = static_cast<LONGLONG>(end);
    // The move is whole or not at all: a refusal leaves the file as it was.
    if (SetFileInformationByHandle(file, FileEndOfFileInfo, &newEnd, sizeof newEnd) != 0) {
        return {ProvidedZeros::Provided, {}};
    }
    const DWORD error = GetLastError();
    if (Unsupported(error)) {
        return {ProvidedZeros::Unsupported, {}};
    }
    return {ProvidedZeros::Failed, SystemFailure(error)};
}

}  // namespace tesm
