/*
 * Converts with two calls each way: the first measures, the second fills a string of that size.
 */
#include "unicode_windows.h"

#include <windows.h>

namespace tesm {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // The explicit length keeps a terminator out of the count: the single unit U+20AC gives 3
    // bytes.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::optional<std::wstring> ToUtf16(const std::string& text) {
    // Otherwise the 0 units of an empty text would pass for invalid UTF-8.
    if (text.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units == 0) {
        return std::nullopt;
    }
    std::wstring utf16(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, utf16.data(), units);
    return utf16;
}

std::wstring Wide(const std::string& text) {
    // One invalid byte replaces the whole text, not just itself.
    return ToUtf16(text).value_or(L"\uFFFD");
}

}  // namespace tesm
