// Without NOMINMAX, windows.h would define min and max as macros.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "os/platform_windows.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "os/arguments.h"
#include "os/windows_names.h"

namespace velkoran {

namespace {

HANDLE native(Platform::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Platform::Handle portable(HANDLE handle) { return reinterpret_cast<Platform::Handle>(handle); }
Platform::ErrorCode last_error() { return static_cast<Platform::ErrorCode>(::GetLastError()); }

// The bytes one call may move: its count is 32 bits wide.
DWORD call_size(std::size_t bytes) {
    return static_cast<DWORD>(std::min<std::size_t>(bytes, std::numeric_limits<DWORD>::max()));
}

// Names are 8-bit text; the file calls take UTF-16. A name that is valid
// UTF-8 and not all ASCII was saved as UTF-8, as editors save text today
// (and no name in an 8-bit code page is likely to be valid UTF-8 by
// chance); any other is in the system's code page, as names always were.
// ASCII reads alike in both.
UINT code_page_of(const std::string& name) {
    const int length = static_cast<int>(name.size());
    const bool utf8 =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0) > 0;
    return utf8 ? CP_UTF8 : CP_ACP;
}

std::string narrow(const std::wstring& name, UINT page) {
    const int length = static_cast<int>(name.size());
    const int needed = ::WideCharToMultiByte(page, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(page, 0, name.data(), length, result.data(), needed, nullptr, nullptr);
    return result;
}

// A file's number on its volume in 64 bits: NTFS's numbers fill the low
// half of the 128 alone, ReFS's both.
std::uint64_t folded(const FILE_ID_128& id) {
    std::array<std::uint64_t, 2> halves{};
    std::memcpy(halves.data(), id.Identifier, sizeof id.Identifier);
    return halves[0] ^ halves[1];
}

// False for devices: they have no volume and index, so no two of them can be
// told apart, and they are never regular. Asked first in the way that needs
// no access to the file (a shell may open standard output's file for
// writing alone), then in the older way, which file systems without file
// numbers of their own (FAT) answer.
bool identity_of(HANDLE handle, Platform::FileIdentity& identity) {
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    FILE_ID_INFO id{};
    FILE_STANDARD_INFO standard{};
    if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != FALSE &&
        ::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) != FALSE) {
        identity = {.volume = id.VolumeSerialNumber,
                    .file = folded(id.FileId),
                    .regular = disk && standard.Directory == FALSE};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == FALSE) {
        identity = {};
        return false;
    }
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity = {.volume = info.dwVolumeSerialNumber,
                .file = (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow,
                .regular = disk && !directory};
    return true;
}

Platform::OpenError classify(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Platform::OpenError::NotFound;
    case ERROR_ACCESS_DENIED:
        return Platform::OpenError::AccessDenied;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
        return Platform::OpenError::BadName;
    default:
        return Platform::OpenError::Other;
    }
}

HANDLE create(const std::wstring& name, DWORD access, DWORD disposition) {
    return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool is_directory(const std::wstring& name) {
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string_view trim_end(std::string_view text) {
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// An existing file for reading and writing, or for reading only where
// writing is refused: for good, or for as long as another program holds
// the file and lets others read it only (as spreadsheet programs and
// editors hold the files they show).
HANDLE open_existing(const std::wstring& name, Platform::OpenedFile& opened) {
    HANDLE handle = create(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    const DWORD refusal = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (refusal == ERROR_ACCESS_DENIED || refusal == ERROR_SHARING_VIOLATION) {
        handle = create(name, GENERIC_READ, OPEN_EXISTING);
        opened.read_only = handle != INVALID_HANDLE_VALUE;
        if (opened.read_only && refusal == ERROR_SHARING_VIOLATION) {
            opened.held_by_another = static_cast<Platform::ErrorCode>(refusal);
        }
    }
    return handle;
}

// The handle opened, with its identity; or what the system said.
Platform::OpenedFile opened_as(HANDLE handle, const std::wstring& name, Platform::OpenedFile opened) {
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        opened.code = static_cast<Platform::ErrorCode>(code);
        // Windows refuses a directory in the words it uses for a locked file,
        // but no permission is missing: as on POSIX, it is an open failure.
        opened.error =
            code == ERROR_ACCESS_DENIED && is_directory(name) ? Platform::OpenError::Other : classify(code);
        return opened;
    }
    opened.handle = portable(handle);
    identity_of(handle, opened.identity);
    return opened;
}

}  // namespace

std::wstring wide(const std::string& name) {
    const UINT page = code_page_of(name);
    const int length = static_cast<int>(name.size());
    const int needed = ::MultiByteToWideChar(page, 0, name.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(page, 0, name.data(), length, result.data(), needed);
    return result;
}

// A pipe of Windows joins one client to one server: a client that asks to
// read and write is never its own reader, so the use changes no open here.
Platform::OpenedFile WindowsPlatform::open_file(const std::string& name, Direction /*use*/) {
    const std::wstring wide_name = wide(name);
    OpenedFile opened;
    // Only a missing file is created, and exclusively: that tells whether
    // this open made it.
    HANDLE handle = open_existing(wide_name, opened);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        handle = create(wide_name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        opened.created = handle != INVALID_HANDLE_VALUE;
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) {
            handle = open_existing(wide_name, opened);  // it appeared in between
        }
    }
    return opened_as(handle, wide_name, opened);
}

Platform::OpenedFile WindowsPlatform::open_for_reading(const std::string& name) {
    const std::wstring wide_name = wide(name);
    OpenedFile opened;
    opened.read_only = true;
    return opened_as(create(wide_name, GENERIC_READ, OPEN_EXISTING), wide_name, opened);
}

Platform::ErrorCode WindowsPlatform::close_file(Handle handle) {
    return ::CloseHandle(native(handle)) == FALSE ? last_error() : 0;
}

bool WindowsPlatform::identify(const std::string& name, FileIdentity& identity) {
    // No access asked for: a file that may not be read still has an identity,
    // and directories open only with backup semantics.
    HANDLE handle =
        ::CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = identity_of(handle, identity);
    ::CloseHandle(handle);
    return known;
}

// A console or a pipe has no identity to weigh: only a file has. Wine names
// no volume (0) for a file that the shell opened, whose handle it made
// without a name: that file is taken to be on the working directory's
// volume, as Wine puts every file of its drive on one.
bool WindowsPlatform::standard_output_identity(FileIdentity& identity) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !identity_of(output, identity)) {
        return false;
    }
    FileIdentity directory;
    if (identity.regular && identity.volume == 0 && identify(".", directory)) {
        identity.volume = directory.volume;
    }
    return true;
}

Platform::Transfer WindowsPlatform::read_some(Handle handle, std::span<char> buffer) {
    DWORD got = 0;
    if (::ReadFile(native(handle), buffer.data(), call_size(buffer.size()), &got, nullptr) == FALSE) {
        // A pipe whose writer has gone is at its end, as it is on POSIX.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return {};
        }
        return {.error = last_error()};
    }
    return {.bytes = got};
}

