/*
 * Implements Qt's accessible text and editable text interfaces directly on a QLineEdit. Assistive
 * tools reach them through interface_cast; each call then reads or changes the widget itself, so
 * nothing is cached that could go stale. The echo mode decides what is given out: in any mode but
 * Normal the value is at most stars, and the methods that return pieces of the text return
 * nothing. Offsets count from 0 and ranges exclude their end, while QLineEdit wants a start and a
 * length, so ranges are converted on the way.
 */
#include "line_edit_text.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <QVariant>

namespace {

class LineEditText : public QAccessibleWidget,
                     public QAccessibleTextInterface,
                     public QAccessibleEditableTextInterface {
public:
    explicit LineEditText(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        // Qt treats this widget as the controller of any object connected to one of these signals.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The result travels as void*, so each pointer must first be cast to the exact base asked for:
    // with several bases, their addresses within the object differ.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The value is the text, or one star a character where it is hidden.
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        QString text;
        // In Password mode "abc" reads as "***". NoEcho skips this step, so that not even the
        // length shows in the value.
        if (kind == QAccessible::Value && Edit()->echoMode() != QLineEdit::NoEcho) {
            text = Edit()->echoMode() == QLineEdit::Normal ? Edit()->text()
                                                           : QString(Edit()->text().size(), u'*');
        }
        if (text.isEmpty()) {
            text = QAccessibleWidget::text(kind);
        }
        // The placeholder serves as the description only when the widget has none of its own.
        if (text.isEmpty() && kind == QAccessible::Description) {
            text = Edit()->placeholderText();
        }
        return text;
    }

    // A value is set as typed text would be: only one the field accepts.
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        QString value = text;
        int position = 0;
        // validate takes the value by reference and may alter it, and the altered value is the one
        // set. Intermediate input is refused like invalid input.
        if (Edit()->validator() != nullptr &&
            Edit()->validator()->validate(value, position) != QValidator::Acceptable) {
            return;
        }
        Edit()->setText(value);
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = Edit()->isReadOnly();
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Text.
    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        // A reversed range must stop here, because mid takes a negative length as "to the end".
        // For "abcdef", 2 to 5 becomes mid(2, 3), "cde".
        if (startOffset > endOffset || Edit()->echoMode() != QLineEdit::Normal) {
            return {};
        }
        return Edit()->text().mid(startOffset, endOffset - startOffset);
    }
    // This and the next two lookups work alike: Hidden answers for a concealed text, otherwise
    // Qt's base class finds the boundaries through text and characterCount, once the caret's
    // special offset is resolved.
    [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary,
                                           int* startOffset, int* endOffset) const override {
        return Hidden(startOffset, endOffset)
                   ? QString()
                   : QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary,
                                          int* startOffset, int* endOffset) const override {
        return Hidden(startOffset, endOffset)
                   ? QString()
                   : QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                       int* endOffset) const override {
        return Hidden(startOffset, endOffset)
                   ? QString()
                   : QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    [[nodiscard]] int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    // The whole text is one run: a line edit has a single font and colour.
    [[nodiscard]] QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        // No attributes are named, but the run's limits still count: for "hello" they are 0 and 5.
        return {};
    }

    // Selection and caret.
    [[nodiscard]] int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // Without a selection, or for an index other than 0, both offsets are 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = *startOffset + static_cast<int>(Edit()->selectedText().size());
        }
    }
    // A line edit holds a single selection, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Edit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // Offsets 2 and 5 select three characters and leave the caret at 5.
            Edit()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    [[nodiscard]] int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // Moving the caret is what scrolls the field. The start comes last, so it is the end in
        // view when the range is wider than the field, and the caret stays there.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Geometry, from the caret's place (which follows the scrolled text).
    [[nodiscard]] QRect characterRect(int offset) const override {
        // Empty for an offset at or past the end and for a hidden text, so both give a null
        // rectangle.
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) {
            return {};
        }
        const QFontMetrics metrics(Edit()->font());
        const QString shown = Edit()->displayText();
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Measures from the caret, whose place already includes the scrolling. If the caret stands
        // at offset 5 with x 30, and the text before it is 40 wide but only 16 wide up to offset
        // 2, then character 2 is at 30 + 16 - 40 = 6.
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
        QRect place(x, caret.y(), metrics.horizontalAdvance(character), metrics.height());
        // Accessible rectangles are in screen coordinates; the caret's was relative to the widget.
        place.moveTo(Edit()->mapToGlobal(place.topLeft()));
        return place;
    }
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }

    // Editing.
    void deleteText(int startOffset, int endOffset) override {
        // Removing 1 to 3 from "abcd" leaves "ad". Like the two edits below, this sets the whole
        // text anew, which puts the caret at the end and clears the undo history.
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        Edit()->setText(Edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    [[nodiscard]] QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    // -2 asks for the caret's offset.
    [[nodiscard]] int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

    // A hidden text has no pieces to give.
    bool Hidden(int* startOffset, int* endOffset) const {
        // Fills the offsets only when it returns true; otherwise the caller's base class call sets
        // them.
        if (Edit()->echoMode() == QLineEdit::Normal) {
            return false;
        }
        *startOffset = *endOffset = -1;
        return true;
    }
};

}  // namespace

QAccessibleInterface* AccessibleLineEdit(QLineEdit* edit) {
    // Handed through the factory to Qt, which keeps the interface and deletes it.
    return new LineEditText(edit);
}
