// tesmwin: the window that makes silent WAVE files.
#include "application.h"

int main(int argc, char** argv) {
    return RunTesmwin(argc, argv);
}