Platform::Transfer WindowsPlatform::write_all(Handle handle, std::string_view bytes) {
    std::size_t total = 0;
    while (total < bytes.size()) {
        DWORD written = 0;
        if (::WriteFile(native(handle), bytes.data() + total, call_size(bytes.size() - total), &written,
                        nullptr) == FALSE) {
            return {.bytes = total, .error = last_error()};
        }
        if (written == 0) {
            // Success that moved nothing would be asked for again forever.
            return {.bytes = total, .error = ERROR_WRITE_FAULT};
        }
        total += written;
    }
    return {.bytes = total};
}

// The handles that the run is given block until they are ready: Windows
// never answers "not ready", so nothing is waited for.
Platform::ErrorCode WindowsPlatform::wait_until_ready(Handle /*handle*/, Direction /*direction*/) {
    return 0;
}

Platform::ErrorCode WindowsPlatform::step_back(Handle handle, std::size_t bytes) {
    LARGE_INTEGER distance{};
    distance.QuadPart = -static_cast<LONGLONG>(bytes);
    return ::SetFilePointerEx(native(handle), distance, nullptr, FILE_CURRENT) == FALSE ? last_error() : 0;
}

// The new file takes the old one's place in one step, as far as the file
// system allows; a reader that holds the old one open makes it fail.
Platform::ErrorCode WindowsPlatform::replace_file(const std::string& from, const std::string& to) {
    return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE
               ? last_error()
               : 0;
}

Platform::ErrorCode WindowsPlatform::remove_file(const std::string& name) {
    return ::DeleteFileW(wide(name).c_str()) == FALSE ? last_error() : 0;
}

Platform::ErrorCode WindowsPlatform::cut(Handle handle) {
    return ::SetEndOfFile(native(handle)) == FALSE ? last_error() : 0;
}

