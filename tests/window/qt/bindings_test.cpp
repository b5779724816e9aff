// Each control event reaches its handler, once, and only the events the
// window binds; the focus and selection rules; the tab chain.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>

#include "modal_answerer.h"
#include "shown_form.h"

namespace {

// Compared for equality with the text of the box, so it must match to the last character: the
// closing stop is the half-width form, not the full-width one used in other messages.
const QString kInvalid = QStringLiteral("不正な値です｡");
const QString kVersion = QStringLiteral("version 0.10 byQ5V");

// Messages serve as the probe for handlers. A test makes the length invalid, runs one action
// through Shown and compares the texts: one kInvalid means one recomputation, two would mean that
// a handler ran twice, none that the event is not bound.
class Bindings : public ShownForm {
protected:
    void TearDown() override {
        // A valid length, so that the focus leaving the field on the way
        // out asks nothing.
        ui.SecEdit->setText(QStringLiteral("60"));
    }

    // The message texts shown while the action ran.
    std::vector<QString> Shown(const std::function<void()>& action) {
        // Forgets the boxes of earlier steps, so that Texts() below covers this action alone. Set
        // up whatever may itself show a box before calling Shown.
        answerer.seen.clear();
        action();
        EXPECT_TRUE(answerer.ReturnToWindow());
        return answerer.Texts();
    }
    // With this length every recomputation shows one message, so the
    // messages count the handlers that ran.
    void MakeLengthInvalid() { ui.SecEdit->setText(QStringLiteral("abc")); }

    // A click on a radio button's indicator, where a user clicks it.
    static void ClickRadio(QWidget* radio) {
        // The indicator sits at the left end of the button, so x = 7 falls on it whatever the
        // length of the caption; half the height centres the click vertically.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(7, radio->height() / 2));
    }

    // Built from *form while the fixture is being constructed, before any SetUp runs, so the base
    // class must already have made the form by then. As a member of the derived class it is
    // destroyed before the base's members are.
    ModalAnswerer answerer{*form};
};

using Texts = std::vector<QString>;

TEST_F(Bindings, StartsWithTheLengthSelectedInTheFocusedField) {
    EXPECT_EQ(QApplication::focusWidget(), ui.SecEdit);
    EXPECT_EQ(ui.SecEdit->selectedText(), QStringLiteral("60"));
    // 60 seconds at 8,000 Hz, 8-bit mono, is 60 * 8000 * 1 * 1 = 480,000 bytes of samples; the 44
    // bytes of header make 480,044.
    EXPECT_EQ(ui.SizeLabel->text(), QStringLiteral("480044 Byte"));
    EXPECT_EQ(form->logic.Idle, 1);
}

// Tab enters a group of exclusive radio buttons at its checked member, so each group gives one
// stop and that stop moves with the check.
TEST_F(Bindings, TabChainFollowsTheCheckedRadioButtons) {
    auto chain = [&] {
        std::vector<QWidget*> stops;
        // Five Tabs from here go once round the chain, so the last stop is this field again.
        ui.SecEdit->setFocus();
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops.push_back(QApplication::focusWidget());
        }
        return stops;
    };
    EXPECT_EQ(chain(), (std::vector<QWidget*>{ui.MakeButton, ui.Bit_8RB, ui.Type_monoRB,
                                              ui.HzCB, ui.SecEdit}));
    // Checking the other button of the pair changes the second stop from Bit_8RB to Bit_16RB; the
    // rest of the chain stays as it was.
    ClickRadio(ui.Bit_16RB);
    EXPECT_EQ(chain(), (std::vector<QWidget*>{ui.MakeButton, ui.Bit_16RB, ui.Type_monoRB,
                                              ui.HzCB, ui.SecEdit}));
    // The focus left the seconds field in both rounds, but with the valid 60 in it, so leaving had
    // nothing to report.
    EXPECT_TRUE(answerer.seen.empty());
}

