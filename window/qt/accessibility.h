// What assistive tools (screen readers over AT-SPI) learn of the window
// beyond what Qt's own accessibility gives its widgets.
#pragma once

#include <QString>
#include <initializer_list>

class QWidget;

// From now on a borderless frame (a QFrame itself, not a subclass) is a
// grouping, as a panel that only holds controls is: Qt would expose it as
// a frame, a window's role, and screen readers then drop the focus and
// change events of the controls inside it. Once per program is enough.
void ExposeBorderlessFramesAsGroupings();

// Gives the controls `text` as their accessible description: a screen
// reader speaks a change of the focused control's description, and reads
// it with the control when it gets the focus.
void Describe(std::initializer_list<QWidget*> controls, const QString& text);
