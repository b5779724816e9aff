#include "page_commit.h"

namespace tesm {

// The Windows heap commits every page of a block when it hands the block
// out, so an allocation that succeeded is backed already.
bool CommitPages(std::uint8_t* /*bytes*/, std::size_t /*size*/) {
    return true;
}

}  // namespace tesm
