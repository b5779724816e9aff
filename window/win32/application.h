// The program's start-up, from the main window to the end of its event loop.
#pragma once

// Stores the main window in TesmForm before constructing it; on an error
// from the construction TesmForm is null again and the error goes on.
void CreateMainWindow();

// Runs the program: the main window, shown, and the event loop until the
// window is closed. An error of the start-up itself is shown in the error
// box and the loop is not run. Returns 0 on every path.
int RunTesmwin();
