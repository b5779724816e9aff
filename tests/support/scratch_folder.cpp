#include "scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace tesm::test {

ScratchFolder::ScratchFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                ("tesmcon-test-" + std::to_string(random()));
        // create_directory is false when the name exists already: try another.
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tesm::test
