#include "child_process.h"

#include <stdexcept>
#include <thread>

#include "unicode_windows.h"

namespace tesm::test {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + " failed, error " +
                             std::to_string(GetLastError()));
}

// A pipe of which the started program inherits one end (the read end when
// `childReads`); the other end stays with the test only.
void InheritablePipe(HANDLE& read, HANDLE& write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        Fail("CreatePipe");
    }
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

std::string ReadAll(HANDLE pipe) {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

void Close(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
    handle = nullptr;
}

// The whole command line for CreateProcessW, each word quoted so that the C
// runtime hands it to main unchanged.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    // The program's own name is split without backslash escapes.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L" \"";
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows: then each is
            // doubled and the quote escaped.
            line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');  // they precede the closing quote
        line += L'"';
    }
    return line;
}

}  // namespace

std::wstring BuiltProgramPath(const char* path) {
    std::wstring wide = ToUtf16(path).value();
    if (!wide.empty() && wide.front() == L'/') {
        wide.insert(0, L"Z:");
    }
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return wide;
}

PseudoConsole::PseudoConsole() {
    HANDLE consoleReads = nullptr;
    HANDLE consoleWrites = nullptr;
    HANDLE screen = nullptr;  // read end of the console's output
    if (!CreatePipe(&consoleReads, &keyboard_, nullptr, 0) ||
        !CreatePipe(&screen, &consoleWrites, nullptr, 0)) {
        Fail("CreatePipe");
    }
    const HRESULT created =
        CreatePseudoConsole(COORD{80, 25}, consoleReads, consoleWrites, 0, &console_);
    // The console holds its own copies of its ends.
    CloseHandle(consoleReads);
    CloseHandle(consoleWrites);
    if (FAILED(created)) {
        Fail("CreatePseudoConsole");
    }
    // Someone must read what the console draws, or it stops when the pipe is
    // full. The reader owns the read end and is not waited for: wine's
    // console may keep its output open after it is closed.
    std::thread([screen] {
        ReadAll(screen);
        CloseHandle(screen);
    }).detach();
}

PseudoConsole::~PseudoConsole() {
    ClosePseudoConsole(console_);
    Close(keyboard_);
}

void PseudoConsole::Type(const std::string& keys) {
    DWORD written = 0;
    if (!WriteFile(keyboard_, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr) ||
        written != keys.size()) {
        Fail("WriteFile to the console");
    }
}

ChildProcess::ChildProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                           const std::wstring& directory, const PseudoConsole* console) {
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    HANDLE childErr = nullptr;
    InheritablePipe(childIn, input_, true);
    InheritablePipe(out_, childOut, false);
    InheritablePipe(err_, childErr, false);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childIn;
    startup.StartupInfo.hStdOutput = childOut;
    startup.StartupInfo.hStdError = childErr;

    std::vector<char> attributes;
    DWORD flags = DETACHED_PROCESS;
    if (console != nullptr) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes.resize(size);
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        HPCON handle = console->handle();
        if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
            !UpdateProcThreadAttribute(startup.lpAttributeList, 0,
                                       PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, handle,
                                       sizeof handle, nullptr, nullptr)) {
            Fail("UpdateProcThreadAttribute");
        }
        flags = EXTENDED_STARTUPINFO_PRESENT;
    }

    std::wstring line = CommandLine(program, arguments);
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, directory.c_str(),
                                        &startup.StartupInfo, &process_);
    if (startup.lpAttributeList != nullptr) {
        DeleteProcThreadAttributeList(startup.lpAttributeList);
    }
    // Only the program keeps its ends, so the pipes end when it does.
    CloseHandle(childIn);
    CloseHandle(childOut);
    CloseHandle(childErr);
    if (!started) {
        Fail("CreateProcessW");
    }
}

ChildProcess::~ChildProcess() {
    if (process_.hProcess != nullptr && !EndsWithin(0)) {
        TerminateProcess(process_.hProcess, STILL_ACTIVE);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }
    Close(process_.hProcess);
    Close(process_.hThread);
    Close(input_);
    Close(out_);
    Close(err_);
}

bool ChildProcess::EndsWithin(DWORD milliseconds) {
    return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

bool ChildProcess::ErrorArrivesWithin(std::size_t bytes, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    DWORD available = 0;
    while (PeekNamedPipe(err_, nullptr, 0, nullptr, &available, nullptr) && available < bytes &&
           GetTickCount64() < deadline) {
        Sleep(10);
    }
    return available >= bytes;
}

void ChildProcess::EndInputWith(const std::string& bytes) {
    DWORD written = 0;
    if (!WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        Fail("WriteFile to standard input");
    }
    Close(input_);
}

ProgramResult ChildProcess::Finish(DWORD milliseconds) {
    ProgramResult result;
    result.exited = EndsWithin(milliseconds);
    if (!result.exited) {
        TerminateProcess(process_.hProcess, STILL_ACTIVE);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process_.hProcess, &exitCode);
    result.exitStatus = static_cast<int>(exitCode);
    // The messages are a few bytes: they sit in the pipes until read here.
    result.out = ReadAll(out_);
    result.err = ReadAll(err_);
    return result;
}

}  // namespace tesm::test