// Windows keeps everyone from the bytes that a lock covers, readers too: the
// lock covers one byte far beyond any end that a file reaches, which other
// runs ask for in vain and no program ever reads.
bool WindowsPlatform::claim_for_writing(Handle handle) {
    OVERLAPPED far_beyond_the_end{};
    far_beyond_the_end.Offset = 0xFFFFFFFEU;
    far_beyond_the_end.OffsetHigh = 0x7FFFFFFFU;
    if (::LockFileEx(native(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                     &far_beyond_the_end) != FALSE) {
        return true;
    }
    return ::GetLastError() != ERROR_LOCK_VIOLATION;
}

std::string WindowsPlatform::absolute_name(const std::string& name) {
    // The system reads a name only up to a NUL; the rest is kept as given,
    // so that a report shows the whole name, as on POSIX.
    const std::size_t nul = std::min(name.find('\0'), name.size());
    const std::string path = name.substr(0, nul);
    // An empty name stands for the working directory itself, as on POSIX.
    const std::wstring given = path.empty() ? std::wstring(L".\\") : wide(path);
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return name;  // no working directory to name: keep the name as given
    }
    std::wstring full(needed, L'\0');
    full.resize(::GetFullPathNameW(given.c_str(), needed, full.data(), nullptr));
    return narrow(full, code_page_of(path)) + name.substr(nul);
}

std::string WindowsPlatform::describe(ErrorCode code) {
    std::array<char, 512> text{};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(code), 0, text.data(), call_size(text.size()), nullptr);
    if (length == 0) {
        return "Unknown error " + std::to_string(static_cast<DWORD>(code));
    }
    return std::string(trim_end({text.data(), length}));
}

Platform::Handle WindowsPlatform::standard_input() { return portable(::GetStdHandle(STD_INPUT_HANDLE)); }
Platform::Handle WindowsPlatform::standard_output() { return portable(::GetStdHandle(STD_OUTPUT_HANDLE)); }
Platform::Handle WindowsPlatform::standard_error() { return portable(::GetStdHandle(STD_ERROR_HANDLE)); }

bool WindowsPlatform::console_closes_at_exit() {
    // A console that other processes share was there before this one (a
    // command prompt) and stays after it.
    std::array<DWORD, 2> processes{};
    if (::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1) {
        return false;
    }
    // Only its keyboard can answer: redirected input would be read instead.
    const HANDLE input = native(standard_input());
    DWORD mode = 0;
    return ::GetFileType(input) == FILE_TYPE_CHAR && ::GetConsoleMode(input, &mode) != FALSE;
}

Platform::MissingStream WindowsPlatform::prepare_process() {
    // A drive without its disk is an open failure to report, not a dialog
    // box that waits for someone to answer it.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // A missing standard handle needs no stand-in: a file opened later gets
    // a handle of its own, never the number of a standard stream.
    return {};
}

void WindowsPlatform::exit_process(std::uint32_t status) {
    // Windows keeps all 32 bits: a failure's status is C0000000 + its number.
    ::ExitProcess(status);
}

}  // namespace velkoran

namespace velkoran {

Platform::NameLook WindowsPlatform::look_up(const std::string& name) {
    NameLook look;
    const std::wstring wide_name = wide(name);
    const DWORD attributes = ::GetFileAttributesW(wide_name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        look.exists = true;
        identify(name, look.identity);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            look.folder = true;
            look.code = ERROR_ACCESS_DENIED;
            look.error = OpenError::Other;
        }
        look.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        return look;
    }
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) {
        look.code = static_cast<ErrorCode>(code);
        look.error = classify(code);
        return look;
    }
    // Missing, in a folder that is there: the open creates it. Names are
    // compared without regard to the case of ASCII letters.
    const auto separator = name.find_last_of("/\\:");
    const std::string folder = separator == std::string::npos ? "." : name.substr(0, separator + 1);
    look.missing_leaf = separator == std::string::npos ? name : name.substr(separator + 1);
    std::transform(look.missing_leaf.begin(), look.missing_leaf.end(), look.missing_leaf.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    identify(folder, look.identity);
    return look;
}

Platform::OpenedFile WindowsPlatform::create_new(const std::string& name) {
    const std::wstring wide_name = wide(name);
    OpenedFile opened;
    opened.created = true;
    return opened_as(create(wide_name, GENERIC_WRITE, CREATE_NEW), wide_name, opened);
}

bool WindowsPlatform::standard_output_is_terminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE;
}

bool WindowsPlatform::environment_has(const char* name) {
    std::array<char, 2> value{};
    return ::GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size())) > 0;
}

std::vector<std::string> command_line_arguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** const given = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; given != nullptr && i < count; ++i) {
        arguments.push_back(narrow(given[i], CP_UTF8));
    }
    ::LocalFree(static_cast<void*>(given));
    return arguments;
}

}  // namespace velkoran
