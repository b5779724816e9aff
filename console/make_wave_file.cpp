#include "make_wave_file.h"

#include <cstdio>

#include "key_wait.h"
#include "output_file.h"
#include "provided_zeros.h"
#include "silence_block.h"

namespace tesm {

namespace {

// The messages carry no line break; the error messages end in the bell.
constexpr char kSuccess[] = "succes!";
constexpr char kSizeError[] = "size error!\a";
constexpr char kOpenError[] = "open error!\a";
constexpr char kWriteError[] = "write error!\a";
constexpr char kMemoryError[] = "memory error\a";

// With its default buffer of one disk block (4 KiB) the stream splits each
// 8000-byte second into two 4 KiB system calls and a copy; one MiB lets the
// kernel take the data in big pieces whatever the size of a second.
char streamBuffer[1 << 20];

// Prints the error, closes the file when one is open, waits for a key.
int Fail(const char* message, std::FILE* file = nullptr) {
    (void)std::fputs(message, stderr);  // no other channel to report a lost message on
    if (file != nullptr) {
        (void)std::fclose(file);  // the run has failed already; the close adds nothing
    }
    WaitForKey();
    return 1;
}

enum class BodyResult { Written, NoMemory, WriteFailed };

// Silence of zero bytes (16-bit) needs no writing where the file system can
// give the file its data range as allocated zeros; elsewhere, and whenever
// that fails, the seconds are written.
ProvidedZeros ProvideSilence(std::FILE* file, const WaveHeader& header, std::uint64_t bytes) {
    if (header.SilenceByte() != 0 || bytes == 0) {
        return ProvidedZeros::Unsupported;
    }
    return ProvideZeros(SystemFileOf(file), kWaveHeaderBytes, kWaveHeaderBytes + bytes);
}

// Prepares one second of silence and writes it once for every second, unless
// the file system provides it. Every second is attempted, also after a failed
// write; the block is released on return.
BodyResult WriteSeconds(std::FILE* file, const WaveHeader& header, std::uint32_t seconds) {
    const auto block = SilenceBlock::Allocate(header);
    if (!block) {
        return BodyResult::NoMemory;
    }
    const ProvidedZeros provided = ProvideSilence(file, header, std::uint64_t{block->Size()} * seconds);
    if (provided == ProvidedZeros::Provided) {
        return BodyResult::Written;
    }
    std::uint32_t written = 0;
    for (std::uint32_t second = 0; second < seconds; ++second) {
        written +=
            static_cast<std::uint32_t>(std::fwrite(block->Bytes().data(), block->Size(), 1, file));
    }
    // A file left longer than the writes make it is not the file asked for.
    return written == seconds && provided != ProvidedZeros::FileChanged ? BodyResult::Written
                                                                        : BodyResult::WriteFailed;
}

// Success only counts once the buffered bytes are out and the file is closed.
bool FlushAndClose(std::FILE* file) {
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return flushed && closed;
}

}  // namespace

int MakeWaveFile(const ConsoleSettings& settings) {
    WaveHeader header = settings.header;
    // A header that cannot state the file's size truthfully is refused
    // before anything is created.
    if (!header.SizesFit(settings.seconds)) {
        return Fail(kSizeError);
    }
    header.DeriveSizes(settings.seconds);

    std::FILE* file = OpenOutputFile(settings.fileName);
    if (file == nullptr) {
        return Fail(kOpenError);
    }
    // Should the larger buffer be refused, the stream's own one serves.
    (void)std::setvbuf(file, streamBuffer, _IOFBF, sizeof streamBuffer);

    const auto image = header.Image();
    if (std::fwrite(image.data(), image.size(), 1, file) == 0) {
        return Fail(kWriteError, file);
    }
    switch (WriteSeconds(file, header, settings.seconds)) {
    case BodyResult::NoMemory:
        return Fail(kMemoryError, file);
    case BodyResult::WriteFailed:
        return Fail(kWriteError, file);
    case BodyResult::Written:
        break;
    }
    if (!FlushAndClose(file)) {
        return Fail(kWriteError);
    }
    // The file is complete; the exit status says so even if the message is lost.
    (void)std::fputs(kSuccess, stdout);
    return 0;
}

}  // namespace tesm
