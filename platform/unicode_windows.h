// Conversions between the UTF-16 text of the Windows API and the UTF-8 text
// that the portable code keeps, so that any file name survives the trip.
#pragma once

#include <optional>
#include <string>

namespace tesm {

// A character the other form cannot hold becomes U+FFFD.
[[nodiscard]] std::string ToUtf8(const std::wstring& text);

// Nothing when `text` is not valid UTF-8.
[[nodiscard]] std::optional<std::wstring> ToUtf16(const std::string& text);

// For text that the program shows: a text that is not UTF-8 shows as U+FFFD.
[[nodiscard]] std::wstring Wide(const std::string& text);

}  // namespace tesm
