/*
 * Builds the main window, delivers messages until the loop ends and deletes the window, all
 * through the global TesmForm.
 */
#include "application.h"

#include <exception>

#include "Unit1.h"
#include "main_window_global.h"
#include "message_boxes.h"

void CreateMainWindow() {
    tesm::CreateInGlobal(TesmForm);
}

int RunTesmwin() {
    try {
        CreateMainWindow();
        TesmForm->Show();
        MSG message;
        // 0 means WM_QUIT and -1 an error; both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DeliverMessage(message);
        }
    } catch (const std::exception& error) {
        tesm::win32::ShowErrorBox(nullptr, error.what());
    }
    // Null after a failed construction, where delete does nothing.
    delete TesmForm;
    TesmForm = nullptr;
    return 0;
}
