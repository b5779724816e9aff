// Runs a Windows program with its standard output and error read through
// pipes, either without any console or inside a pseudo console whose
// keyboard the test types on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tesmcon_run.h"

namespace tesm::test {

// A console of its own for the programs started in it: what is written to
// its input reaches them as key presses, the way a terminal delivers them.
class PseudoConsole {
public:
    PseudoConsole();
    ~PseudoConsole();
    PseudoConsole(const PseudoConsole&) = delete;
    PseudoConsole& operator=(const PseudoConsole&) = delete;

    // Sends the bytes a terminal would send for the keys typed.
    void Type(const std::string& keys);

    [[nodiscard]] HPCON handle() const { return console_; }

private:
    HPCON console_ = nullptr;
    HANDLE keyboard_ = nullptr;  // write end of the console's input
};

class ChildProcess {
public:
    // Starts `program` with `arguments` (quoted as the C runtime splits them)
    // in `directory`. Without a console the program is detached from any;
    // with one it runs inside it. Standard input is a pipe that stays open
    // and empty, so only the console can end a key wait.
    ChildProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                 const std::wstring& directory, const PseudoConsole* console = nullptr);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // True when the program has ended within `milliseconds`.
    bool EndsWithin(DWORD milliseconds);

    // True when `bytes` bytes of standard error have arrived within
    // `milliseconds`; they stay in the pipe for Finish.
    bool ErrorArrivesWithin(std::size_t bytes, DWORD milliseconds);

    // Writes `bytes` to the program's standard input and closes it.
    void EndInputWith(const std::string& bytes);

    // Waits for the end and collects the output; a program still running
    // after `milliseconds` is terminated and reported as not exited.
    ProgramResult Finish(DWORD milliseconds = 20000);

private:
    PROCESS_INFORMATION process_{};
    HANDLE input_ = nullptr;
    HANDLE out_ = nullptr;
    HANDLE err_ = nullptr;
};

// The build tree's Windows path of a program the build made (under wine the
// drive Z: is the Unix root).
std::wstring BuiltProgramPath(const char* path);

inline std::wstring TesmconPath() { return BuiltProgramPath(TESMCON_PATH); }

}  // namespace tesm::test
