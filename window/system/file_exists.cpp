#include <filesystem>
#include <system_error>

#include "file_exists.h"

namespace tesm {

bool FileExists(const std::string& name) {
    try {
        // The name is UTF-8 on every platform.
        const std::filesystem::path path(
            std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    } catch (const std::exception&) {
        return false;  // a name the system cannot hold names no file
    }
}

}  // namespace tesm
