#include "number_conversion.h"

namespace tesm {

namespace {

bool IsWhiteSpace(char c) {
    // Only the six ASCII white-space characters; bytes of 128 and above are not.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int32_t ConvertNumber(const char* text) {
    while (IsWhiteSpace(*text)) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    // Unsigned arithmetic wraps without undefined behaviour; the cast back to
    // the signed type is modular in C++20.
    std::uint32_t value = 0;
    for (; IsDigit(*text); ++text) {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace tesm
