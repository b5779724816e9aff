// Waits for one key press on the console itself, after an error message, so
// that a window opened just for the run stays readable.
#pragma once

namespace tesm {

// Reads one key press from the terminal (not from standard input, which may
// be redirected) without echo, line input or signal keys, discards it and
// restores the terminal's previous mode. A key that sends several bytes, such
// as an arrow key, counts as one. Returns at once when there is no terminal
// or its mode cannot be read or changed.
void WaitForKey();

}  // namespace tesm
