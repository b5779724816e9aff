// A line edit as assistive tools read it: Qt's own view of it (an editable
// text with its value, selection, caret and editing), except that its text
// is one run of attributes from its start to its end. Qt 6.4 answers every
// offset with an empty run, from which a screen reader builds the spoken
// line: Orca then speaks the field's text without its last character.
#pragma once

class QAccessibleInterface;
class QLineEdit;

[[nodiscard]] QAccessibleInterface* AccessibleLineEdit(QLineEdit* edit);
