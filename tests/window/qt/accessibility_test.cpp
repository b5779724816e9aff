// What a screen reader reads of the window's line edits through Qt's
// accessibility: the text as one run of attributes. (The size's
// announcements reach only a running bridge: the desktop tests count them
// through AT-SPI.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QList>

#include "shown_form.h"

namespace {

class Accessibility : public ShownForm {};

TEST_F(Accessibility, EveryLineEditsTextIsOneRunOfAttributes) {
    QList<QLineEdit*> edits = ui.SaveDialog->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.empty()) << "the dialog's name field";
    edits.push_back(ui.SecEdit);
    edits.push_back(ui.HzCB->lineEdit());
    ui.SaveDialog->findChild<QLineEdit*>()->setText(QStringLiteral("big.wav"));
    for (QLineEdit* edit : edits) {
        SCOPED_TRACE(edit->objectName().toStdString() + " \"" + edit->text().toStdString() + "\"");
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->textInterface(), nullptr);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_EQ(field->text(QAccessible::Value), edit->text());
        const int length = static_cast<int>(edit->text().size());
        EXPECT_EQ(field->textInterface()->characterCount(), length);
        for (const int offset : {0, length / 2, length}) {
            int start = -1;
            int end = -1;
            (void)field->textInterface()->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << "at " << offset;
            EXPECT_EQ(end, length) << "at " << offset;
        }
    }
}

}  // namespace
