// Runs the built tesmcon as a user would meet it: a separate process in a
// folder of its own, its two output streams captured byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tesm::test {

struct ProgramResult {
    bool exited = false;  // false when it was killed or did not end in time
    int exitStatus = -1;
    std::string out;      // standard output, byte for byte
    std::string err;      // standard error, byte for byte
};

// Runs tesmcon with `arguments` (argv[1] on) in `directory`, with an empty
// standard input and no terminal, so that an error run cannot wait for a key.
[[nodiscard]] ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& directory);

}  // namespace tesm::test
