#include "make_wave_file.h"

#include <cerrno>
#include <cstdio>

#include "error_text.h"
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

// Silence of zero bytes (16-bit) needs no writing where the file system can
// give the file its data range as allocated zeros; elsewhere, and whenever
// that fails, the seconds are written.
ZerosResult ProvideSilence(std::FILE* file, const WaveHeader& header, std::uint64_t bytes) {
    if (header.SilenceByte() != 0 || bytes == 0) {
        return {ProvidedZeros::Unsupported, {}};
    }
    return ProvideZeros(SystemFileOf(file), kWaveHeaderBytes, kWaveHeaderBytes + bytes);
}

// Writes the block once for every second, unless the file system provides
// them. Every second is attempted, also after a failed write.
SystemResult WriteSeconds(std::FILE* file, const WaveHeader& header, const SilenceBlock& block,
                          std::uint32_t seconds) {
    const ZerosResult provided = ProvideSilence(file, header, std::uint64_t{block.Size()} * seconds);
    if (provided.range == ProvidedZeros::Provided) {
        return {};
    }
    std::uint32_t written = 0;
    for (std::uint32_t second = 0; second < seconds; ++second) {
        written += static_cast<std::uint32_t>(std::fwrite(block.Bytes().data(), block.Size(), 1, file));
    }
    // A file left longer than the writes make it is not the file asked for.
    if (provided.range == ProvidedZeros::FileChanged) {
        return provided.result;
    }
    return written == seconds ? SystemResult{} : SystemFailure(errno);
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
    SystemResult seconds;
    {
        // One second of silence, released once the seconds are written.
        const auto block = SilenceBlock::Allocate(header);
        if (!block) {
            return Fail(kMemoryError, file);
        }
        seconds = WriteSeconds(file, header, *block, settings.seconds);
    }
    if (!seconds.Succeeded()) {
        return Fail(kWriteError, file);
    }
    if (!FlushAndClose(file)) {
        return Fail(kWriteError);
    }
    // The file is complete; the exit status says so even if the message is lost.
    (void)std::fputs(kSuccess, stdout);
    return 0;
}

}  // namespace tesm
