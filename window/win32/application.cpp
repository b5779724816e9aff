#include "application.h"

#include <exception>
#include <new>

#include "Unit1.h"
#include "message_boxes.h"

void CreateMainWindow() {
    // As the form's global is meant to name the window during its own
    // construction: storage first, the global set, then the constructor.
    void* storage = ::operator new(sizeof(TTesmForm));
    TesmForm = static_cast<TTesmForm*>(storage);
    try {
        ::new (storage) TTesmForm;
    } catch (...) {
        TesmForm = nullptr;
        ::operator delete(storage);
        throw;
    }
}

int RunTesmwin() {
    try {
        CreateMainWindow();
        TesmForm->Show();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DeliverMessage(message);
        }
    } catch (const std::exception& error) {
        tesm::win32::ShowErrorBox(nullptr, error.what());
    }
    delete TesmForm;
    TesmForm = nullptr;
    return 0;
}
