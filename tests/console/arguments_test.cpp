#include "arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesm {
namespace {

struct Expected {
    std::uint32_t seconds;
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint16_t bits;
    std::uint16_t blockAlign;
    std::string fileName;
};

struct Case {
    std::vector<std::string> arguments;  // without the program's own name
    Expected expected;
};

ConsoleSettings Read(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"tesmcon"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    ConsoleSettings settings;
    ReadArguments(static_cast<int>(argv.size()), argv.data(), settings);
    return settings;
}

TEST(ReadArgumentsTest, SetsLengthRateFormatAndFileName) {
    const Expected defaults{60, 8000, 1, 8, 1, "TESMWAV.WAV"};
    const Case cases[] = {
        {{}, defaults},
        {{"out.wav", "-s", "10", "-h", "44100", "-t", "4"}, {10, 44100, 2, 16, 4, "out.wav"}},
        {{"-S", "10", "-H", "44100", "-T", "3"}, {10, 44100, 1, 16, 2, "TESMWAV.WAV"}},
        // Only the first two characters of an option count.
        {{"-seconds", "7", "-hz", "11025", "-type", "2"}, {7, 11025, 2, 8, 2, "TESMWAV.WAV"}},
        // A zero value sets the default and is read again: here as the file name.
        {{"-s", "0"}, {60, 8000, 1, 8, 1, "0"}},
        {{"-s", "0", "x.wav"}, {60, 8000, 1, 8, 1, "x.wav"}},
        {{"-h", "0"}, {60, 8000, 1, 8, 1, "0"}},
        {{"-s", "abc"}, {60, 8000, 1, 8, 1, "abc"}},
        {{"-s", "5.wav"}, {5, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        // A negative length or rate is used as its magnitude, then passed over.
        {{"-s", "-5"}, {5, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-h", "-22050"}, {60, 22050, 1, 8, 1, "TESMWAV.WAV"}},
        // A value that is an option: -s converts to 0, then is read as an option.
        {{"-h", "-s", "10"}, {10, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-s", "10abc"}, {10, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-s", "+7"}, {7, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-s", "- 5"}, {60, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        // 32-bit wrap: 4294967295 is -1, so 1 second, and the value is read again.
        {{"-s", "4294967295"}, {1, 8000, 1, 8, 1, "4294967295"}},
        {{"-s", "2147483648"}, {2147483648u, 8000, 1, 8, 1, "2147483648"}},
        {{"-s", "-2147483648"}, {2147483648u, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-h", "4294967296"}, {60, 8000, 1, 8, 1, "4294967296"}},
        // Type codes.
        {{"-t", "1"}, {60, 8000, 1, 8, 1, "TESMWAV.WAV"}},
        {{"-t", "2"}, {60, 8000, 2, 8, 2, "TESMWAV.WAV"}},
        {{"-t", "4"}, {60, 8000, 2, 16, 4, "TESMWAV.WAV"}},
        {{"-t", "7"}, {60, 8000, 1, 16, 2, "TESMWAV.WAV"}},
        {{"-t", "8"}, {60, 8000, 2, 16, 4, "TESMWAV.WAV"}},
        {{"-t", "-1"}, {60, 8000, 2, 8, 2, "TESMWAV.WAV"}},
        {{"-t", "-4"}, {60, 8000, 2, 8, 2, "TESMWAV.WAV"}},
        {{"-t", "4", "-t", "0"}, {60, 8000, 2, 16, 4, "0"}},
        // An option as the last argument changes nothing.
        {{"-s"}, defaults},
        {{"-t"}, defaults},
        {{"-x", "10"}, {60, 8000, 1, 8, 1, "10"}},
        {{"-"}, defaults},
        // Last one wins; options and names in any order.
        {{"a.wav", "-s", "3", "-t", "4", "-s", "9", "-t", "1", "b.wav", "-h", "1", "-h", "2"},
         {9, 2, 1, 8, 1, "b.wav"}},
        {{""}, {60, 8000, 1, 8, 1, ""}},
        {{"*.wav"}, {60, 8000, 1, 8, 1, "*.wav"}},
        {{std::string(1000, 'n')}, {60, 8000, 1, 8, 1, std::string(1000, 'n')}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += " [" + argument.substr(0, 20) + "]";
        }
        SCOPED_TRACE("tesmcon" + line);
        const ConsoleSettings settings = Read(c.arguments);
        EXPECT_EQ(settings.seconds, c.expected.seconds);
        EXPECT_EQ(settings.header.nSamplesPerSec, c.expected.rate);
        EXPECT_EQ(settings.header.nChannels, c.expected.channels);
        EXPECT_EQ(settings.header.wBitsPerSample, c.expected.bits);
        EXPECT_EQ(settings.header.nBlockAlign, c.expected.blockAlign);
        EXPECT_EQ(settings.fileName, c.expected.fileName);
    }
}

}  // namespace
}  // namespace tesm
