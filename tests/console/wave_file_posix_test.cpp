// End to end where the POSIX build can check more: the files read back with
// libsndfile, and a path longer than Windows allows.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "scratch_folder.h"
#include "tesmcon_expectations.h"
#include "tesmcon_run.h"
#include "wave_formats.h"

namespace tesm::test {
namespace {

TEST(WaveFilePosixTest, LibsndfileReadsAllFourFormats) {
    for (const Format& format : kFormats) {
        SCOPED_TRACE(std::string("-t ") + format.typeCode);
        const ScratchFolder folder;
        ExpectSuccess(RunTesmcon(FormatArguments(format, "f.wav"), folder.path()));

        SF_INFO info{};
        SNDFILE* sound = sf_open((folder / "f.wav").string().c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format,
                  SF_FORMAT_WAV | (format.bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16));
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

TEST(WaveFilePosixTest, KeepsAPathOfAnyLengthWhole) {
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

    ExpectSuccess(RunTesmcon({"-s", "1", relative.string()}, folder.path()));
    EXPECT_EQ(std::filesystem::file_size(folder / relative), 8044u);
}

}  // namespace
}  // namespace tesm::test
