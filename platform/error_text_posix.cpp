/*
 * Takes the errno text from the standard library's generic error category.
 */
#include "error_text.h"

#include <system_error>

namespace tesm {

std::string ErrorText(unsigned long error) {
    return std::generic_category().message(static_cast<int>(error));
}

}  // namespace tesm
