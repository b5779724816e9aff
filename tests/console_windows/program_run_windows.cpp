// Runs tesmcon.exe for the shared end-to-end tests: detached from any
// console, so that an error run cannot wait for a key.
#include "program_run.h"

#include "child_process.h"
#include "unicode_windows.h"

namespace tesm::test {

ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory) {
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) {
        wide.push_back(ToUtf16(argument).value());
    }
    ChildProcess run(TesmconPath(), wide, directory.wstring());
    const bool exited = run.EndsWithin(120000);
    const Outcome outcome = run.Finish(0);
    return {exited, static_cast<int>(outcome.exitCode), outcome.out, outcome.err};
}

}  // namespace tesm::test
