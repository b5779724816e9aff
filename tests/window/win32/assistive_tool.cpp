/*
 * Reads and drives the window's controls from outside its own code, by two routes. Names and
 * values go through the control's IAccessible, which Accessible holds for the length of one call.
 * Clicks and list choices are messages sent with SendMessageW, which returns only once the control
 * has handled them. COM is initialised by the first Accessible made, on that thread alone, so the
 * name and value calls belong on one thread.
 */
#include "assistive_tool.h"

#include <oleacc.h>

namespace tesm::test {
namespace {

// The control's own accessible object, released when it goes.
class Accessible {
public:
    explicit Accessible(HWND control) {
        static const HRESULT com = CoInitialize(nullptr);  // once for the test thread
        (void)com;
        // __uuidof, not IID_IAccessible: the 64-bit import library of
        // oleacc resolves that name to a code stub rather than the IID.
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object_));
    }
    ~Accessible() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    // A copy would share the pointer without a reference of its own, and the object would be
    // released twice.
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
    IAccessible* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    IAccessible* object_ = nullptr;
};

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

COMBOBOXINFO PartsOf(HWND combo) {
    COMBOBOXINFO parts{};
    // GetComboBoxInfo needs the size filled in beforehand; when it fails, the handles stay null
    // from the initialisation above.
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(combo, &parts);
    return parts;
}

}  // namespace

std::wstring AccessibleName(HWND control) {
    Accessible object(control);
    BSTR name = nullptr;
    if (!object || FAILED(object->get_accName(Self(), &name)) || name == nullptr) {
        return L"(no name)";
    }
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

bool SetAccessibleValue(HWND control, const std::wstring& value) {
    Accessible object(control);
    BSTR text = SysAllocString(value.c_str());
    const bool set = object && SUCCEEDED(object->put_accValue(Self(), text));
    SysFreeString(text);
    return set;
}

void AssistiveClick(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

void AssistivePick(HWND combo, int index) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AssistiveListSelect(HWND combo, int index) {
    SendMessageW(PartsOf(combo).hwndList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

HWND FieldOf(HWND combo) {
    return PartsOf(combo).hwndItem;
}

}  // namespace tesm::test