TEST_F(Bindings, SecondsFieldKeysAndLeaving) {
    std::vector<bool> enters;  // one for each key going down: was it Enter
    QObject::connect(ui.SecEdit, &FormLineEdit::keyDown, [&](bool enter) { enters.push_back(enter); });

    MakeLengthInvalid();
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.SecEdit, Qt::Key_Return); }), Texts{kInvalid});
    MakeLengthInvalid();
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.SecEdit, Qt::Key_Enter, Qt::ShiftModifier); }),
              Texts{kInvalid});
    MakeLengthInvalid();
    // None of these keys may recompute. They turn abc into abca, put the cursor before the last a
    // and delete the c, leaving aba: still no number, so the Tab below can expect a message
    // without the text being set again.
    EXPECT_EQ(Shown([&] {
                  QTest::keyClick(ui.SecEdit, Qt::Key_A);
                  QTest::keyClick(ui.SecEdit, Qt::Key_Left);
                  QTest::keyClick(ui.SecEdit, Qt::Key_Backspace);
              }),
              Texts{});
    // Tab: a key-down, then the focus leaves for the make button.
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.SecEdit, Qt::Key_Tab); }), Texts{kInvalid});
    EXPECT_EQ(QApplication::focusWidget(), ui.MakeButton);
    // Every key going down, Shift of Shift+Enter and Tab included.
    EXPECT_EQ(enters, (std::vector<bool>{true, false, true, false, false, false, false}));

    // Leaving by a click on another control.
    ui.SecEdit->setFocus();
    MakeLengthInvalid();
    EXPECT_EQ(Shown([&] { QTest::mouseClick(ui.HzCB, Qt::LeftButton); }), Texts{kInvalid});

    // Another window taking the focus is no leaving.
    ui.SecEdit->setFocus();
    MakeLengthInvalid();
    // The version box takes the activation from the window while the field holds abc. Had that
    // counted as leaving, kInvalid would stand beside kVersion.
    EXPECT_EQ(Shown([&] {
                  QTest::mouseDClick(ui.clientArea, Qt::LeftButton, {}, QPoint(250, 150));
              }),
              Texts{kVersion});
    EXPECT_EQ(ui.SecEdit->text(), QStringLiteral("abc"));
}

TEST_F(Bindings, SecondsFieldSelectsAllUnlessClicked) {
    ui.HzCB->setFocus();
    QTest::keyClick(ui.HzCB, Qt::Key_Tab);
    EXPECT_EQ(ui.SecEdit->selectedText(), QStringLiteral("60"));
    // The focus has to be elsewhere first, so that the click is what brings it into the field;
    // otherwise the selection made by the Tab above would be what is tested.
    ui.MakeButton->setFocus();
    QTest::mouseClick(ui.SecEdit, Qt::LeftButton, {}, QPoint(70, 10));
    EXPECT_TRUE(ui.SecEdit->selectedText().isEmpty());
}

TEST_F(Bindings, RadioHandlersOnlyWhenABecomesChecked) {
    // Takes the focus off the seconds field while its text is still valid. Left there, the first
    // click below would also make the focus leave an invalid length and could add a second
    // message.
    ui.MakeButton->setFocus();
    // The order matters: the form starts with 8 bits and mono, so the first click of each pair
    // changes the check and the second repeats it. Every group ends as it began.
    const struct {
        FormRadioButton* radio;
        bool handled;
    } clicks[] = {
        {ui.Bit_16RB, true},      {ui.Bit_16RB, false},       {ui.Bit_8RB, true},
        {ui.Bit_8RB, false},      {ui.Type_stereoRB, true},   {ui.Type_stereoRB, false},
        {ui.Type_monoRB, true},   {ui.Type_monoRB, false},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.radio->objectName().toStdString());
        MakeLengthInvalid();
        EXPECT_EQ(Shown([&] { ClickRadio(click.radio); }), click.handled ? Texts{kInvalid} : Texts{});
        EXPECT_TRUE(click.radio->isChecked());
    }
    // Space on the checked button, an arrow key to its partner.
    ui.Bit_8RB->setFocus();
    MakeLengthInvalid();
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.Bit_8RB, Qt::Key_Space); }), Texts{});
    // The length is not made invalid again, because Space on the checked button ran no handler and
    // abc still stands.
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.Bit_8RB, Qt::Key_Down); }), Texts{kInvalid});
    EXPECT_TRUE(ui.Bit_16RB->isChecked());
    EXPECT_EQ(static_cast<unsigned>(form->logic.header.wBitsPerSample), 16u);
}

