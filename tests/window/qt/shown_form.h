// The fixture of the suites that drive the real window: the form shown in
// the middle of the screen and active, its controls found by name.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "Unit1.h"
#include "application.h"
#include "controls_by_name.h"

class ShownForm : public testing::Test {
protected:
    void SetUp() override {
        CentreOnScreen(*form);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::unique_ptr<TTesmForm> form = std::make_unique<TTesmForm>();
    const ControlsByName ui{*form};
};
