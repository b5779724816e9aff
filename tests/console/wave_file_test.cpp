// End to end on every platform: the files that tesmcon writes, checked byte
// by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"
#include "wave_file_model.h"
#include "wave_formats.h"

namespace tesm::test {
namespace {

TEST(WaveFileTest, WithoutArgumentsWritesTheDefaultFile) {
    const ScratchFolder folder;
    ExpectSuccess(RunTesmcon({}, folder.path()));

    const std::string file = ReadBytes(folder / "TESMWAV.WAV");
    // 60 s at 8000 Hz, one byte a sample, is 480,000 bytes of sound after the 44-byte header.
    ASSERT_EQ(file.size(), 480044u);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    // Unsigned 8-bit samples have their midpoint at 0x80, so silence is not zero here.
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
    // Comparing the whole listing also catches a stray second file.
    EXPECT_EQ(Entries(folder.path()), std::vector<std::filesystem::path>{"TESMWAV.WAV"});
}

TEST(WaveFileTest, WritesAllFourFormatsByteForByte) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(std::string("-t ") + format.typeCode);
        const ScratchFolder folder;
        ExpectSuccess(RunTesmcon(FormatArguments(format, "f.wav"), folder.path()));

        const std::string file = ReadBytes(folder / "f.wav");
        // A wrong size ends the whole test, so the formats after it are not run.
        ASSERT_EQ(file.size(), format.fileBytes);
        EXPECT_EQ(file.substr(0, 44), format.header);
        EXPECT_TRUE(AllBytesFrom(file, 44, format.silence));
    }
}

TEST(WaveFileTest, OverwritesALongerExistingFile) {
    const ScratchFolder folder;
    // The temporary stream closes at the end of this statement, so all the bytes are in the file
    // before tesmcon opens it. The new file needs only 44 + 2 * 8000 = 16,044 bytes; without
    // truncation a tail of x would remain.
    std::ofstream(folder / "old.wav", std::ios::binary) << std::string(1'000'000, 'x');
    ExpectSuccess(RunTesmcon({"-s", "2", "old.wav"}, folder.path()));
    ExpectWaveFile(folder / "old.wav", 1, 8, 8000, 2);
}

}  // namespace
}  // namespace tesm::test
