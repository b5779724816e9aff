#include "arguments.h"

#include "number_conversion.h"

namespace tesm {

namespace {

enum class Kind { None, Length, Rate, Type };

// The kind of an argument that begins with "-", from its second character.
Kind OptionKind(char letter) {
    switch (letter) {
    case 's':
    case 'S':
        return Kind::Length;
    case 'h':
    case 'H':
        return Kind::Rate;
    case 't':
    case 'T':
        return Kind::Type;
    default:
        return Kind::None;
    }
}

// The magnitude of a negative value in 32-bit arithmetic: -2147483648 stays
// the same bit pattern and so reads as 2147483648.
std::uint32_t Negated(std::int32_t value) {
    return 0u - static_cast<std::uint32_t>(value);
}

void ApplyTypeCode(std::int32_t code, WaveHeader& header) {
    header.nChannels = (code > 0 && code % 2 == 1) ? 1 : 2;
    header.wBitsPerSample = code < 3 ? 8 : 16;
    header.nBlockAlign = BlockAlign(header.nChannels, header.wBitsPerSample);
}

// Applies the value of an option; true when the value is used up, false when
// the next pass is to read it again as an argument of its own.
bool ApplyValue(Kind kind, std::int32_t value, ConsoleSettings& settings) {
    switch (kind) {
    case Kind::Length:
        settings.seconds = value > 0 ? static_cast<std::uint32_t>(value)
                           : value == 0 ? kDefaultSeconds
                                        : Negated(value);
        return value > 0;
    case Kind::Rate:
        settings.header.nSamplesPerSec = value > 0 ? static_cast<std::uint32_t>(value)
                                         : value == 0 ? kDefaultRate
                                                      : Negated(value);
        return value > 0;
    case Kind::Type:
        if (value == 0) {
            return false;
        }
        ApplyTypeCode(value, settings.header);
        return true;
    case Kind::None:
        break;
    }
    return false;
}

}  // namespace

void ReadArguments(int argc, const char* const* argv, ConsoleSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            settings.fileName = argv[i];
            continue;
        }
        const Kind kind = OptionKind(argv[i][1]);
        if (kind != Kind::None && i + 1 < argc &&
            ApplyValue(kind, ConvertNumber(argv[i + 1]), settings)) {
            ++i;
        }
    }
}

}  // namespace tesm
