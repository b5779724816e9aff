// The Windows API hands handles and pointers over in its integer message
// parameters and window data; this is the one place that turns them back.
#pragma once

#include <windows.h>

namespace tesm::win32 {

template <typename Pointer>
Pointer FromInteger(LONG_PTR value) {
    return reinterpret_cast<Pointer>(value);  // NOLINT(performance-no-int-to-ptr): the API's own convention
}

}  // namespace tesm::win32
