// The system's own text for an error code, as the error box shows it.
#pragma once

#include <string>

#include "system_result.h"

namespace tesm {

// `error` is an errno value on POSIX systems and a GetLastError() code on
// Windows; the text has no line break at its end.
[[nodiscard]] std::string ErrorText(unsigned long error);

// The failure of that code, with its text.
[[nodiscard]] inline SystemResult SystemFailure(unsigned long error) {
    return SystemResult::Failure(error, ErrorText(error));
}

}  // namespace tesm
