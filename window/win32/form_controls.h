// The window's controls as native ones, built from the control table: the
// classes, styles, fonts and positions that make each kind look and behave
// as the form describes.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "form_table.h"

namespace tesm::win32 {

// The fonts of the form: its face, Shift-JIS, at each character height
// that the window or a control has at the DPIs it has been shown at; each
// made when first asked for and kept while the window lives.
class FormFonts {
public:
    FormFonts() = default;
    ~FormFonts();
    FormFonts(const FormFonts&) = delete;
    FormFonts& operator=(const FormFonts&) = delete;
    [[nodiscard]] HFONT ForHeight(int height);

private:
    std::map<int, HFONT> fonts_;
};

// Creates every control of kControls in table order under `window`, each
// with its text, state and font, placed and sized for `dpi`; the rate list
// gets its items. Returns the windows in table order.
std::vector<HWND> CreateControls(HWND window, FormFonts& fonts, int dpi);

// Places, sizes and sets the font of every control (in table order, as
// CreateControls returned them) for another DPI.
void ScaleControls(const std::vector<HWND>& controls, FormFonts& fonts, int dpi);

// Resizes a label to the width of its text.
void FitLabelToText(HWND label);

// The radio button's style with or without the tab stop: the checked
// button of a group is the group's one stop.
void SetTabStop(HWND control, bool stop);

}  // namespace tesm::win32
