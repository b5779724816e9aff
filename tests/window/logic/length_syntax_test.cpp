#include "length_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tesm {
namespace {

struct Accepted {
    std::string_view text;
    std::int32_t value;
};

TEST(LengthSyntaxTest, AcceptsDecimalAndTheFiveHexPrefixes) {
    const Accepted cases[] = {
        {"60", 60},
        {"   60", 60},  // leading blanks
        {"+60", 60},
        {"0060", 60},
        {"0", 0},
        {"-0", 0},
        {"-5", -5},
        {"$3C", 60},
        {"x3c", 60},
        {"X3C", 60},
        {"0x3c", 60},
        {"0X3C", 60},
        {" $aBcD", 0xABCD},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"00000000002147483647", 2147483647},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},  // the 32-bit pattern, read as signed
        {"$FFFFFFFF", -1},
        {"$0000000000FFFFFFFF", -1},  // leading zeros do not count as digits
    };
    for (const Accepted& c : cases) {
        EXPECT_EQ(ParseLength(c.text), std::optional<std::int32_t>(c.value)) << '"' << c.text << '"';
    }
}

TEST(LengthSyntaxTest, RejectsEverythingElse) {
    const std::string_view cases[] = {
        "",
        "   ",
        "60 ",  // trailing blank
        "\t60",  // only the space counts as a blank
        "abc",
        "1.5",
        "60s",
        "６０",  // full-width digits
        "-",
        "+",
        "- 5",
        "+-5",
        "$",
        "0x",
        "x",
        "$-1",
        "-$3C",
        "+0x3C",
        "$3G",
        "00x3C",
        "0x$3C",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "$100000000",
        std::string_view("6\0" "0", 3),  // a NUL inside the text
    };
    for (const std::string_view text : cases) {
        EXPECT_EQ(ParseLength(text), std::nullopt) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tesm
