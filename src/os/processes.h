// What a call over several folders needs of the operating system beyond
// what one run needs (Platform): how a path is laid out and what it names,
// and runs of the program itself, each a process of its own started in a
// folder of its own.
//
// main names the side, as it does for the platform: an object of
// PosixProcesses or WindowsProcesses.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "os/platform.h"

namespace velkoran {

class Processes {
public:
    using Handle = Platform::Handle;
    using ErrorCode = Platform::ErrorCode;

    enum class PathKind : std::uint8_t { Missing, Folder, File };

    // A run started. Its standard output and error are `output` and
    // `errors` when they were captured, -1 when it writes to this
    // process's own; `error` is why it could not start (0: it did).
    struct Started {
        Handle process = -1;
        Handle output = -1;
        Handle errors = -1;
        ErrorCode error = 0;
    };

    // How a run ended: its exit status as this process would pass it on,
    // or the signal that ended it (POSIX only; the status is then 0).
    struct Ended {
        std::uint32_t status = 0;
        int signal = 0;
    };

    // What the path names now; Missing also where it cannot be looked at.
    virtual PathKind kind_of(const std::string& path) = 0;
    // Where the last name of a path begins, after its last separator.
    virtual std::size_t last_name_start(std::string_view path) = 0;
    // Whether two names of files in one folder are the same name here
    // (Windows does not tell upper and lower case apart).
    virtual bool same_name(std::string_view one, std::string_view other) = 0;
    // The name in the folder, with a separator between them where needed.
    virtual std::string in_folder(std::string_view folder, std::string_view name) = 0;

    // Starts this program's own executable with the arguments (its own
    // name not among them), in `folder` as its working directory (empty: this process's), with
    // this process's standard input; its standard output and error are
    // this process's as well, or each a pipe to this process when
    // `captured`. Safe to call from several threads at once: no pipe of
    // one run is handed to another.
    virtual Started start_own_program(const std::string& folder, std::span<const std::string> arguments,
                                      bool captured) = 0;
    // Waits for the run to end and lets its process go.
    virtual Ended wait_for(Handle process) = 0;

protected:
    Processes() = default;
    Processes(const Processes&) = default;
    Processes& operator=(const Processes&) = default;
    ~Processes() = default;
};

}  // namespace velkoran
