// tesmcon: writes a silent PCM WAVE file chosen by the command line.
#include "arguments.h"
#include "make_wave_file.h"

int main(int argc, char* argv[]) {
    tesm::ConsoleSettings settings;
    tesm::ReadArguments(argc, argv, settings);
    return tesm::MakeWaveFile(settings);
}
