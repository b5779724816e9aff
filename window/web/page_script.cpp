/*
 * Gives the C++ form plain functions whose bodies are JavaScript: each turns its arguments into
 * script values, calls tesmPage and turns any answer back. Texts go out through UTF8ToString and
 * come back as allocateUTF8 copies that the caller must free. The boxes, the save dialog and the
 * yield await the page, so the C++ stays suspended in those calls.
 */
#include "page_script.h"

// Each call hands over to the object tesmPage of page.js; pointers are
// read as unsigned, since the heap may reach past 2 GiB.

EM_JS(char*, tesm_control_text, (const char* name), {
    return allocateUTF8(tesmPage.controlText(UTF8ToString(name)));
});

EM_JS(void, tesm_set_control_text, (const char* name, const char* text), {
    tesmPage.setControlText(UTF8ToString(name), UTF8ToString(text));
});

EM_JS(int, tesm_checked, (const char* name), {
    return tesmPage.checked(UTF8ToString(name)) ? 1 : 0;
});

EM_JS(int, tesm_combo_index, (const char* name), {
    return tesmPage.comboIndex(UTF8ToString(name));
});

EM_JS(char*, tesm_combo_item_text, (const char* name, int index), {
    return allocateUTF8(tesmPage.comboItemText(UTF8ToString(name), index));
});

EM_JS(void, tesm_set_busy, (int busy), {
    tesmPage.setBusy(busy !== 0);
});

EM_ASYNC_JS(int, tesm_show_box, (const char* kind, const char* text, const char* caption), {
    return await tesmPage.showBox(UTF8ToString(kind), UTF8ToString(text), UTF8ToString(caption));
});

// A null name becomes a null pointer, while an empty one still becomes an allocated text.
EM_ASYNC_JS(char*, tesm_run_save_dialog, (const char* lastName), {
    const name = await tesmPage.runSaveDialog(UTF8ToString(lastName));
    return name === null ? 0 : allocateUTF8(name);
});

EM_ASYNC_JS(void, tesm_yield, (), {
    await tesmPage.yieldToBrowser();
});

// Hands over two allocated texts, the sender and `event`, both the caller's to free.
EM_JS(char*, tesm_next_event, (char** event, int* argument), {
    const next = tesmPage.nextEvent();
    if (next === null) {
        return 0;
    }
    HEAPU32[event >>> 2] = allocateUTF8(next.event);
    HEAP32[argument >>> 2] = next.argument;
    return allocateUTF8(next.sender);
});

EM_JS(char*, tesm_held_button, (), {
    return allocateUTF8(tesmPage.heldButton());
});

EM_JS(void, tesm_complete_press, (const char* button), {
    tesmPage.completePress(UTF8ToString(button));
});
