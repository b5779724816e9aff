#include "number_conversion.h"

#include <gtest/gtest.h>

#include <climits>

namespace tesm {
namespace {

TEST(ConvertNumberTest, ReadsWhiteSpaceSignAndDigitsAndWrapsAt32Bits) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"10", 10},
        {"+7", 7},
        {"-5", -5},
        {"10abc", 10},
        {" \t\n\v\f\r42", 42},
        {"\xA0" "42", 0},  // bytes of 128 and above are not white space
        {"- 5", 0},        // the sign must touch the digits
        {"+-5", 0},        // one sign only
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"5.wav", 5},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", 1661992959},  // 10^20 - 1 modulo 2^32, as signed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tesm
