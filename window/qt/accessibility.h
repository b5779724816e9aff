// What assistive tools (screen readers over AT-SPI) learn of the window
// beyond what Qt's own accessibility gives its widgets.
#pragma once

class QLabel;

// From now on three kinds of widget get an interface of their own (once
// per program is enough):
// - a borderless frame (a QFrame itself, not a subclass) is a grouping, as
//   a panel that only holds controls is: Qt would expose it as a frame, a
//   window's role, and screen readers then drop the focus and change
//   events of the controls inside it;
// - a label with the property "announced" set (in the form description)
//   is a notification, named by its text, so that Announce can have it
//   spoken: screen readers ignore a label's change, and the description
//   change that Qt reports carries no text they could speak;
// - every line edit, those of Qt's own dialogs too, is read as
//   line_edit_text.h says.
void InstallAccessibleRoles();

// Tells screen readers that the announced label shows anew: they speak its text.
void Announce(QLabel& label);
