// The window as its description Unit1.ui designs it, so that the
// form-structure tests of both front ends expect the one layout the
// description holds: written at build time (designed_form.py) from the
// reading that the front ends are built from (window/form_description.py).
#pragma once

#include <string>
#include <vector>

namespace tesm::test {

struct DesignedControl {
    std::string name;
    std::string widgetClass;  // as the description names it, e.g. "FormRadioButton"
    std::string parent;       // the enclosing widget; "clientArea" is the window's surface
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string text;  // the text or title, UTF-8; empty when it has none
    bool checked = false;
    int fontPixelHeight = 0;  // its own, else the window's
};

struct FormDescription {
    // The controls on the window's surface, in the order of the description.
    std::vector<DesignedControl> controls;
    // The items of the rate list, and the one shown at start.
    std::vector<std::string> rateItems;
    int rateIndex = -1;

    // The control of that name; throws when there is none.
    [[nodiscard]] const DesignedControl& Control(const std::string& name) const;
};

// The description as the build read it.
[[nodiscard]] FormDescription ReadFormDescription();

}  // namespace tesm::test
