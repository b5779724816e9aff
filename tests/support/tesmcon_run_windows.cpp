// Runs tesmcon.exe for the shared end-to-end tests: detached from any
// console, so that an error run cannot wait for a key.
#include "tesmcon_run.h"

#include "child_process.h"
#include "unicode_windows.h"

namespace tesm::test {

ProgramResult RunTesmcon(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory) {
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) {
        wide.push_back(ToUtf16(argument).value());
    }
    return ChildProcess(TesmconPath(), wide, directory.wstring()).Finish(120000);
}

}  // namespace tesm::test