// What an assistive tool does through the controls' accessible interfaces:
// the change reaches its handler once, and the header follows what shows.
TEST_F(Bindings, AssistiveActionsRunTheirHandlerOnce) {
    const auto toggle = [](QAccessibleInterface* control) {
        control->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const auto access = [](QObject* control) { return QAccessible::queryAccessibleInterface(control); };
    QAccessibleInterface* list = access(ui.HzCB->view());
    // The steps build on each other: the numbers are the whole state after a step, not just what
    // it changed. Rows and cells count from zero, so row 8 is the ninth item, 48,000 kHz, and cell
    // (1, 0) the second, 11,025 kHz.
    const struct {
        const char* what;
        std::function<void()> act;
        bool handled;
        unsigned bits, channels, rate;
        const char* rateText;
    } steps[] = {
        {"16 bits toggled", [&] { toggle(access(ui.Bit_16RB)); }, true, 16, 1, 8000, "8,000 kHz"},
        {"stereo toggled", [&] { toggle(access(ui.Type_stereoRB)); }, true, 16, 2, 8000, "8,000 kHz"},
        {"stereo toggled again", [&] { toggle(access(ui.Type_stereoRB)); }, false, 16, 2, 8000,
         "8,000 kHz"},
        {"the list's ninth row selected", [&] { list->tableInterface()->selectRow(8); }, true, 16, 2,
         48000, "48,000 kHz"},
        {"the list's second item toggled", [&] { toggle(list->tableInterface()->cellAt(1, 0)); },
         true, 16, 2, 11025, "11,025 kHz"},
        {"a rate text set", [&] {
             QAccessibleInterface* field = access(ui.HzCB->lineEdit());
             // Replaces the whole text, which counts as a typed change: the handler runs, but
             // 96000 selects no item, so the header keeps 11025. The next step picks the same item
             // again and brings its text back.
             field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(),
                                                         QStringLiteral("96000"));
         }, true, 16, 2, 11025, "96000"},
        {"the current item selected again", [&] { list->tableInterface()->selectRow(1); }, true, 16,
         2, 11025, "11,025 kHz"},
        {"8 bits toggled", [&] { toggle(access(ui.Bit_8RB)); }, true, 8, 2, 11025, "11,025 kHz"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        MakeLengthInvalid();
        EXPECT_EQ(Shown(step.act), step.handled ? Texts{kInvalid} : Texts{});
        EXPECT_EQ(static_cast<unsigned>(form->logic.header.wBitsPerSample), step.bits);
        EXPECT_EQ(static_cast<unsigned>(form->logic.header.nChannels), step.channels);
        EXPECT_EQ(static_cast<unsigned>(form->logic.header.nSamplesPerSec), step.rate);
        EXPECT_EQ(ui.HzCB->currentText(), QString::fromUtf8(step.rateText));
        EXPECT_FALSE(ui.HzCB->view()->isVisible());
    }
}

TEST_F(Bindings, RateListChangesOnEveryTypedChangeAndEveryPick) {
    ui.HzCB->setFocus();
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_4, Qt::Key_8}) {
        MakeLengthInvalid();
        // From 8,000 kHz the keys give 8,000 kH, 8,000 kH4 and 8,000 kH48, one message for each.
        EXPECT_EQ(Shown([&] { QTest::keyClick(ui.HzCB, key); }), Texts{kInvalid});
    }
    // A typed text selects no item: the rate stays.
    EXPECT_EQ(ui.HzCB->currentText(), QStringLiteral("8,000 kH48"));
    EXPECT_EQ(static_cast<unsigned>(form->logic.header.nSamplesPerSec), 8000u);
    EXPECT_EQ(ui.HzCB->count(), 9);
    // Return, or leaving the list, after typing an item's text picks nothing.
    ui.HzCB->lineEdit()->selectAll();
    // Typed outside Shown on purpose: the messages of these keystrokes are cleared when Shown
    // starts, so what it reports comes from Return and Tab alone.
    QTest::keyClicks(ui.HzCB, QStringLiteral("48,000 kHz"));
    EXPECT_EQ(Shown([&] {
                  QTest::keyClick(ui.HzCB, Qt::Key_Return);
                  QTest::keyClick(ui.HzCB, Qt::Key_Tab);
              }),
              Texts{});
    EXPECT_EQ(ui.HzCB->currentIndex(), 0);
    // An editable QComboBox can add a typed text to its items on Return; nine items still means
    // that it did not.
    EXPECT_EQ(ui.HzCB->count(), 9);
    ui.HzCB->setFocus();

    MakeLengthInvalid();
    EXPECT_EQ(Shown([&] { QTest::keyClick(ui.HzCB, Qt::Key_Down); }), Texts{kInvalid});
    // The arrow steps from the current index, still 0, and not from the typed text of the ninth
    // item: index 1 is 11025.
    EXPECT_EQ(static_cast<unsigned>(form->logic.header.nSamplesPerSec), 11025u);

    // A pick in the drop-down list, also of the item already shown.
    for (const bool firstOpening : {true, false}) {
        const int pick = 8;
        ui.HzCB->showPopup();
        QAbstractItemView* list = ui.HzCB->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        // Qt's drop-down can ignore a mouse release that comes within the double-click interval of
        // its opening, so the pick waits until that time is over.
        QTest::qWait(QApplication::doubleClickInterval());
        MakeLengthInvalid();
        // Eight rows show: the ninth needs scrolling first.
        const QModelIndex ninth = list->model()->index(pick, 0);
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(7, 0))));
        // The first time the second item is current and the list opens at its top, with rows 0 to
        // 7 in view. The second time the ninth is current, so the list opens already scrolled to
        // it.
        EXPECT_EQ(list->viewport()->rect().contains(list->visualRect(ninth)), !firstOpening);
        // Has to come before the position is taken: an item out of view has its rectangle outside
        // the viewport, and the click would miss it.
        list->scrollTo(ninth);
        const QPoint item = list->visualRect(ninth).center();
        EXPECT_EQ(Shown([&] {
                      QTest::mouseMove(list->viewport(), item);
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
                  }),
                  Texts{kInvalid});
        EXPECT_EQ(ui.HzCB->currentText(), QStringLiteral("48,000 kHz"));
        EXPECT_EQ(static_cast<unsigned>(form->logic.header.nSamplesPerSec), 48000u);
    }
}

