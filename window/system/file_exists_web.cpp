// The existence test as a page has it.
#include "file_exists.h"

namespace tesm {

// A page sees no folder: where the browser has a save dialog it asks itself
// before it replaces a file, and a download never replaces one.
bool FileExists(const std::string& /*name*/) {
    return false;
}

}  // namespace tesm
