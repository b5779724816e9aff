// The main window, shown and active, for one test: made as the program
// makes it, and the boxes it opens answered.
#pragma once

#include <gtest/gtest.h>

#include "Unit1.h"
#include "application.h"
#include "box_answerer.h"
#include "user_input.h"

namespace tesm::test {

class FormTest : public testing::Test {
protected:
    void SetUp() override {
        CreateMainWindow();
        TesmForm->Show();
        ASSERT_TRUE(PumpUntil([] {
            return GetForegroundWindow() == TesmForm->Window() && GetFocus() == Control("SecEdit");
        })) << "the window did not become active";
    }
    void TearDown() override {
        // A valid length, so that the focus leaving the field asks nothing.
        SetWindowTextW(Control("SecEdit"), L"60");
        delete TesmForm;
        TesmForm = nullptr;
        Settle();
    }

    static HWND Control(const char* name) { return TesmForm->Control(name); }
    static bool Checked(const char* name) {
        return SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    BoxAnswerer answerer;
};

}  // namespace tesm::test
