// The program's modal boxes, owned by the application and centred on the
// screen, captioned with the application's title (the executable's name).
#pragma once

#include <QString>

// No icon, one OK button.
void ShowMessageBox(const QString& text);
// Warning icon, Yes and No with Yes the default; true for Yes.
bool AskYesNoBox(const QString& text, const QString& caption);
// Error icon, one OK button.
void ShowErrorBox(const QString& text);
