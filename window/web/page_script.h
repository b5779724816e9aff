// The calls into the page's script (page.js, the object tesmPage) that the
// form makes (the save's are window/system/file_save_web.cpp's). Texts
// cross as UTF-8; a text the script returns is allocated on the module's
// heap and freed by the caller (TakeText).
#pragma once

#include <emscripten.h>

#include "script_text_web.h"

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
}
