// End to end on Windows: tesmcon.exe started with a real command line, its
// messages read from its standard output and error, its file read back byte
// by byte, and its key wait in a real console.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_contents.h"
#include "program_expectations.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace tesm::test {
namespace {

namespace fs = std::filesystem;

constexpr char kOpenError[] = "open error!\a";

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// The header a run must write, worked out here from the file format.
std::string ExpectedHeader(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                           std::uint32_t seconds) {
    const std::uint32_t blockAlign = channels * bits / 8u;
    const std::uint32_t dataSize = blockAlign * rate * seconds;
    std::string bytes = "RIFF";
    PutLittleEndian(bytes, dataSize + 36, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);  // format chunk size
    PutLittleEndian(bytes, 1, 2);   // PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, rate, 4);
    PutLittleEndian(bytes, blockAlign * rate, 4);
    PutLittleEndian(bytes, blockAlign, 2);
    PutLittleEndian(bytes, bits, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataSize, 4);
    return bytes;
}

// The file holds that header, then silence to its exact end.
void ExpectWaveFile(const fs::path& path, std::uint16_t channels, std::uint16_t bits,
                    std::uint32_t rate, std::uint32_t seconds) {
    const std::string file = ReadBytes(path);
    ASSERT_EQ(file.size(), 44u + std::size_t{channels} * bits / 8 * rate * seconds);
    EXPECT_EQ(file.substr(0, 44), ExpectedHeader(channels, bits, rate, seconds));
    EXPECT_TRUE(AllBytesFrom(file, 44, bits == 8 ? 0x80 : 0x00));
}

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    return names;
}

TEST(WindowsFileTest, WithoutArgumentsWritesTheDefaultFile) {
    const ScratchFolder folder;
    ExpectSuccess(RunTesmcon({}, folder.path()));
    const std::string file = ReadBytes(folder / "TESMWAV.WAV");
    ASSERT_EQ(file.size(), 480044u);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
    EXPECT_EQ(Entries(folder.path()), std::vector<fs::path>{"TESMWAV.WAV"});
}

TEST(WindowsFileTest, WritesAllFourFormatsByteForByte) {
    struct Format {
        const char* typeCode;
        std::uint16_t channels;
        std::uint16_t bits;
    };
    for (const Format f : {Format{"1", 1, 8}, Format{"2", 2, 8}, Format{"3", 1, 16},
                           Format{"4", 2, 16}}) {
        SCOPED_TRACE(f.typeCode);
        const ScratchFolder folder;
        // 11025 Hz gives 8-bit mono an odd data size: no pad byte may follow.
        ExpectSuccess(RunTesmcon({"-s", "3", "-h", "11025", "-t", f.typeCode, "out.wav"},
                                 folder.path()));
        ExpectWaveFile(folder / "out.wav", f.channels, f.bits, 11025, 3);
    }
}

TEST(WindowsFileTest, OverwritesALongerExistingFile) {
    const ScratchFolder folder;
    std::ofstream(folder / "old.wav", std::ios::binary) << std::string(20000, 'x');
    ExpectSuccess(RunTesmcon({"old.wav", "-s", "1"}, folder.path()));
    ExpectWaveFile(folder / "old.wav", 1, 8, 8000, 1);
}

TEST(WindowsFileTest, BlockBeyondThe32BitAddressSpaceGivesMemoryErrorAndTheHeaderAlone) {
    if (sizeof(void*) != 4) {
        GTEST_SKIP() << "a 64-bit process may well get the 4 GiB block";
    }
    const ScratchFolder folder;
    // 4,294,967,244 bytes a second: the sizes fit 32 bits, the block does
    // not fit a 32-bit process.
    ExpectFailure(RunTesmcon({"-s", "1", "-h", "1073741811", "-t", "4", "huge.wav"},
                             folder.path()),
                  "memory error\a");
    const std::string file = ReadBytes(folder / "huge.wav");
    ASSERT_EQ(file.size(), 44u);
    EXPECT_EQ(file.substr(24, 8), Bytes({0xF3, 0xFF, 0xFF, 0x3F, 0xCC, 0xFF, 0xFF, 0xFF}));
}

