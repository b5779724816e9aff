/*
 * Asks Windows for the message of an error code and returns it as UTF-8.
 */
#include "error_text.h"

#include <windows.h>

#include "unicode_windows.h"

namespace tesm {

std::string ErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 ? std::wstring(text, length) : L"Error " + std::to_wstring(error);
    // FormatMessageW allocated the buffer; after a failure it is still null, which LocalFree
    // accepts.
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) {
        reason.pop_back();
    }
    return ToUtf8(reason);
}

}  // namespace tesm
