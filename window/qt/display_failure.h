// Without a display Qt ends the program with an abort and a hint about
// reinstalling it. While a DisplayFailureExit lives, that failure instead
// prints one line that says what is missing and ends the program with
// status 1; Qt's other messages meanwhile are held back and passed on when
// it goes.
#pragma once

#include <QtGlobal>

class DisplayFailureExit {
public:
    DisplayFailureExit();
    ~DisplayFailureExit();
    DisplayFailureExit(const DisplayFailureExit&) = delete;
    DisplayFailureExit& operator=(const DisplayFailureExit&) = delete;
};
