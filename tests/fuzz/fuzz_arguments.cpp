// Random argument vectors for the console maker: ConvertNumber and
// ReadArguments must end where a model of the command-line rules, written
// here from the rules alone, ends. Each argument lives in a heap block of
// exactly its length plus the terminating zero, so AddressSanitizer catches
// any read past an argument's end.
#include "arguments.h"
#include "number_conversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMostArguments = 64;

void Check(bool ok, const char* what) {
    if (!ok) {
        (void)std::fprintf(stderr, "oracle failed: %s\n", what);
        std::abort();
    }
}

// The number rules: leading blanks of six kinds, one sign, decimal digits up
// to the first other character, the whole taken modulo 2^32 and read as a
// signed 32-bit number.
std::int32_t ModelNumber(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::size_t at = 0;
    while (at < text.size() && kWhiteSpace.find(text[at]) != std::string_view::npos) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    constexpr std::uint64_t kModulus = std::uint64_t{1} << 32;
    std::uint64_t value = 0;  // always below 2^32
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = (value * 10 + static_cast<std::uint64_t>(text[at] - '0')) % kModulus;
    }
    if (negative) {
        value = (kModulus - value) % kModulus;
    }
    const auto asSigned = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(asSigned >= (std::int64_t{1} << 31) ? asSigned - kModulus
                                                                          : asSigned);
}

// A negative value's magnitude modulo 2^32 (-2147483648 gives 2147483648).
std::uint32_t Magnitude(std::int32_t value) {
    return static_cast<std::uint32_t>(-std::int64_t{value});
}

struct Model {
    std::uint32_t seconds = 60;
    std::uint32_t rate = 8000;
    std::uint16_t channels = 1;
    std::uint16_t bits = 8;
    std::uint16_t blockAlign = 1;
    std::string fileName = "TESMWAV.WAV";

    // Returns how many arguments the one at `i` takes (1, or 2 with its value).
    std::size_t Read(const std::vector<std::string>& args, std::size_t i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-') {
            fileName = arg;
            return 1;
        }
        const char letter = arg.size() > 1 ? arg[1] : '\0';
        if (i + 1 >= args.size()) {
            return 1;  // an option with nothing after it does nothing
        }
        const std::int32_t v = ModelNumber(args[i + 1]);
        switch (letter) {
        case 's':
        case 'S':
            seconds = v > 0 ? static_cast<std::uint32_t>(v) : v == 0 ? 60 : Magnitude(v);
            return v > 0 ? 2 : 1;
        case 'h':
        case 'H':
            rate = v > 0 ? static_cast<std::uint32_t>(v) : v == 0 ? 8000 : Magnitude(v);
            return v > 0 ? 2 : 1;
        case 't':
        case 'T':
            if (v == 0) {
                return 1;
            }
            channels = (v > 0 && v % 2 != 0) ? 1 : 2;
            bits = v < 3 ? 8 : 16;
            blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
            return 2;
        default:
            return 1;
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the arguments after argv[0], separated by zero bytes.
    std::vector<std::string> args = {"tesmcon"};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size() && args.size() <= kMostArguments;) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }

    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        blocks.push_back(std::make_unique<char[]>(arg.size() + 1));
        std::memcpy(blocks.back().get(), arg.c_str(), arg.size() + 1);
        argv.push_back(blocks.back().get());
        Check(tesm::ConvertNumber(argv.back()) == ModelNumber(arg), "ConvertNumber");
    }
    argv.push_back(nullptr);

    Model model;
    for (std::size_t i = 1; i < args.size();) {
        i += model.Read(args, i);
    }

    tesm::ConsoleSettings settings;
    const tesm::WaveHeader defaults = settings.header;
    tesm::ReadArguments(static_cast<int>(args.size()), argv.data(), settings);
    const tesm::WaveHeader& header = settings.header;
    Check(settings.seconds == model.seconds, "seconds");
    Check(header.nSamplesPerSec == model.rate, "nSamplesPerSec");
    Check(header.nChannels == model.channels, "nChannels");
    Check(header.wBitsPerSample == model.bits, "wBitsPerSample");
    Check(header.nBlockAlign == model.blockAlign, "nBlockAlign");
    Check(settings.fileName == model.fileName, "file name");
    Check(header.riffSize == defaults.riffSize && header.nAvgBytesPerSec == defaults.nAvgBytesPerSec &&
              header.dataSize == defaults.dataSize && header.fmtSize == 16 && header.wFormatTag == 1,
          "a field that no option sets was changed");
    return 0;
}
