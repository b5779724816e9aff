// One run of the console maker: the file written straight to disk, one
// message, the exit status.
#pragma once

#include "arguments.h"

namespace tesm {

// Writes the 44-byte header and one silent block per second to
// settings.fileName (where the silence is zero bytes, a disk file system
// provides them instead, allocated but not written). Prints "succes!" on
// standard output and returns 0 when every byte reached the file; otherwise
// prints one error message (ending in the bell) on standard error, waits for
// a key and returns 1.
[[nodiscard]] int MakeWaveFile(const ConsoleSettings& settings);

}  // namespace tesm
