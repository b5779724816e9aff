// The window's events: each runs the handlers the description binds to it,
// an error a handler lets out is shown, and a press that a box of an exit
// took the release of is completed once the box has gone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_form_view.h"
#include "form_bindings.h"
#include "form_events.h"
#include "form_logic.h"

namespace tesm {
namespace {

constexpr char kInvalid[] = "message 1 不正な値です｡";

// The mouse as a front end reports it: a press held on a button, which a
// box may take the release of; the presses the events completed.
class FakePresses : public ButtonPresses {
public:
    std::string held;
    std::vector<std::string> completed;

    std::string HeldButton() override { return held; }
    void CompletePress(const std::string& button) override { completed.push_back(button); }
};

class FormEventsTest : public testing::Test {
protected:
    void SetUp() override {
        view.logic = &logic;
        events.Run(form::handlers::FormCreate);
        view.log.clear();
    }

    FakeFormView view;
    FormLogic logic{view};
    FakePresses presses;
    FormEvents events{logic, view, presses};
};

TEST_F(FormEventsTest, EachEventRunsTheHandlersBoundToIt) {
    struct Case {
        const char* sender;
        const char* event;
        bool argument;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"clientArea", "doubleClicked", false, {"message 1 version 0.10 byQ5V"}},
        {"SecEdit", "keyDown", true, {kInvalid}},
        {"SecEdit", "keyDown", false, {}},
        {"SecEdit", "exited", false, {kInvalid}},
        {"Bit_8RB", "becameChecked", false, {kInvalid}},
        {"Bit_16RB", "becameChecked", false, {kInvalid}},
        {"Type_monoRB", "becameChecked", false, {kInvalid}},
        {"Type_stereoRB", "becameChecked", false, {kInvalid}},
        {"HzCB", "changed", false, {kInvalid}},
        {"MakeButton", "clicked", false, {kInvalid, "dialog out.wav"}},
        // Events the description binds nothing to.
        {"SecEdit", "clicked", false, {}},
        {"HzCB", "exited", false, {}},
        {"Label1", "doubleClicked", false, {}},
    };
    view.dialogAccepts = false;  // a press asks for a name and goes no further
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " " + c.event);
        // With this length every recomputation shows one message, so the
        // messages count the handlers that ran.
        view.secEdit = "abc";
        view.log.clear();
        events.Fire(c.sender, c.event, c.argument);
        EXPECT_EQ(view.log, c.log);
    }
}

TEST_F(FormEventsTest, AnErrorAHandlerLetsOutIsShownAndGoesNoFurther) {
    view.whileDialogOpen = [] { throw std::runtime_error("the dialog failed"); };
    EXPECT_NO_THROW(events.Fire("MakeButton", "clicked"));
    EXPECT_EQ(view.log, (std::vector<std::string>{"dialog out.wav", "error the dialog failed"}));
    EXPECT_EQ(logic.Idle, 1);
}

TEST_F(FormEventsTest, APressWhoseReleaseABoxOfAnExitTookIsCompleted) {
    struct Case {
        const char* label;
        const char* event;  // of the seconds field
        const char* length;  // "abc" shows a box
        const char* held;  // the button a press holds as the event comes
        bool boxTakesRelease;
        std::vector<std::string> completed;
    };
    const std::vector<Case> cases = {
        {"the exit's box took the release", "exited", "abc", "MakeButton", true, {"MakeButton"}},
        {"the press outlasted the exit's box", "exited", "abc", "MakeButton", false, {}},
        {"the exit showed no box", "exited", "60", "MakeButton", true, {}},
        {"no press held", "exited", "abc", "", true, {}},
        {"a key's box took the release", "keyDown", "abc", "MakeButton", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view.secEdit = c.length;
        presses.held = c.held;
        presses.completed.clear();
        view.whileMessageOpen = [this, &c](const std::string&) {
            if (c.boxTakesRelease) {
                presses.held.clear();
            }
        };
        events.Fire("SecEdit", c.event, true);
        EXPECT_EQ(presses.completed, c.completed);
    }
}

TEST_F(FormEventsTest, APressIsCompletedAlsoWhenTheExitLetAnErrorOut) {
    view.secEdit = "abc";
    presses.held = "MakeButton";
    view.whileMessageOpen = [this](const std::string&) {
        presses.held.clear();
        throw std::runtime_error("the box failed");
    };
    events.Fire("SecEdit", "exited");
    EXPECT_EQ(view.log, (std::vector<std::string>{kInvalid, "error the box failed"}));
    EXPECT_EQ(presses.completed, (std::vector<std::string>{"MakeButton"}));
}

}  // namespace
}  // namespace tesm
