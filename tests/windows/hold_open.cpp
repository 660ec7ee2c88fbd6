// hold_open FILE PROGRAM: runs PROGRAM, on this process's standard streams,
// while this process holds FILE open for reading and lets other programs
// only read it, as spreadsheet programs and editors hold the files they
// show. Ends with PROGRAM's exit status; 125 when it cannot set that up.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int SETUP_FAILED = 125;

int setup_failed(const char* what) {
    std::fprintf(stderr, "hold_open: %s failed (error %lu)\n", what, ::GetLastError());
    return SETUP_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_open FILE PROGRAM\n");
        return SETUP_FAILED;
    }
    // Not inheritable: the program started must not hold the file itself.
    const HANDLE held = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return setup_failed("opening the file to hold");
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    std::string command = std::string("\"") + argv[2] + "\"";
    if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &process) == FALSE) {
        return setup_failed("starting the program");
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = SETUP_FAILED;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(held);
    return static_cast<int>(status);
}
