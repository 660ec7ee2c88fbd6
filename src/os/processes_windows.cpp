// Without NOMINMAX, windows.h would define min and max as macros.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "os/processes_windows.h"

#include <windows.h>

#include <array>
#include <string>

#include "os/windows_names.h"

namespace velkoran {
namespace {

// Converts between the Windows HANDLE and the portable Handle carried by Started, bit for bit, so
// a handle handed out comes back unchanged to wait_for.
HANDLE native(Processes::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Processes::Handle portable(HANDLE handle) { return reinterpret_cast<Processes::Handle>(handle); }

// The program's own executable, as the system started it.
std::wstring own_program() {
    // GetModuleFileNameW returns the buffer's full length when it had to cut the name short, so
    // the buffer doubles until the length comes back below it. A failure returns 0 and gives an
    // empty name.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

// One argument as the run's C runtime splits its command line again: in
// quotes where it holds a blank, a tab or a quote (paths often hold
// blanks), with every backslash before a quote doubled.
std::wstring quoted_argument(const std::wstring& argument) {
    // An empty argument still gets quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    // Backslashes are counted, not copied, until the next character shows whether they stand
    // before a quote. Example: a, blank, b, backslash becomes quote, a, blank, b, two backslashes,
    // quote.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A standard stream of this process, handed on as it is.
HANDLE inheritable(DWORD stream) {
    // The flag stays set on this process's own handle. A missing stream is passed on as it is,
    // since STARTF_USESTDHANDLES takes all three fields.
    HANDLE handle = ::GetStdHandle(stream);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    return handle;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;  // inheritable, for the run
};

bool open_pipe(Pipe& pipe) {
    // Both ends are created inheritable. The read end then loses the flag, so only the write end
    // reaches the run.
    SECURITY_ATTRIBUTES inherited{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    if (::CreatePipe(&pipe.read, &pipe.write, &inherited, 0) == FALSE) {
        return false;
    }
    ::SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

void close_end(HANDLE& end) {
    // Nulling the end makes a second close harmless, so a failure path can close all four ends
    // whether or not each was opened.
    if (end != nullptr) {
        ::CloseHandle(end);
        end = nullptr;
    }
}

}  // namespace

Processes::PathKind WindowsProcesses::kind_of(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

// After the last \ or /, or after the drive of a name such as C:data.
std::size_t WindowsProcesses::last_name_start(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

bool WindowsProcesses::same_name(std::string_view one, std::string_view other) {
    const std::wstring first = wide(std::string(one));
    const std::wstring second = wide(std::string(other));
    return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                  static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

std::string WindowsProcesses::in_folder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A folder ending in a separator or a drive's colon takes the name directly: C: and x give
    // C:x, data and x give data\x.
    if (!path.empty() && last_name_start(path) != path.size()) {
        path += '\\';
    }
    return path + std::string(name);
}

Processes::Started WindowsProcesses::start_own_program(const std::string& folder,
                                                       std::span<const std::string> arguments,
                                                       bool captured) {
    const std::wstring program = own_program();
    std::wstring command_line = quoted_argument(program);
    for (const std::string& argument : arguments) {
        command_line += L' ' + quoted_argument(wide(argument));
    }
    const std::wstring directory = wide(folder);

    // With bInheritHandles TRUE, CreateProcessW passes on every inheritable handle. Holding the
    // lock from pipe creation until the write ends close keeps another run from inheriting them.
    const std::lock_guard<std::mutex> one_at_a_time(starting_);
    Started started;
    Pipe output;
    Pipe errors;
    if (captured && (!open_pipe(output) || !open_pipe(errors))) {
        started.error = static_cast<ErrorCode>(::GetLastError());
        for (HANDLE* end : {&output.read, &output.write, &errors.read, &errors.write}) {
            close_end(*end);
        }
        return started;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = captured ? output.write : inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = captured ? errors.write : inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL created =
        ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         directory.empty() ? nullptr : directory.c_str(), &startup, &process);
    // The error is read before any handle is closed, as CloseHandle may change the last error.
    if (created == FALSE) {
        started.error = static_cast<ErrorCode>(::GetLastError());
    }
    // This process's write ends are closed in both cases: while one stays open, reading its pipe
    // never reaches the end.
    close_end(output.write);
    close_end(errors.write);
    if (created == FALSE) {
        close_end(output.read);
        close_end(errors.read);
        return started;
    }
    ::CloseHandle(process.hThread);
    started.process = portable(process.hProcess);
    if (captured) {
        started.output = portable(output.read);
        started.errors = portable(errors.read);
    }
    return started;
}

// Windows passes on all 32 bits of a status: a failure's is C0000000 + its
// number, as the run's own would be.
Processes::Ended WindowsProcesses::wait_for(Handle process) {
    ::WaitForSingleObject(native(process), INFINITE);
    // The handle is closed after the wait, so one Handle is waited for once. signal stays 0 here.
    DWORD status = 0;
    ::GetExitCodeProcess(native(process), &status);
    ::CloseHandle(native(process));
    return {.status = status};
}

}  // namespace velkoran
