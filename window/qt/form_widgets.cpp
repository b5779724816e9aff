#include "form_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <utility>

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
    // toggled comes for the button unchecked and for the one checked; a
    // click on the checked button toggles nothing.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        if (checked) {
            emit becameChecked();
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
    connect(lineEdit(), &QLineEdit::textEdited, this, &FormComboBox::Report);
    // A text set otherwise (an assistive tool's, which Qt's accessibility
    // sets as the program would) comes as textChanged alone; a typed one's
    // follows its textEdited. A pick sets its item's text first and is
    // reported as the pick just after, so the current item's own text is
    // left to the pick.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != reportedText_ && text != itemText(currentIndex())) {
            Report();
        }
    });
    // A pick that moves the index reports it here; Qt's activated follows
    // at once for a pick from the list or by a key, and then adds nothing.
    // A pick of the item already current comes as activated alone.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        reportedIndex_ = index;
        Report();
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (std::exchange(reportedIndex_, -1) != index) {
            Report();
        }
    });
    connect(view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FormComboBox::FollowListSelection);
}

void FormComboBox::Report() {
    reportedText_ = currentText();
    emit changed();
}

void FormComboBox::showPopup() {
    // An index change reported before the list opened belongs to no pick in it.
    reportedIndex_ = -1;
    // Qt selects the current item in the list as it opens: no pick.
    const QScopedValueRollback opening(listOpening_, true);
    QComboBox::showPopup();
}

void FormComboBox::FollowListSelection() {
    // While the list is open, its own pick (a click, Return) decides.
    if (listOpening_ || view()->isVisible()) {
        return;
    }
    const QModelIndexList rows = view()->selectionModel()->selectedRows();
    if (rows.size() != 1) {
        return;
    }
    const int row = rows.first().row();
    if (row != currentIndex()) {
        setCurrentIndex(row);
    } else if (currentText() != itemText(row)) {
        // The item already current, after a typed text: the item's text back.
        setEditText(itemText(row));
        Report();
    }
}
