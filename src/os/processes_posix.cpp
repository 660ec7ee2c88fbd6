#include "os/processes_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

// The C library's, as POSIX declares it: the environment a run inherits.
extern char** environ;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace velkoran {
namespace {

// The program's own executable, whatever name it was started by and even
// when its file has been replaced since.
constexpr const char* OWN_PROGRAM = "/proc/self/exe";
constexpr const char* PROGRAM_NAME = "velkoran";
// What a shell says of a command whose end it could not learn.
constexpr std::uint32_t UNKNOWN_END = 255;

// Both ends closed when a run is started: only the end handed to it as a
// standard stream reaches it, as a copy.
bool open_pipe(std::array<int, 2>& ends) { return ::pipe2(ends.data(), O_CLOEXEC) == 0; }

void close_both(std::array<int, 2>& ends) {
    for (int& end : ends) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

// PWD as a shell sets it for a run started in the folder: the run names
// files by it only where the system cannot name its working directory.
// The path made absolute against the working directory, its `.` and `..`
// and repeated slashes taken out by its text alone, as a shell's `cd` does.
std::string absolute_and_normal(const std::string& folder) {
    std::string path = folder;
    if (!path.starts_with('/')) {
        std::string here(PATH_MAX, '\0');
        if (::getcwd(here.data(), here.size()) != nullptr) {
            path = std::string(here.c_str()) + "/" + path;
        }
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = std::string_view(path).substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string_view part : parts) {
        normal += '/';
        normal += part;
    }
    return normal.empty() ? "/" : normal;
}

std::string folder_variable(const std::string& folder) { return "PWD=" + absolute_and_normal(folder); }

// This process's environment with PWD for the folder in place of its own.
std::vector<char*> environment_in(std::string& pwd) {
    std::vector<char*> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string_view(*variable).substr(0, 4) != "PWD=") {
            variables.push_back(*variable);
        }
    }
    variables.push_back(pwd.data());
    variables.push_back(nullptr);
    return variables;
}

}  // namespace

Processes::PathKind PosixProcesses::kind_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

std::size_t PosixProcesses::last_name_start(std::string_view path) {
    const std::size_t separator = path.rfind('/');
    return separator == std::string_view::npos ? 0 : separator + 1;
}

bool PosixProcesses::same_name(std::string_view one, std::string_view other) { return one == other; }

std::string PosixProcesses::in_folder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !path.ends_with('/')) {
        path += '/';
    }
    return path + std::string(name);
}

Processes::Started PosixProcesses::start_own_program(const std::string& folder,
                                                     std::span<const std::string> arguments, bool captured) {
    std::vector<char*> argv;
    std::string name(PROGRAM_NAME);
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments.begin(), arguments.end());
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::string pwd = folder_variable(folder);
    std::vector<char*> environment = environment_in(pwd);

    // A parent that ignored SIGCHLD would have the system take our runs'
    // statuses away before they could be waited for.
    std::signal(SIGCHLD, SIG_DFL);
    std::array<int, 2> output{-1, -1};
    std::array<int, 2> errors{-1, -1};
    Started started;
    if (captured && (!open_pipe(output) || !open_pipe(errors))) {
        started.error = errno;
        close_both(output);
        close_both(errors);
        return started;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    if (captured) {
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    }
    pid_t child = -1;
    started.error = ::posix_spawn(&child, OWN_PROGRAM, &actions, nullptr, argv.data(), environment.data());
    ::posix_spawn_file_actions_destroy(&actions);
    for (std::array<int, 2>* pipe : {&output, &errors}) {
        if ((*pipe)[1] >= 0) {
            ::close((*pipe)[1]);
        }
    }
    if (started.error != 0) {
        for (const int end : {output[0], errors[0]}) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return started;
    }
    started.process = child;
    started.output = output[0];
    started.errors = errors[0];
    return started;
}

Processes::Ended PosixProcesses::wait_for(Handle process) {
    int status = 0;
    while (::waitpid(static_cast<pid_t>(process), &status, 0) < 0) {
        if (errno != EINTR) {
            // The child is not ours to wait for: nothing is known of its end.
            return {.status = UNKNOWN_END};
        }
    }
    if (WIFSIGNALED(status)) {
        return {.status = 0, .signal = WTERMSIG(status)};
    }
    return {.status = static_cast<std::uint32_t>(WEXITSTATUS(status))};
}

}  // namespace velkoran
