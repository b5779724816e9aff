// The page's start-up: the one main window, built on the controls that the
// page shows, then the browser's event loop (the runtime stays once main
// returns). The page's script hands the form its events.
#include <emscripten.h>

#include "page_form.h"

namespace {

PageForm* TesmForm = nullptr;

}  // namespace

// The page calls this whenever it holds events for the form and nothing of
// the form is running.
extern "C" EMSCRIPTEN_KEEPALIVE void tesm_dispatch_waiting() {
    TesmForm->DispatchWaitingEvents();
}

int main() {
    static PageForm form;
    TesmForm = &form;
    return 0;
}
