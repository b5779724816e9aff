// Each control event reaches its handler once, and only the events the
// window binds; the focus and selection rules; the tab chain.
#include <functional>
#include <string>
#include <vector>

#include "assistive_tool.h"
#include "form_fixture.h"

namespace tesm::test {
namespace {

constexpr wchar_t kInvalid[] = L"不正な値です｡";
constexpr wchar_t kVersion[] = L"version 0.10 byQ5V";
using Texts = std::vector<std::wstring>;

// Counts handler runs from outside: with an invalid length each recomputation opens a box, and the
// answerer's record of the boxes shows how many ran and in what order.
class Bindings : public FormTest {
protected:
    // The boxes that the input opened, once it has been handled.
    Texts Shown(const std::function<void()>& input) {
        // Drops boxes recorded before the input, so that the result holds only what the input
        // itself opened.
        answerer.Take();
        input();
        // The input may only have queued its messages; the texts are taken after they have been
        // handled, or a late box would be missed here and counted against a later input.
        Settle();
        return answerer.TakeTexts();
    }
    // With this length every recomputation shows one message, so the
    // messages count the handlers that ran.
    static void MakeLengthInvalid() { SetWindowTextW(Control("SecEdit"), L"abc"); }
    // The focus on a control, with a valid length while it moves.
    void FocusOn(const char* name) {
        // The valid length comes before the focus moves, since leaving the field with an invalid
        // one opens a box. Callers that want the invalid length set it after this call.
        SetWindowTextW(Control("SecEdit"), L"60");
        SetFocus(Control(name));
        Settle();
        answerer.Take();
    }
    // The rate list opened with Alt+Down and its item clicked.
    static void ClickInOpenedList(int item) {
        PressKey(VK_DOWN, VK_MENU);
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        GetComboBoxInfo(Control("HzCB"), &parts);
        // The list's rows can be clicked only once it is on the screen, so this pumps messages
        // until the list window is visible.
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(parts.hwndList) != FALSE; }));
        RECT row{};
        SendMessageW(parts.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
        // The middle of the row's rectangle, which LB_GETITEMRECT gives in the list's client
        // coordinates.
        Click(parts.hwndList, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    }
    // A click on a radio button's circle, where a user clicks it.
    static void ClickRadio(const char* name) { Click(Control(name), POINT{6, 8}); }
};

struct BindingCase {
    const char* label;
    const char* focus;  // where the focus is before the input
    std::function<void()> input;
    // The box texts in the order they open; an empty list means that the input must run no handler
    // that recomputes.
    Texts shown;
};

// Looks at the window as it first stands, before any input. The selection from 0 to 2 covers a
// length of two characters.
TEST_F(Bindings, StartsWithTheLengthSelectedInTheFocusedField) {
    EXPECT_EQ(GetFocus(), Control("SecEdit"));
    DWORD start = 0, end = 0;
    SendMessageW(Control("SecEdit"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(TextOf(Control("SizeLabel")), L"480044 Byte");
    EXPECT_EQ(TesmForm->logic.Idle, 1);
}

TEST_F(Bindings, EachEventRunsItsHandlerOnce) {
    // The rows share one window and build on each other, so their order matters. The arrow key
    // moves the check from Bit_8RB to Bit_16RB, which is why the next click on Bit_16RB shows
    // nothing and the one on Bit_8RB shows a box. Likewise rate 3 counts once and not again. The
    // last row picks item 5, already selected two rows earlier, and still counts because the text
    // was changed to 9 in between.
    const std::vector<BindingCase> cases = {
        {"Enter in the field", "SecEdit", [] { PressKey(VK_RETURN); }, {kInvalid}},
        {"Shift+Enter in the field", "SecEdit", [] { PressKey(VK_RETURN, VK_SHIFT); }, {kInvalid}},
        {"Ctrl+Enter in the field", "SecEdit", [] { PressKey(VK_RETURN, VK_CONTROL); }, {kInvalid}},
        {"Alt+Enter in the field", "SecEdit", [] { PressKey(VK_RETURN, VK_MENU); }, {kInvalid}},
        {"a digit in the field", "SecEdit", [] { PressKey('7'); }, {}},
        {"Tab out of the field", "SecEdit", [] { PressKey(VK_TAB); }, {kInvalid}},
        {"arrow down within the sample sizes", "Bit_8RB", [] { PressKey(VK_DOWN); }, {kInvalid}},
        {"the checked sample size", "MakeButton", [] { ClickRadio("Bit_16RB"); }, {}},
        {"the other sample size", "MakeButton", [] { ClickRadio("Bit_8RB"); }, {kInvalid}},
        {"the other channel count", "MakeButton", [] { ClickRadio("Type_stereoRB"); }, {kInvalid}},
        {"the checked channel count", "MakeButton", [] { ClickRadio("Type_stereoRB"); }, {}},
        {"a pick in the rate list", "HzCB", [] { PressKey(VK_DOWN); }, {kInvalid}},
        {"a character typed in the rate list", "HzCB", [] { TypeText(L"5"); }, {kInvalid}},
        {"a pick by the mouse in the opened rate list", "HzCB", [] { ClickInOpenedList(2); }, {kInvalid}},
        // What an assistive tool does for its user.
        {"an assistive click on the other sample size", "MakeButton",
         [] { AssistiveClick(Control("Bit_16RB")); }, {kInvalid}},
        {"an assistive click on the checked sample size", "MakeButton",
         [] { AssistiveClick(Control("Bit_16RB")); }, {}},
        {"an assistive click on the other channel count", "MakeButton",
         [] { AssistiveClick(Control("Type_monoRB")); }, {kInvalid}},
        {"a rate set by an assistive tool", "MakeButton", [] { AssistivePick(Control("HzCB"), 3); }, {kInvalid}},
        {"the same rate set again", "MakeButton", [] { AssistivePick(Control("HzCB"), 3); }, {}},
        {"a rate selected in the closed list", "MakeButton", [] { AssistiveListSelect(Control("HzCB"), 5); },
         {kInvalid}},
        {"the rate list's text set as its accessible value", "MakeButton",
         [] { EXPECT_TRUE(SetAccessibleValue(FieldOf(Control("HzCB")), L"9")); }, {kInvalid}},
        {"the rate set back over that text", "MakeButton", [] { AssistivePick(Control("HzCB"), 5); }, {kInvalid}},
    };
    for (const BindingCase& row : cases) {
        SCOPED_TRACE(row.label);
        // Focus first, then the invalid length: the other way round FocusOn would overwrite abc
        // with 60, and no recomputation would show.
        FocusOn(row.focus);
        MakeLengthInvalid();
        EXPECT_EQ(Shown(row.input), row.shown);
    }
}

TEST_F(Bindings, DoubleClickShowsTheVersionOnlyOnTheWindowsOwnSurface) {
    struct Place {
        const char* control;  // null: the window's surface
        POINT at;
        Texts shown;
    };
    const std::vector<Place> places = {
        {nullptr, {200, 140}, {kVersion}},
        {"SizeLabel", {5, 5}, {}},
        {"Label1", {5, 5}, {}},
        {"SecEdit", {5, 5}, {}},
        {"GroupBox", {230, 80}, {}},
        {"IDLabel", {5, 5}, {}},
        {"Panel1", {120, 50}, {}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.control ? place.control : "window");
        // A null control stands for the form's own window, the one place in the table where the
        // double click is expected to open a box.
        HWND target = place.control ? Control(place.control) : TesmForm->Window();
        EXPECT_EQ(Shown([&] { Click(target, place.at, true); }), place.shown);
    }
}

TEST_F(Bindings, ClicksOnTheGroupBoxAndThePanelLeaveTheFocusWhereItIs) {
    struct Place {
        const char* control;
        POINT at;  // free of the control's children and of other controls
    };
    const std::vector<Place> places = {
        {"GroupBox", {8, 50}},
        {"GroupBox", {100, 90}},
        {"Panel1", {10, 50}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(std::string(place.control) + " at " + std::to_string(place.at.x) + "," +
                     std::to_string(place.at.y));
        FocusOn("SecEdit");
        // Makes a lost focus visible twice over: by the box that leaving the field opens, and by
        // GetFocus below.
        MakeLengthInvalid();
        // Puts the caret behind the three characters of abc, so that the 7 typed later is appended
        // and the text reads abc7.
        SendMessageW(Control("SecEdit"), EM_SETSEL, 3, 3);
        // Leaving the field would show the invalid-length message.
        EXPECT_EQ(Shown([&] { Click(Control(place.control), place.at); }), Texts{});
        EXPECT_EQ(GetFocus(), Control("SecEdit"));
        TypeText(L"7");
        Settle();
        EXPECT_EQ(TextOf(Control("SecEdit")), L"abc7") << "typed keys go to the focused field";
    }
}

TEST_F(Bindings, TabChainFollowsTheCheckedRadioButtonsAndSelectsTheField) {
    auto chain = [] {
        std::vector<HWND> stops;
        // Five presses go once round: four other stops and back to SecEdit. Each radio group takes
        // one stop, at its checked button.
        for (int step = 0; step < 5; ++step) {
            PressKey(VK_TAB);
            Settle();
            // The rate list's focus is in its edit field.
            HWND focus = GetFocus();
            // Maps the edit field inside the combo box to the combo box itself, so that the
            // expected chain can name HzCB.
            stops.push_back(GetParent(focus) == Control("HzCB") ? Control("HzCB") : focus);
        }
        return stops;
    };
    EXPECT_EQ(chain(), (std::vector<HWND>{Control("MakeButton"), Control("Bit_8RB"), Control("Type_monoRB"),
                                          Control("HzCB"), Control("SecEdit")}));
    // Starting from 1 and 0, values that differ from the expected 0 and 2, the check cannot pass
    // unless EM_GETSEL has filled both in.
    DWORD start = 1, end = 0;
    SendMessageW(Control("SecEdit"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::pair(start, end), std::pair(DWORD{0}, DWORD{2})) << "Tab selects the whole text";

    // Moving the check to Bit_16RB must move the second stop with it, while the mono button keeps
    // the third.
    ClickRadio("Bit_16RB");
    Settle();
    // The click left the focus elsewhere; the second round has to begin at the field again to give
    // the same order of stops.
    SetFocus(Control("SecEdit"));
    Settle();
    EXPECT_EQ(chain(), (std::vector<HWND>{Control("MakeButton"), Control("Bit_16RB"), Control("Type_monoRB"),
                                          Control("HzCB"), Control("SecEdit")}));
    // A click into the field places the caret and selects nothing.
    FocusOn("MakeButton");
    // The focus comes from the button, so this click itself brings it into the field. Selecting
    // the whole text belongs to entry by Tab, and a click must not set it off.
    Click(Control("SecEdit"), POINT{70, 10});
    Settle();
    SendMessageW(Control("SecEdit"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    EXPECT_TRUE(answerer.Take().empty());
}

TEST_F(Bindings, CtrlASelectsTheWholeTextOfTheFieldAndOfTheRateList) {
    // The rate list's text lives in an edit field inside the combo box, and hwndItem is that
    // field's handle; the selection messages below go to it directly.
    COMBOBOXINFO rateList{};
    rateList.cbSize = sizeof rateList;
    ASSERT_TRUE(GetComboBoxInfo(Control("HzCB"), &rateList));
    const std::vector<std::pair<const char*, HWND>> fields = {{"SecEdit", Control("SecEdit")},
                                                              {"HzCB", rateList.hwndItem}};
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        // A click places the caret and selects nothing.
        Click(field, POINT{5, 5});
        Settle();
        DWORD start = 1, end = 0;
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // An empty selection is a precondition here: if the text were already selected, the check
        // after Ctrl+A would pass without the key doing anything.
        ASSERT_EQ(start, end);
        PressKey('A', VK_CONTROL);
        Settle();
        SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The end is compared with the field's current text length, so the check holds for either
        // field whatever its text.
        EXPECT_EQ(std::pair(start, end), std::pair(DWORD{0}, static_cast<DWORD>(GetWindowTextLengthW(field))));
    }
    EXPECT_TRUE(answerer.Take().empty());
}

TEST_F(Bindings, MakeButtonCountsSpaceEnterAndAPressAfterTheFieldsMessage) {
    // Each row expects one invalid-length box and then the save dialog, in that order: the press
    // is neither lost to the message nor counted twice.
    const std::vector<BindingCase> cases = {
        {"Space on the focused button", "MakeButton", [] { PressKey(VK_SPACE); }, {kInvalid, kSaveDialogText}},
        {"Enter on the focused button", "MakeButton", [] { PressKey(VK_RETURN); }, {kInvalid, kSaveDialogText}},
        // The field's exit opens its message during the press; the press
        // still counts once the message is closed.
        {"a click while the field has the focus", "SecEdit", [] { Click(Control("MakeButton")); },
         {kInvalid, kSaveDialogText}},
    };
    for (const BindingCase& row : cases) {
        SCOPED_TRACE(row.label);
        FocusOn(row.focus);
        MakeLengthInvalid();
        EXPECT_EQ(Shown(row.input), row.shown);
        // After the message the field holds 60 again, the length FocusOn had set before abc
        // replaced it.
        EXPECT_EQ(TextOf(Control("SecEdit")), L"60");
    }
}

}  // namespace
}  // namespace tesm::test
