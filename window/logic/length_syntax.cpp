/*
 * Turns the text of the seconds field into a signed 32-bit number. ParseLength drops the leading
 * blanks and picks one parser by prefix; a text that parser refuses is not tried with the other.
 * Both parsers check the range after each digit, so a long text cannot overflow the 64-bit running
 * value.
 */
#include "length_syntax.h"

#include <array>

namespace tesm {
namespace {

constexpr std::int64_t kLargestMagnitude = std::int64_t{1} << 31;  // of -2147483648

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    // The 32-bit pattern taken as a signed number.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    bool negative = false;
    // Takes one sign at most: in "+-5" the "-" reaches the digit loop and is refused.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // The sign is not applied yet, so 2147483648 must pass here for "-2147483648" to parse.
        if (magnitude > kLargestMagnitude) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Stops the one value the loop let through too far, a positive 2147483648.
    if (value >= kLargestMagnitude) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseLength(std::string_view text) {
    const std::size_t firstNonBlank = text.find_first_not_of(' ');
    // Empty and all-blank texts both end here; ReadLength tests for empty itself, so only blanks
    // bring its message.
    if (firstNonBlank == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(firstNonBlank);
    // Longer prefixes first, so that "0x" is not read as the decimal "0".
    constexpr std::array<std::string_view, 5> kHexPrefixes = {"0x", "0X", "$", "x", "X"};
    // A sign hides the prefix: "-$10" goes to ParseDecimal, which fails at "$".
    for (const std::string_view prefix : kHexPrefixes) {
        if (text.starts_with(prefix)) {
            return ParseHex(text.substr(prefix.size()));
        }
    }
    return ParseDecimal(text);
}

}  // namespace tesm
