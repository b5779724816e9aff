// What every end-to-end test expects of a run that succeeded or failed, and
// of the file it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tesmcon_run.h"
#include "wave_file_model.h"

namespace tesm::test {

inline constexpr char kSuccess[] = "succes!";

// Ended by itself with status 0 and "succes!" alone on standard output.
inline void ExpectSuccess(const ProgramResult& run) {
    ASSERT_TRUE(run.exited) << "did not end by itself";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, kSuccess);
    EXPECT_EQ(run.err, "");
}

// Ended by itself with status 1 and exactly `message` on standard error.
inline void ExpectFailure(const ProgramResult& run, const std::string& message) {
    ASSERT_TRUE(run.exited) << "did not end by itself";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
}

// The file holds the header of that format and length, then silence to its
// exact end.
inline void ExpectWaveFile(const std::filesystem::path& path, std::uint16_t channels,
                           std::uint16_t bits, std::uint32_t rate, std::uint32_t seconds) {
    const std::string file = ReadBytes(path);
    ASSERT_EQ(file.size(), 44u + std::size_t{channels} * bits / 8 * rate * seconds);
    EXPECT_EQ(file.substr(0, 44), ExpectedHeader(channels, bits, rate, seconds));
    EXPECT_TRUE(AllBytesFrom(file, 44, bits == 8 ? 0x80 : 0x00));
}

}  // namespace tesm::test
