// Has the file system give a file a range of zero bytes without their being
// written: the silence of zero bytes of both programs' files.
#pragma once

#include <cstdint>

#include "system_result.h"

namespace tesm {

// A file as the system's calls take it: a descriptor on POSIX systems, a
// HANDLE on Windows.
#ifdef _WIN32
using SystemFile = void*;
#else
using SystemFile = int;
#endif

// How the range stands after ProvideZeros.
enum class ProvidedZeros {
    Provided,     // the range reads as zeros, allocated, and the file ends at `end`
    Unsupported,  // not this file's or its file system's to give; the file as it was
    Failed,       // the file system could not give it now (a full disk, the file-size
                  // limit); the file as it was
    FileChanged,  // failed as Failed, and the file could not be put back as it was
};

// What ProvideZeros came to: how the range stands and, when it Failed or the
// FileChanged, the system's error.
struct ZerosResult {
    ProvidedZeros range;
    SystemResult result;
};

// Makes the bytes of `file` from `start` to `end` read as zeros and the file
// `end` bytes long; the file ends at or before `start` and its offset stays.
// The space is allocated now, so a full disk says so here. Only a regular
// file on a file system that promises zeros there (Linux: any that takes
// fallocate; Windows: NTFS, where other file systems do not promise them),
// and never by writing the zeros: elsewhere the caller writes them.
[[nodiscard]] ZerosResult ProvideZeros(SystemFile file, std::uint64_t start, std::uint64_t end);

}  // namespace tesm
