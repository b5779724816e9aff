#include <windows.h>

#include <random>

#include "error_text.h"
#include "file_save.h"
#include "provided_zeros.h"
#include "save_pieces.h"
#include "unicode_windows.h"

namespace tesm {
namespace {

// Closes a handle at the end of its scope; Close() when the result counts.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (Open()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    [[nodiscard]] HANDLE Get() const { return handle_; }
    [[nodiscard]] bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    // 0, or the reason the close failed.
    DWORD Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) ? ERROR_SUCCESS : GetLastError();
    }

private:
    HANDLE handle_;
};

// The full name in the form that no call limits to MAX_PATH ("\\?\C:\..."
// or "\\?\UNC\server\..."); empty with the error set when there is none.
std::wstring FullName(const std::wstring& name) {
    DWORD room = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (room == 0) {
        return {};
    }
    std::wstring full;
    while (room > full.size()) {
        full.assign(room, L'\0');
        room = GetFullPathNameW(name.c_str(), room, full.data(), nullptr);
        if (room == 0) {
            return {};
        }
    }
    full.resize(room);
    if (full.rfind(L"\\\\?\\", 0) == 0) {
        return full;
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// The name of the file the handle is open on, symbolic links followed;
// empty with the error set when the system cannot say. Saving beside the
// name as given would put a plain file in a link's place.
std::wstring FinalName(HANDLE file) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.assign(length, L'\0');  // the room it asks for, its end included
    }
}

// A short name of its own in the target's folder, whatever the target's length.
std::wstring TemporaryNameBeside(const std::wstring& target) {
    static std::mt19937 random{std::random_device{}()};
    wchar_t digits[9] = {};
    const auto value = static_cast<unsigned long>(random());
    for (int i = 7; i >= 0; --i) {
        digits[i] = L"0123456789abcdef"[(value >> (4 * (7 - i))) & 0xF];
    }
    return target.substr(0, target.rfind(L'\\') + 1) + L"~tsm" + digits + L".tmp";
}

// The attributes a new file can take over from the one it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The failure GetLastError() tells of.
SystemResult LastFailure() {
    return SystemFailure(GetLastError());
}

// Writes every byte; WriteFile takes at most a DWORD at a time, the pieces
// are far smaller.
SystemResult WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    const auto size = static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written != size) {
        const DWORD error = GetLastError();
        // A short write without a reason is a full disk.
        return SystemFailure(error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
    }
    return {};
}

// Appends the zero bytes as a range the file system provides
// (ProvideZeros): allocated, so a full disk says so now, and reading as
// zeros without their being written. Where the file system cannot, they are
// written.
SystemResult AppendProvidedZeros(HANDLE file, std::span<const std::uint8_t> zeros) {
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &end, FILE_CURRENT)) {
        return LastFailure();
    }
    const auto start = static_cast<std::uint64_t>(end.QuadPart);
    end.QuadPart += static_cast<LONGLONG>(zeros.size());
    const ZerosResult provided = ProvideZeros(file, start, static_cast<std::uint64_t>(end.QuadPart));
    switch (provided.range) {
    case ProvidedZeros::Provided:
        return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) ? SystemResult{} : LastFailure();
    case ProvidedZeros::Unsupported:
        return WriteAll(file, zeros);
    case ProvidedZeros::Failed:
    case ProvidedZeros::FileChanged:
        break;
    }
    return provided.result;
}

// Saves the bytes piece by piece (SaveInPieces), each piece's run of
// trailing zeros appended by the file system (AppendProvidedZeros).
SystemResult WriteInPieces(HANDLE file, std::span<const std::uint8_t> bytes, const BetweenPieces& betweenPieces) {
    SystemResult result;
    SaveInPieces(bytes, betweenPieces,
                 [&](std::span<const std::uint8_t> written, std::span<const std::uint8_t> zeros) {
                     result = WriteAll(file, written);
                     if (result.Succeeded() && !zeros.empty()) {
                         result = AppendProvidedZeros(file, zeros);
                     }
                     return result.Succeeded();
                 });
    return result;
}

