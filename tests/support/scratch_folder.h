// A fresh, empty temporary folder for one test, removed with its contents
// when the test ends.
#pragma once

#include <filesystem>

namespace tesm::test {

class ScratchFolder {
public:
    // Who must reach the folder: the test alone, or every user too (a test
    // that drops its rights to a normal user's), which a private TMPDIR
    // (mode 0700, as mktemp -d makes it) does not let through: /tmp then.
    enum class Reach { kThisUser, kEveryUser };
    explicit ScratchFolder(Reach reach = Reach::kThisUser);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

}  // namespace tesm::test
