// Random texts for the seconds field: ParseLength must accept exactly the
// texts that the rules below accept, with the same value.
#include "length_syntax.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string WithoutLeadingZeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// Digits only, at least one; nothing else.
bool AllOf(const std::string& text, bool (*digit)(char)) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!digit(c)) {
            return false;
        }
    }
    return true;
}

// The magnitude limit is compared as a digit string, so no arithmetic can
// overflow before the range is known.
std::optional<std::int32_t> Decimal(const std::string& text) {
    std::string digits = text;
    const bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        digits.erase(0, 1);
    }
    if (!AllOf(digits, IsDigit)) {
        return std::nullopt;
    }
    digits = WithoutLeadingZeros(digits);
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        return std::nullopt;
    }
    const long long magnitude = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> Hexadecimal(const std::string& digits) {
    if (!AllOf(digits, IsHexDigit)) {
        return std::nullopt;
    }
    const std::string significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) {  // more than 32 bits
        return std::nullopt;
    }
    const auto pattern = static_cast<std::uint32_t>(std::strtoull(significant.c_str(), nullptr, 16));
    return static_cast<std::int32_t>(pattern);  // the 32-bit pattern, read as signed
}

std::optional<std::int32_t> Model(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::string rest = text.substr(start);
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        return Hexadecimal(rest.substr(1));
    }
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        return Hexadecimal(rest.substr(2));
    }
    return Decimal(rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Model(text);
    // The fuzzer's own buffer is exactly `size` bytes, so AddressSanitizer
    // catches any read past the text's end.
    const std::optional<std::int32_t> actual =
        tesm::ParseLength(std::string_view(reinterpret_cast<const char*>(data), size));
    if (actual != expected) {
        (void)std::fprintf(stderr, "ParseLength(\"%s\"): %s %d, expected %s %d\n",
                           text.c_str(), actual ? "accepted" : "refused", actual.value_or(0),
                           expected ? "accepted" : "refused", expected.value_or(0));
        std::abort();
    }
    return 0;
}
