// The console maker's settings and the loop that reads them from the
// command line.
#pragma once

#include <cstdint>
#include <string>

#include "wave_header.h"

namespace tesm {

struct ConsoleSettings {
    WaveHeader header;  // the default format until an option says otherwise
    std::uint32_t seconds = kDefaultSeconds;
    std::string fileName = "TESMWAV.WAV";  // relative to the current directory
};

// Reads argv[1] to argv[argc - 1] into `settings`: -s length, -h rate,
// -t type code (either case, only the first two characters count), any
// argument not beginning with "-" as the file name. Later arguments win.
// Prints nothing and never fails: what it does not understand it passes over.
void ReadArguments(int argc, const char* const* argv, ConsoleSettings& settings);

}  // namespace tesm
