// End to end: the files that tesmcon writes, checked byte by byte and read
// back with libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "file_contents.h"
#include "program_expectations.h"
#include "program_run.h"
#include "scratch_folder.h"

namespace tesm::test {
namespace {

TEST(WaveFileTest, WithoutArgumentsWritesTheDefaultFile) {
    const ScratchFolder folder;
    const ProgramResult run = RunTesmcon({}, folder.path());
    ExpectSuccess(run);

    const std::string file = ReadBytes(folder / "TESMWAV.WAV");
    ASSERT_EQ(file.size(), 480044u);
    EXPECT_EQ(file.substr(0, 44), DefaultHeaderBytes());
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
}

struct Format {
    const char* typeCode;
    int channels;
    int sndfileSubtype;
    unsigned char silence;
    std::size_t fileBytes;  // 3 seconds at 11025 Hz, plus the header
    std::string header;
};

TEST(WaveFileTest, WritesAllFourFormatsAsLibsndfileReadsThem) {
    const Format formats[] = {
        {"1", 1, SF_FORMAT_PCM_U8, 0x80, 33119,
         Bytes({'R', 'I', 'F', 'F', 0x57, 0x81, 0x00, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00,
                0x11, 0x2B, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 'd', 'a', 't', 'a',
                0x33, 0x81, 0x00, 0x00})},  // dataSize 33075: odd, and no pad byte follows
        {"2", 2, SF_FORMAT_PCM_U8, 0x80, 66194,
         Bytes({'R', 'I', 'F', 'F', 0x8A, 0x02, 0x01, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x11, 0x2B, 0x00, 0x00,
                0x22, 0x56, 0x00, 0x00, 0x02, 0x00, 0x08, 0x00, 'd', 'a', 't', 'a',
                0x66, 0x02, 0x01, 0x00})},
        {"3", 1, SF_FORMAT_PCM_16, 0x00, 66194,
         Bytes({'R', 'I', 'F', 'F', 0x8A, 0x02, 0x01, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00,
                0x22, 0x56, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 'd', 'a', 't', 'a',
                0x66, 0x02, 0x01, 0x00})},
        {"4", 2, SF_FORMAT_PCM_16, 0x00, 132344,
         Bytes({'R', 'I', 'F', 'F', 0xF0, 0x04, 0x02, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x11, 0x2B, 0x00, 0x00,
                0x44, 0xAC, 0x00, 0x00, 0x04, 0x00, 0x10, 0x00, 'd', 'a', 't', 'a',
                0xCC, 0x04, 0x02, 0x00})},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(std::string("-t ") + format.typeCode);
        const ScratchFolder folder;
        const ProgramResult run =
            RunTesmcon({"-s", "3", "-h", "11025", "-t", format.typeCode, "f.wav"}, folder.path());
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out, kSuccess);

        const std::string file = ReadBytes(folder / "f.wav");
        ASSERT_EQ(file.size(), format.fileBytes);
        EXPECT_EQ(file.substr(0, 44), format.header);
        EXPECT_TRUE(AllBytesFrom(file, 44, format.silence));

        SF_INFO info{};
        SNDFILE* sound = sf_open((folder / "f.wav").string().c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | format.sndfileSubtype);
        EXPECT_EQ(info.channels, format.channels);
        EXPECT_EQ(info.samplerate, 11025);
        EXPECT_EQ(info.frames, 3 * 11025);
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels) + 1, 1);
        EXPECT_EQ(sf_readf_short(sound, samples.data(), info.frames), info.frames);
        samples.pop_back();
        EXPECT_EQ(std::count(samples.begin(), samples.end(), 0),
                  static_cast<std::ptrdiff_t>(samples.size()));
        sf_close(sound);
    }
}

TEST(WaveFileTest, OverwritesALongerExistingFile) {
    const ScratchFolder folder;
    std::ofstream(folder / "old.wav", std::ios::binary) << std::string(1'000'000, 'x');
    const ProgramResult run = RunTesmcon({"-s", "2", "old.wav"}, folder.path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, kSuccess);
    const std::string file = ReadBytes(folder / "old.wav");
    ASSERT_EQ(file.size(), 16044u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_TRUE(AllBytesFrom(file, 44, 0x80));
}

TEST(WaveFileTest, KeepsAPathOfAnyLengthWhole) {
    const ScratchFolder folder;
    // Six folders of 60 characters: a path of over 400 characters, each
    // part of it short enough for the file system.
    std::filesystem::path relative;
    for (char name = 'a'; name < 'g'; ++name) {
        relative /= std::string(60, name);
    }
    std::filesystem::create_directories(folder / relative);
    relative /= std::string(60, 'w') + ".wav";
    ASSERT_GT(relative.string().size(), 400u);

    const ProgramResult run = RunTesmcon({"-s", "1", relative.string()}, folder.path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, kSuccess);
    EXPECT_EQ(std::filesystem::file_size(folder / relative), 8044u);
}

}  // namespace
}  // namespace tesm::test
