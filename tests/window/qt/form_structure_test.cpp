// The window as its description and constructor build it: every component,
// the window's own properties, and the services' fixed settings.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "Unit1.h"
#include "controls_by_name.h"
#include "form_description.h"

namespace {

using tesm::test::DesignedControl;
using tesm::test::FormDescription;

// QAbstractButton covers push and radio buttons alike. A widget of none of these kinds yields a
// null QString, which compares equal to an empty designed text.
QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    return {};
}

class FormStructure : public testing::Test {
protected:
    std::unique_ptr<TTesmForm> form = std::make_unique<TTesmForm>();
    const ControlsByName ui{*form};
    const FormDescription design = tesm::test::ReadFormDescription();
};

// What a control shows at start: its designed text, but the size label
// shows the size FormCreate works out, and the rate list its current item.
QString ShownText(const DesignedControl& control, const FormDescription& design) {
    // 60 seconds at 8000 bytes each, plus 44 bytes: 60 * 8000 + 44 = 480044.
    if (control.name == "SizeLabel") {
        return QStringLiteral("480044 Byte");
    }
    if (control.widgetClass == "FormComboBox") {
        // at() throws for an index outside the list; a rateIndex of -1 becomes a huge size_t and
        // fails the same way.
        return QString::fromStdString(design.rateItems.at(static_cast<std::size_t>(design.rateIndex)));
    }
    return QString::fromStdString(control.text);
}

TEST_F(FormStructure, EveryComponentAsDesigned) {
    // Without this count an empty description would let the loop pass with nothing checked.
    ASSERT_EQ(design.controls.size(), 12u) << "the description was not read whole";
    for (const DesignedControl& expected : design.controls) {
        SCOPED_TRACE(expected.name);
        auto* widget = form->findChild<QWidget*>(QString::fromStdString(expected.name));
        ASSERT_NE(widget, nullptr);
        // Compares the exact class, so a plain QLineEdit in place of a FormLineEdit fails.
        EXPECT_EQ(widget->metaObject()->className(), expected.widgetClass);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromStdString(expected.parent));
        // Labels fit their width to their text; the rest is as designed.
        QRect geometry(expected.left, expected.top, expected.width, expected.height);
        if (expected.widgetClass == "QLabel") {
            // Only the width is replaced, since it depends on the font's measures; position and
            // height are still compared with the description.
            geometry.setWidth(widget->sizeHint().width());
        }
        EXPECT_EQ(widget->geometry(), geometry);
        EXPECT_EQ(TextOf(widget), ShownText(expected, design));
        EXPECT_EQ(widget->font().pixelSize(), expected.fontPixelHeight);
        // QFontInfo tells the font really in use, where QFont would only repeat the one asked for;
        // a machine without this font fails here.
        EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("IPAPGothic"));
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
            EXPECT_EQ(button->isChecked(), expected.checked);
        }
    }
}

TEST_F(FormStructure, WindowCaptionFlagsSizeAndIcon) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesmeno"));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->size(), QSize(264, 190));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    // pixmap() may return less than the size asked for, so the line above rules out a smaller
    // icon; this one shows that the icon holds a single size.
    EXPECT_EQ(form->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST_F(FormStructure, RadioPairsAreSeparateGroups) {
    // Checked first because two null groups would compare equal below.
    ASSERT_NE(ui.Bit_8RB->group(), nullptr);
    EXPECT_EQ(ui.Bit_8RB->group(), ui.Bit_16RB->group());
    EXPECT_EQ(ui.Type_monoRB->group(), ui.Type_stereoRB->group());
    EXPECT_NE(ui.Bit_8RB->group(), ui.Type_monoRB->group());
    // Pressing stereo must clear mono, its partner, and leave the 8-bit choice in the other group
    // alone.
    ui.Type_stereoRB->setChecked(true);
    EXPECT_TRUE(ui.Bit_8RB->isChecked());
    EXPECT_FALSE(ui.Type_monoRB->isChecked());
}

// The description's filter ("WAVE Files(*.wav)|*.wav|All Files(*.*)|*.*")
// in Qt's form, where "*.*" would hide the files without an extension.
TEST_F(FormStructure, SaveDialogFilterInQtsForm) {
    EXPECT_EQ(ui.SaveDialog->nameFilters(), QStringList({"WAVE Files(*.wav)", "All Files(*)"}));
}

TEST_F(FormStructure, OnlyTheDesignedControlsTakeTheFocus) {
    // The list type is spelled out because the pointers are of different classes and no common
    // type would be deduced.
    for (QWidget* passive : std::initializer_list<QWidget*>{
             ui.Label1, ui.SizeLabel, ui.IDLabel, ui.GroupBox, ui.Panel1,
             form->findChild<QScrollArea*>(), ui.clientArea}) {
        SCOPED_TRACE(passive->objectName().toStdString());
        EXPECT_EQ(passive->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_FALSE(ui.MakeButton->isDefault());
}

TEST_F(FormStructure, ScrollBarsOnlyWhenSmallerThanTheControls) {
    auto* area = form->findChild<QScrollArea*>();
    // Children of a hidden window are never visible, so before this call the checks for absent
    // scroll bars would pass whatever the layout.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // Too small both ways: the make button alone reaches to 88 + 89 = 177 across and 152 + 25 =
    // 177 down.
    form->resize(150, 100);
    // Runs the event loop, so that the scroll area can lay itself out for the new size before it
    // is checked.
    QTest::qWait(20);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // Controls keep their places; the area scrolls.
    EXPECT_EQ(ui.MakeButton->geometry(), QRect(88, 152, 89, 25));

    // Larger than the designed 264 x 190, so the bars must go again.
    form->resize(400, 300);
    QTest::qWait(20);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(ui.MakeButton->geometry(), QRect(88, 152, 89, 25));
}

}  // namespace
