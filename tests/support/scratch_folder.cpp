/*
 * Creates a randomly named folder under a parent chosen for its reach, and deletes it with its
 * contents on destruction.
 */
#include "scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace tesm::test {
namespace {

namespace fs = std::filesystem;

// Whether every user may pass through each folder on the way to `folder`.
bool EveryUserEnters(const fs::path& folder) {
    // Climbs until a folder is its own parent, which is the root: /tmp/a, /tmp, /. One folder
    // closed to others, or whose status cannot be read, settles the answer as false.
    for (fs::path step = fs::absolute(folder);; step = step.parent_path()) {
        std::error_code error;
        const fs::perms permissions = fs::status(step, error).permissions();
        if (error || (permissions & fs::perms::others_exec) == fs::perms::none) {
            return false;
        }
        if (step == step.parent_path()) {
            return true;
        }
    }
}

fs::path ParentFolder(ScratchFolder::Reach reach) {
    fs::path temporary = fs::temp_directory_path();
    if (reach == ScratchFolder::Reach::kEveryUser && !EveryUserEnters(temporary)) {
        return "/tmp";
    }
    return temporary;
}

}  // namespace

ScratchFolder::ScratchFolder(Reach reach) {
    const fs::path parent = ParentFolder(reach);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        path_ = parent /
                ("tesmcon-test-" + std::to_string(random()));
        // create_directory is false when the name exists already: try another.
        if (std::filesystem::create_directory(path_)) {
            return;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all does not throw on a file system error, which in a destructor
    // would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tesm::test
