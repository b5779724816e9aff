#include "page_commit.h"

namespace tesm {

// The Windows heap commits every page of a block when it hands the block
// out, so an allocation that succeeded is backed already; what it holds is
// not promised.
Commit CommitPages(std::uint8_t* /*bytes*/, std::size_t /*size*/) {
    return Commit::kBacked;
}

}  // namespace tesm
