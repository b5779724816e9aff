// The calls into the page's script (page.js, the object tesmPage) that the
// page's C++ makes. Texts cross as UTF-8; a text the script returns is
// allocated on the module's heap and freed by the caller (TakeText).
#pragma once

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
char* tesm_control_text(const char* name);
void tesm_set_control_text(const char* name, const char* text);
int tesm_checked(const char* name);
int tesm_combo_index(const char* name);
char* tesm_combo_item_text(const char* name, int index);
void tesm_set_busy(int busy);
// Asynchronous in the page (the C++ waits, suspended): the modal boxes
// return once the user has closed them.
int tesm_show_box(const char* kind, const char* text, const char* caption)
    EM_IMPORT(__asyncjs__tesm_show_box);
char* tesm_run_save_dialog(const char* lastName) EM_IMPORT(__asyncjs__tesm_run_save_dialog);
// Lets the browser run its tasks once; the events meant for the form wait.
void tesm_yield() EM_IMPORT(__asyncjs__tesm_yield);
// The next event the page holds for the form, by the names the description
// gives them: its control's name, with its event's name and argument put
// into `event` and `argument`; null when none waits.
char* tesm_next_event(char** event, int* argument);
// The button that a held mouse press is on; "" for none.
char* tesm_held_button();
// Clicks the button once the page's events have run.
void tesm_complete_press(const char* button);
// The save of `size` bytes under the name: begun, then given its pieces in
// order (each its bytes, then `zeroBytes` zeros), then ended, `whole` when
// every piece was given, else given up. Each returns null or the reason it
// failed.
char* tesm_save_begin(const char* name, std::size_t size) EM_IMPORT(__asyncjs__tesm_save_begin);
char* tesm_save_piece(const std::uint8_t* bytes, std::size_t size, std::size_t zeroBytes)
    EM_IMPORT(__asyncjs__tesm_save_piece);
char* tesm_save_end(int whole) EM_IMPORT(__asyncjs__tesm_save_end);
}

// The text, freed from the heap; "" for null.
std::string TakeText(char* text);