TEST(WindowsCommandLineTest, WildcardsAreTakenLiterally) {
    const ScratchFolder folder;
    std::ofstream(folder / "a.wav") << "keep";
    std::ofstream(folder / "b.wav") << "keep";
    // Windows allows neither "*" nor "?" in a file name: taken literally the
    // name cannot be opened, whereas an expansion would overwrite b.wav.
    for (const char* name : {"*.wav", "?.wav"}) {
        SCOPED_TRACE(name);
        ExpectFailure(RunTesmcon({"-s", "1", name}, folder.path()), kOpenError);
    }
    EXPECT_EQ(ReadBytes(folder / "a.wav"), "keep");
    EXPECT_EQ(ReadBytes(folder / "b.wav"), "keep");
    EXPECT_EQ(Entries(folder.path()).size(), 2u);
}

TEST(WindowsCommandLineTest, QuotedAndNonAsciiNamesAreKeptWhole) {
    // "with space", and Japanese with accented Latin: neither fits one ANSI
    // code page.
    for (const char* name : {"with space.wav", "\xE7\x84\xA1\xE9\x9F\xB3-\xC3\xA9t\xC3\xA9.wav"}) {
        SCOPED_TRACE(name);
        const ScratchFolder folder;
        ExpectSuccess(RunTesmcon({"-s", "1", name}, folder.path()));
        const fs::path expected = fs::u8path(name);
        EXPECT_EQ(Entries(folder.path()), std::vector<fs::path>{expected});
        ExpectWaveFile(folder / expected, 1, 8, 8000, 1);
    }
}

TEST(WindowsKeyWaitTest, WithoutAConsoleAnErrorEndsAtOnce) {
    const ScratchFolder folder;
    // Standard input stays open and empty: the wait must not read it.
    ChildProcess run(TesmconPath(), {L"missing\\x.wav"}, folder.path().wstring());
    ExpectFailure(run.Finish(10000), kOpenError);
}

// The console's input mode, read by a probe that runs in that console.
std::string ConsoleMode(const PseudoConsole& console, const fs::path& folder) {
    const ProgramResult probe =
        ChildProcess(BuiltProgramPath(CONSOLE_MODE_PROBE_PATH), {}, folder.wstring(), &console)
            .Finish();
    EXPECT_EQ(probe.exitStatus, 0) << "the console mode cannot be read";
    return probe.out;
}

TEST(WindowsKeyWaitTest, InAConsoleAnErrorWaitsForOneKeyAndRestoresTheMode) {
    struct Key {
        const char* what;
        std::string bytes;  // what the terminal sends
    };
    for (const Key& key : {Key{"letter", "a"}, Key{"Enter", "\r"}, Key{"arrow", "\x1b[A"}}) {
        SCOPED_TRACE(key.what);
        const ScratchFolder folder;
        PseudoConsole console;
        const std::string modeBefore = ConsoleMode(console, folder.path());
        ChildProcess run(TesmconPath(), {L"missing\\x.wav"}, folder.path().wstring(), &console);
        // The message comes first; from then on the program waits.
        ASSERT_TRUE(run.ErrorArrivesWithin(std::size(kOpenError) - 1, 20000));
        // Bytes on the redirected standard input are no key press.
        run.EndInputWith("x\r\n");
        EXPECT_FALSE(run.EndsWithin(1000)) << "ended before a key was pressed";
        console.Type(key.bytes);
        ExpectFailure(run.Finish(10000), kOpenError);  // not exited: the key did not end it
        EXPECT_EQ(ConsoleMode(console, folder.path()), modeBefore);
    }
}

TEST(WindowsKeyWaitTest, InAConsoleSuccessDoesNotWait) {
    const ScratchFolder folder;
    PseudoConsole console;
    ChildProcess run(TesmconPath(), {L"-s", L"1"}, folder.path().wstring(), &console);
    ExpectSuccess(run.Finish(20000));
    ExpectWaveFile(folder / "TESMWAV.WAV", 1, 8, 8000, 1);
}

}  // namespace
}  // namespace tesm::test
