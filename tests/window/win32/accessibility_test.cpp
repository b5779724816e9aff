// The window as an assistive tool meets it through Microsoft Active
// Accessibility, as far as wine's oleacc serves it: each control's name.
// (The changes such a tool makes: the bindings and end-to-end tests.)
#include <string>
#include <vector>

#include "assistive_tool.h"
#include "form_fixture.h"

namespace tesm::test {
namespace {

using Accessibility = FormTest;

TEST_F(Accessibility, ControlsAreNamedByTheirLabelsAndCaptions) {
    struct Named {
        const char* control;
        std::wstring name;
    };
    const std::vector<Named> controls = {
        {"SecEdit", L"秒"},
        {"Bit_8RB", L"８ビット"},
        {"Bit_16RB", L"１６ビット"},
        {"Type_monoRB", L"モノラル"},
        {"Type_stereoRB", L"ステレオ"},
        {"MakeButton", L"作　成"},
    };
    for (const Named& control : controls) {
        SCOPED_TRACE(control.control);
        EXPECT_EQ(AccessibleName(Control(control.control)), control.name);
    }
}

// Windows names a combo box by the label just before it among its siblings,
// as it names a field; wine's oleacc names it by its text, so here the
// label's place is what can be seen.
TEST_F(Accessibility, TheRateListsLabelStandsJustBeforeIt) {
    EXPECT_EQ(GetWindow(Control("HzCB"), GW_HWNDPREV), Control("IDLabel"));
}

}  // namespace
}  // namespace tesm::test
