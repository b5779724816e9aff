// The syntax of the seconds field: leading blanks, then a signed decimal
// number or an unsigned hexadecimal one, and nothing after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tesm {

// The value of the text, or nothing when the text breaks the syntax:
// - any number of leading blanks (code 32 only);
// - decimal: an optional "+" or "-", then one or more digits, the value
//   between -2147483648 and 2147483647, leading zeros allowed;
// - hexadecimal: "$", "x", "X", "0x" or "0X", then one or more hex digits
//   whose value fits 32 bits; the pattern is read as signed ("$FFFFFFFF"
//   is -1);
// - nothing after the last digit.
std::optional<std::int32_t> ParseLength(std::string_view text);

}  // namespace tesm
