// What every end-to-end test expects of a run that succeeded or failed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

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

}  // namespace tesm::test
