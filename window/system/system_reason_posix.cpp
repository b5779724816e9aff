/*
 * Looks the errno value up in the standard library's generic category.
 */
#include "system_reason.h"

#include <system_error>

namespace tesm {

std::string SystemReason(unsigned long error) {
    return std::generic_category().message(static_cast<int>(error));
}

}  // namespace tesm
