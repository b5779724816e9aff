// End to end on Windows: tesmcon.exe started with a real command line, its
// messages read from its standard output and error, its file read back byte
// by byte, and its key wait in a real console.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"
#include "wave_file_model.h"

namespace tesm::test {
namespace {

namespace fs = std::filesystem;

constexpr char kOpenError[] = "open error!\a";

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
