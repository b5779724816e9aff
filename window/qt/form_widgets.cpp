#include "form_widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

void FormSurface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        emit doubleClicked();
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool FormLineEdit::event(QEvent* event) {
    // Before Qt's own handling, which takes Tab for moving the focus.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        emit keyDown(key == Qt::Key_Return || key == Qt::Key_Enter);
    }
    return QLineEdit::event(event);
}

void FormLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Not when the window or a popup gives the focus back: it never left
    // the field then.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

void FormLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Qt has already moved the focus when it tells the old widget.
    const QWidget* next = QApplication::focusWidget();
    if (next != nullptr && next != this && next->window() == window()) {
        emit exited();
    }
}

FormRadioButton::FormRadioButton(QWidget* parent) : QRadioButton(parent) {
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this,
            [this](bool checked) { setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
    // This only adapts the toolkit: Qt's clicks made into the description's
    // event checkedByClick. Every click, by mouse, key or arrow key, is a
    // press followed by clicked().
    connect(this, &QAbstractButton::pressed, this, [this] { checkedWhenPressed_ = isChecked(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!checkedWhenPressed_ && isChecked()) {
            emit checkedByClick();
        }
    });
}

FormComboBox::FormComboBox(QWidget* parent) : QComboBox(parent) {
    // Here rather than in the description: the line edit must exist
    // before the connections below.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Qt would take Return, or leaving the field, as a pick of the item
    // that the typed text names.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &FormComboBox::changed);
    connect(this, &QComboBox::activated, this, &FormComboBox::changed);
}
