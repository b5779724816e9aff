// The program's one main window in its global: the global names the window
// already while the window is being constructed, as the form's start-up
// promises, and is null again when the construction fails.
#pragma once

#include <new>

namespace tesm {

// Storage first, the global set, then the constructor; an error from the
// constructor leaves the global null and goes on.
template <typename Form>
void CreateInGlobal(Form*& global) {
    void* storage = ::operator new(sizeof(Form));
    global = static_cast<Form*>(storage);
    try {
        ::new (storage) Form;
    } catch (...) {
        global = nullptr;
        ::operator delete(storage);
        throw;
    }
}

}  // namespace tesm
