// The window's controls and texts as the form description Unit1.ui gives
// them; form_table.cpp is written from it at build time. The bindings of
// their events are the logic's (form_bindings.h).
#pragma once

#include <vector>

namespace tesm::win32 {

enum class ControlKind { Label, Edit, Button, GroupBox, RadioButton, Panel, ComboBox };

struct ControlDesign {
    const char* name;
    ControlKind kind;
    int parent;  // index of the parent in kControls, -1 for the window
    int left, top, width, height;  // pixels in the parent's client area
    const char* text;
    bool checked;
    int fontHeight;  // character height in pixels of the form's face
    int buddy;  // a label: index in kControls of the control it names, else -1
};

extern const char* const kFormCaption;
// The window at 96 DPI, frame and title bar included.
extern const int kFormOuterWidth;
extern const int kFormOuterHeight;
// The face of every font of the form.
extern const char* const kFormFace;
extern const char* const kSaveDefaultExtension;
// Pairs of a description and its patterns, all separated by "|".
extern const char* const kSaveFilter;
// In creation order, which is also the tab order and, but for the labels
// stacked above the controls they name, the stacking.
extern const std::vector<ControlDesign> kControls;
extern const std::vector<const char*> kRateItems;
// The item the rate list shows at start.
extern const int kRateIndex;
// Rows the dropped-down rate list shows at a time.
extern const int kRateRowsShown;
// The chain of the Tab key through the controls that can take the focus.
extern const std::vector<const char*> kTabStops;

}  // namespace tesm::win32
