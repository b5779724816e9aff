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
#include "form_controls.h"

namespace {

struct Component {
    const char* name;
    const char* kind;
    const char* parent;  // "clientArea" is the window's client area
    QRect geometry;
    const char* text;
    int pixelSize;
    int checked;  // -1 for controls that have no checked state
};

// Labels' widths (0 here) follow their texts; the other geometries are as designed.
const Component kComponents[] = {
    {"Label1", "QLabel", "clientArea", {96, 8, 0, 16}, "秒", 16, -1},
    {"SizeLabel", "QLabel", "clientArea", {120, 8, 0, 16}, "480044 Byte", 16, -1},
    {"SecEdit", "FormLineEdit", "clientArea", {8, 8, 81, 20}, "60", 12, -1},
    {"MakeButton", "QPushButton", "clientArea", {88, 152, 89, 25}, "作　成", 16, -1},
    {"GroupBox", "QGroupBox", "clientArea", {8, 40, 249, 97}, "形式", 12, -1},
    {"IDLabel", "QLabel", "GroupBox", {16, 16, 0, 16}, "PCM", 16, -1},
    {"Bit_8RB", "FormRadioButton", "GroupBox", {16, 40, 113, 17}, "８ビット", 12, 1},
    {"Bit_16RB", "FormRadioButton", "GroupBox", {16, 64, 113, 17}, "１６ビット", 12, 0},
    {"Panel1", "QFrame", "GroupBox", {112, 32, 129, 57}, "", 12, -1},
    {"Type_monoRB", "FormRadioButton", "Panel1", {24, 8, 113, 17}, "モノラル", 12, 1},
    {"Type_stereoRB", "FormRadioButton", "Panel1", {24, 32, 113, 17}, "ステレオ", 12, 0},
    {"HzCB", "FormComboBox", "GroupBox", {80, 16, 137, 20}, "8,000 kHz", 12, -1},
};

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
    const FormControls ui{*form};
};

TEST_F(FormStructure, EveryComponentAsDesigned) {
    for (const Component& expected : kComponents) {
        SCOPED_TRACE(expected.name);
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(expected.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), expected.kind);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
        QRect geometry = expected.geometry;
        if (geometry.width() == 0) {
            geometry.setWidth(widget->sizeHint().width());
        }
        EXPECT_EQ(widget->geometry(), geometry);
        EXPECT_EQ(TextOf(widget), QString::fromUtf8(expected.text));
        EXPECT_EQ(widget->font().pixelSize(), expected.pixelSize);
        EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("IPAPGothic"));
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && expected.checked >= 0) {
            EXPECT_EQ(button->isChecked(), expected.checked == 1);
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
    EXPECT_EQ(form->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST_F(FormStructure, RadioPairsAreSeparateGroups) {
    ASSERT_NE(ui.Bit_8RB->group(), nullptr);
    EXPECT_EQ(ui.Bit_8RB->group(), ui.Bit_16RB->group());
    EXPECT_EQ(ui.Type_monoRB->group(), ui.Type_stereoRB->group());
    EXPECT_NE(ui.Bit_8RB->group(), ui.Type_monoRB->group());
    ui.Type_stereoRB->setChecked(true);
    EXPECT_TRUE(ui.Bit_8RB->isChecked());
    EXPECT_FALSE(ui.Type_monoRB->isChecked());
}

TEST_F(FormStructure, RateListAsDesigned) {
    const QStringList items{"8,000 kHz",  "11,025 kHz", "12,000 kHz", "16,000 kHz", "22,050 kHz",
                            "24,000 kHz", "32,000 kHz", "44,100 kHz", "48,000 kHz"};
    QStringList shown;
    for (int index = 0; index < ui.HzCB->count(); ++index) {
        shown << ui.HzCB->itemText(index);
    }
    EXPECT_EQ(shown, items);
    EXPECT_EQ(ui.HzCB->currentIndex(), 0);
    EXPECT_TRUE(ui.HzCB->isEditable());
    EXPECT_EQ(ui.HzCB->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(ui.HzCB->completer(), nullptr);
    EXPECT_EQ(ui.HzCB->maxVisibleItems(), 8);
}

TEST_F(FormStructure, SaveDialogSettings) {
    QFileDialog* dialog = ui.SaveDialog;
    EXPECT_EQ(dialog->parent(), form.get());
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("wav"));
    EXPECT_EQ(dialog->nameFilters(), QStringList({"WAVE Files(*.wav)", "All Files(*)"}));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
}

TEST_F(FormStructure, OnlyTheDesignedControlsTakeTheFocus) {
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
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    form->resize(150, 100);
    QTest::qWait(20);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // Controls keep their places; the area scrolls.
    EXPECT_EQ(ui.MakeButton->geometry(), QRect(88, 152, 89, 25));

    form->resize(400, 300);
    QTest::qWait(20);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(ui.MakeButton->geometry(), QRect(88, 152, 89, 25));
}

}  // namespace
