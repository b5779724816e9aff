/*
 * Keeps a control's previous window procedure in a property on the control itself, so CallOriginal
 * needs only the handle to find it.
 */
#include "subclass.h"

#include "from_integer.h"

namespace tesm::win32 {
namespace {

constexpr wchar_t kOriginal[] = L"TesmOriginalProcedure";

}  // namespace

void Subclass(HWND control, WNDPROC procedure) {
    const LONG_PTR original = SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    // Subclass a control once: a second call replaces this entry with the first replacement.
    SetPropW(control, kOriginal, FromInteger<HANDLE>(original));
}

LRESULT CallOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(control, kOriginal));
    // The stored value may be a special handle, not a plain address, which only CallWindowProcW
    // can resolve.
    return CallWindowProcW(original, control, message, wParam, lParam);
}

}  // namespace tesm::win32
