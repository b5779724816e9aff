// The program's start-up, from the application object to the end of its
// event loop.
#pragma once

class QWidget;

// Stores the main window in TesmForm before constructing it; on an error
// from the construction TesmForm is null again and the error goes on.
void CreateMainWindow();

// Places the window in the middle of its screen's available area.
void CentreOnScreen(QWidget& window);

// Runs the program: application object with the icon MAINICON, the main
// window, the event loop until the window is closed. An error of the
// start-up itself is shown in the error box and the loop is not run.
// Returns 0 on every path on which the window can be shown; without a
// display it prints one line on standard error and ends with status 1.
int RunTesmwin(int& argc, char** argv);
