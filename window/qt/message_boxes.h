// The program's modal boxes, captioned with the application's title (the
// executable's name). Each belongs to its owner window when there is one:
// centred on it, and under Wayland tied to it (as a dialog of its
// toplevel); without one, centred on the screen.
#pragma once

#include <QString>

class QWidget;

// No icon, one OK button.
void ShowMessageBox(QWidget* owner, const QString& text);
// Warning icon, Yes and No with Yes the default; true for Yes.
bool AskYesNoBox(QWidget* owner, const QString& text, const QString& caption);
// Error icon, one OK button.
void ShowErrorBox(QWidget* owner, const QString& text);
