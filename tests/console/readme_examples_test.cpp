// The command lines that README.md and tesmcon(1) give as examples, each
// once, with what they say it does; run on the built tesmcon.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"

namespace tesm::test {
namespace {

struct Made {
    std::string name;
    std::uint16_t channels;
    std::uint16_t bits;
    std::uint32_t rate;
    std::uint32_t seconds;
};

struct Example {
    std::vector<std::string> arguments;
    Made file;
};

const std::string kLongestName(255, 'n');  // a name component's limit on Linux file systems

const Example kExamples[] = {
    {{}, {"TESMWAV.WAV", 1, 8, 8000, 60}},
    {{"-s", "10", "-t", "4", "out.wav"}, {"out.wav", 2, 16, 8000, 10}},
    {{"-seconds", "5"}, {"TESMWAV.WAV", 1, 8, 8000, 5}},
    {{"-s", "10abc"}, {"TESMWAV.WAV", 1, 8, 8000, 10}},
    {{"-s", "0"}, {"0", 1, 8, 8000, 60}},
    {{"-s", "-5"}, {"TESMWAV.WAV", 1, 8, 8000, 5}},
    // -1, taken as 1; its word does not begin with "-", so it is the file name.
    {{"-s", "4294967295"}, {"4294967295", 1, 8, 8000, 1}},
    {{"-s", " -7"}, {" -7", 1, 8, 8000, 7}},
    {{"-t", "-3", "-s", "1"}, {"TESMWAV.WAV", 2, 8, 8000, 1}},
    {{"-s", "2", "-"}, {"TESMWAV.WAV", 1, 8, 8000, 2}},
    {{"x.wav", "-s"}, {"x.wav", 1, 8, 8000, 60}},
    {{"-s", "1", "*.wav"}, {"*.wav", 1, 8, 8000, 1}},
    {{"-s", "1", kLongestName}, {kLongestName, 1, 8, 8000, 1}},
    // The man page's.
    {{"out.wav", "-s", "10", "-h", "44100", "-t", "4"}, {"out.wav", 2, 16, 44100, 10}},
    {{"-s", "3600", "-h", "11025", "hour.wav"}, {"hour.wav", 1, 8, 11025, 3600}},
    {{"-s", "0", "x.wav"}, {"x.wav", 1, 8, 8000, 60}},
    {{"-h", "-s", "10"}, {"TESMWAV.WAV", 1, 8, 8000, 10}},
};

TEST(ReadmeExamplesTest, EachExampleMakesTheFileItIsSaidTo) {
    for (const Example& example : kExamples) {
        std::string line = "tesmcon";
        for (const std::string& argument : example.arguments) {
            line += " '" + argument + "'";
        }
        SCOPED_TRACE(line);
        const ScratchFolder folder;
        ExpectSuccess(RunTesmcon(example.arguments, folder.path()));
        const Made& made = example.file;
        ExpectWaveFile(folder / made.name, made.channels, made.bits, made.rate, made.seconds);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "only " << made.name << " is made";
    }
}

TEST(ReadmeExamplesTest, RefusedExamplesGiveTheirMessageAndMakeNoFile) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } refused[] = {
        {{"-s", "536871"}, "size error!\a"},  // one second past the longest 8000 Hz file
        {{"-s", "22370", "-h", "48000", "-t", "4"}, "size error!\a"},
        {{"-s", "1", kLongestName + "n"}, "open error!\a"},  // a name component of 256 bytes
    };
    for (const auto& example : refused) {
        SCOPED_TRACE(example.arguments.back());
        const ScratchFolder folder;
        ExpectFailure(RunTesmcon(example.arguments, folder.path()), example.message);
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace tesm::test
