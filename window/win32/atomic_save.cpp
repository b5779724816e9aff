/*
 * Saves by filling a temporary file beside the target and renaming it over the target, so the old
 * file stays until the new one is complete. SaveAtomically takes the temporary name, Fill writes
 * and flushes through WriteAll, and the move comes last. Failures travel as the thread's last
 * error until SystemReason turns them into text.
 */
#include "atomic_save.h"

#include <algorithm>
#include <filesystem>

#include "unicode_windows.h"

namespace tesm::win32 {
namespace {

// WriteFile takes at most a DWORD at a time.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // With the 1 GiB limit, 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) {
            if (GetLastError() == ERROR_SUCCESS) {
                SetLastError(ERROR_DISK_FULL);  // a short write without a reason
            }
            return false;
        }
        bytes = bytes.subspan(chunk);
    }
    return true;
}

// Writes, flushes and closes the temporary file; false with the error set.
bool Fill(const std::wstring& temporary, std::span<const std::uint8_t> bytes) {
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Short-circuits: a failed write skips the flush, so the last error is still the write's.
    const bool done = WriteAll(file, bytes) && FlushFileBuffers(file);
    // Kept across CloseHandle, which may change it. The handle must be closed before the move, as
    // it was opened without sharing.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return done;
}

}  // namespace

std::string SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 ? std::wstring(text, length) : L"Error " + std::to_wstring(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
        reason.pop_back();
    }
    return ToUtf8(reason);
}

std::optional<std::string> SaveAtomically(const std::wstring& target,
                                          std::span<const std::uint8_t> bytes) {
    std::error_code ignored;
    // A bare name such as a.wav gains the current directory here, so that parent_path names a
    // folder.
    const std::filesystem::path full = std::filesystem::absolute(target, ignored);
    wchar_t temporary[MAX_PATH] = {};
    // Creates the empty temporary file, so that its name is taken.
    if (!GetTempFileNameW(full.parent_path().c_str(), L"tsm", 0, temporary)) {
        return SystemReason(GetLastError());
    }
    if (!Fill(temporary, bytes) ||
        !MoveFileExW(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before DeleteFileW, which can overwrite it.
        const DWORD error = GetLastError();
        DeleteFileW(temporary);
        return SystemReason(error);
    }
    return std::nullopt;
}

}  // namespace tesm::win32
