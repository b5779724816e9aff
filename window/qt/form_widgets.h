// The window's controls where Qt's own lack an event the form binds to or
// behave otherwise by default: each adds one signal or one rule.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

// The form's client area: reports a left double click on its own surface,
// not on any of its controls (ignored double clicks of labels, the group box
// and the panel reach it too, and are told apart by the child under the point).
class FormSurface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A line edit that reports every key going down (Tab included) and whether
// it is Enter (either of the keyboard's two), reports leaving only when the focus goes
// to another control of its window, and selects its whole text whenever the
// focus arrives from within the window other than by the mouse.
class FormLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void keyDown(bool enter);
    void exited();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A radio button that reports becoming checked, however that comes (mouse,
// Space, an arrow key, an assistive tool's action), never a click on it
// while already checked; only while checked is it a tab stop of its group.
class FormRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit FormRadioButton(QWidget* parent = nullptr);
signals:
    void becameChecked();
};

// An editable combo box that inserts nothing, completes nothing, picks
// nothing by itself when typing ends, and reports once every change of its
// text by typing or by an assistive tool, and every pick of an item: from its
// list, by a key, or by an assistive tool selecting a row of the closed list.
class FormComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FormComboBox(QWidget* parent = nullptr);
    void showPopup() override;
signals:
    void changed();

private:
    void Report();
    // An assistive tool selects in the list while it is closed; that is a pick.
    void FollowListSelection();

    // The index that the pick under way has already reported, -1 for none.
    int reportedIndex_ = -1;
    // The text when a change was last reported.
    QString reportedText_;
    bool listOpening_ = false;
};
