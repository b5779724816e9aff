// tesmcon's entry point on Windows: the UTF-16 command line, so that file
// names outside the ANSI code page arrive whole, handed on as UTF-8.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "make_wave_file.h"
#include "unicode_windows.h"

// Arguments such as *.wav are file names, never patterns for the runtime to
// expand before wmain.
extern "C" {
int _dowildcard = 0;
}

int wmain(int argc, wchar_t* argv[]) {
    // Messages go out byte for byte, without text-mode translation.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The runtime buffers standard error when it is a pipe or a file; an
    // error message must be out before the key wait begins.
    std::setvbuf(stderr, nullptr, _IONBF, 0);

    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(tesm::ToUtf8(argv[i]));
    }
    std::vector<const char*> utf8Argv;
    for (const std::string& argument : arguments) {
        utf8Argv.push_back(argument.c_str());
    }
    utf8Argv.push_back(nullptr);

    tesm::ConsoleSettings settings;
    tesm::ReadArguments(argc, utf8Argv.data(), settings);
    return tesm::MakeWaveFile(settings);
}
