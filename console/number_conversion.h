// Converts an option value to a number the way the console maker always has:
// leading white space, one optional sign, decimal digits, the rest ignored.
#pragma once

#include <cstdint>

namespace tesm {

// Skips blank, tab, line feed, vertical tab, form feed and carriage return,
// takes one optional "+" or "-", then the decimal digits up to the first
// character that is not one. The value wraps modulo 2^32 as signed 32-bit
// two's complement; text without leading digits gives 0. Never fails.
[[nodiscard]] std::int32_t ConvertNumber(const char* text);

}  // namespace tesm