// Marks the file for removal when its last handle closes, or takes the
// mark away: a temporary file so marked leaves nothing behind however the
// program ends before it is complete.
bool MarkForRemoval(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Writes the file where it is, as the platform's own save does: emptied,
// then written; its attributes, security and name stay.
SystemResult WriteInPlace(Handle& file, std::span<const std::uint8_t> bytes, const BetweenPieces& betweenPieces) {
    SystemResult result;
    if (SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(file.Get())) {
        result = LastFailure();
    } else {
        result = WriteInPieces(file.Get(), bytes, betweenPieces);
        if (result.Succeeded() && !FlushFileBuffers(file.Get())) {
            result = LastFailure();
        }
    }
    const DWORD closed = file.Close();
    return result.Succeeded() && closed != ERROR_SUCCESS ? SystemFailure(closed) : result;
}

}  // namespace

// A RAM disk on Windows is a driver's own volume that the system names no
// differently from a disk: a save there counts as one to disk.
bool SaveHeldInMemory(const std::string& /*name*/) {
    return false;
}

SystemResult SaveFile(const std::string& name, std::span<const std::uint8_t> bytes,
                      const BetweenPieces& betweenPieces) {
    const std::optional<std::wstring> wide = ToUtf16(name);
    if (!wide) {
        return SystemFailure(ERROR_INVALID_NAME);
    }
    std::wstring target = FullName(*wide);
    if (target.empty()) {
        return LastFailure();
    }
    // The file to replace is opened for writing, as the platform's save
    // opens it: a read-only one, or one the user may not write, is refused
    // untouched. Through a symbolic link the file it names is the target.
    Handle replaced(CreateFileW(target.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!replaced.Open() && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return LastFailure();
    }
    BY_HANDLE_FILE_INFORMATION replacedInformation{};
    if (replaced.Open()) {
        target = FinalName(replaced.Get());
        if (target.empty() || !GetFileInformationByHandle(replaced.Get(), &replacedInformation)) {
            return LastFailure();
        }
    }

    const std::wstring temporaryName = TemporaryNameBeside(target);
    Handle temporary(CreateFileW(temporaryName.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temporary.Open()) {
        const DWORD error = GetLastError();
        if (replaced.Open() && error == ERROR_ACCESS_DENIED) {
            return WriteInPlace(replaced, bytes, betweenPieces);
        }
        return SystemFailure(error);
    }
    const bool replacing = replaced.Open();
    if (replacing) {
        (void)replaced.Close();
    }
    // A filesystem that cannot mark it leaves the file to the removal below.
    const bool marked = MarkForRemoval(temporary.Get(), true);
    SystemResult result = WriteInPieces(temporary.Get(), bytes, betweenPieces);
    if (result.Succeeded() &&
        (!FlushFileBuffers(temporary.Get()) || (marked && !MarkForRemoval(temporary.Get(), false)))) {
        result = LastFailure();
    }
    const DWORD closed = temporary.Close();
    if (result.Succeeded() && closed != ERROR_SUCCESS) {
        result = SystemFailure(closed);
    }
    // The new file carries the attributes before it takes the old one's
    // place too, where the replace itself does not carry them over.
    if (result.Succeeded() && replacing &&
        !SetFileAttributesW(temporaryName.c_str(),
                            (replacedInformation.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL)) {
        result = LastFailure();
    }
    // A replaced file keeps its attributes, its security and its other
    // names; a new one takes the folder's.
    if (result.Succeeded() &&
        !(replacing ? ReplaceFileW(target.c_str(), temporaryName.c_str(), nullptr, 0, nullptr, nullptr)
                    : MoveFileExW(temporaryName.c_str(), target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
        result = LastFailure();
    }
    if (!result.Succeeded()) {
        DeleteFileW(temporaryName.c_str());
    }
    return result;
}

}  // namespace tesm