TEST_F(Bindings, MakeButtonByMouseSpaceAndEnter) {
    // The dialog is cancelled: each press opens it once and makes nothing.
    const std::vector<std::function<void()>> presses{
        [&] { QTest::mouseClick(ui.MakeButton, Qt::LeftButton); },
        [&] { QTest::keyClick(ui.MakeButton, Qt::Key_Space); },
        [&] { QTest::keyClick(ui.MakeButton, Qt::Key_Return); },
    };
    for (const auto& press : presses) {
        ui.MakeButton->setFocus();
        // Cleared after the focus has moved, so that the single entry expected below belongs to
        // the press.
        answerer.seen.clear();
        press();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_TRUE(answerer.seen[0].saveDialog);
        EXPECT_EQ(form->logic.Idle, 1);
    }
}

TEST_F(Bindings, VersionMessageOnlyOnTheWindowsOwnSurface) {
    const struct {
        const char* where;
        QPoint point;  // in the client area
        bool version;
    } cases[] = {
        {"free surface", {250, 20}, true},
        {"free surface below", {20, 160}, true},
        {"Label1", {100, 14}, false},
        {"SizeLabel", {130, 14}, false},
        {"SecEdit", {30, 16}, false},
        {"MakeButton", {130, 164}, false},
        {"GroupBox free area", {20, 130}, false},
        {"GroupBox title", {14, 44}, false},
        {"IDLabel", {28, 62}, false},
        {"Panel1 free area", {130, 126}, false},
        {"Bit_8RB indicator", {30, 88}, false},
        {"Bit_8RB right of its text", {110, 88}, false},
        {"Type_stereoRB", {150, 112}, false},
        {"HzCB", {120, 64}, false},
    };
    for (const auto& place : cases) {
        SCOPED_TRACE(place.where);
        // Gives null where no child covers the point, which is how the free surface is recognised.
        QWidget* target = ui.clientArea->childAt(place.point);
        if (target == nullptr) {
            target = ui.clientArea;
        }
        // Checks the table itself: if the layout moves and a point no longer lies on what its row
        // names as free or covered, this fails rather than the message check misleading.
        EXPECT_EQ(place.version, target == ui.clientArea);
        // Qt passes a double-click that a child does not accept on to its parent, so the rows
        // marked false also show that one arriving that way brings up no version box.
        EXPECT_EQ(Shown([&] {
                      QTest::mouseDClick(target, Qt::LeftButton, {},
                                         target->mapFrom(ui.clientArea, place.point));
                  }),
                  place.version ? Texts{kVersion} : Texts{});
    }
    // The version box: no icon, one OK, the application's title.
    QTest::mouseDClick(ui.clientArea, Qt::LeftButton, {}, QPoint(250, 20));
    // Relies on the last row of the table having left no box behind, since this double-click does
    // not go through Shown. The assertion also guards the indexing that follows.
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(answerer.seen[0].title, QCoreApplication::applicationName());
    // Qt falls back to the name of the executable when no application name is set, so the title
    // here is that of the test program.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("window_bindings_tests"));
}

}  // namespace
