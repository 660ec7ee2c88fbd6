// What the command line asks of a run. The bare command runs as it always
// has; every option only adds to that.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velkoran {

enum class Request {
    Run,                // the bare command
    RunWithoutWaiting,  // --no-wait: no prompt and no read at the end
    Check,              // --check: the files checked, nothing written
    Help,               // --help, -h (and /? on Windows)
    Version,            // --version
    Init,               // --init FILE [--title N]: a new Velkoran.cfg for FILE
    Unknown,            // anything else
};

struct CommandLine {
    Request request = Request::Run;
    std::string_view unknown;    // the argument not known, with Request::Unknown
    std::string_view init_file;  // with Request::Init
    std::int32_t title_kind = 1;
};

// One argument at most: a second one is not known either.
CommandLine read_command_line(std::span<const std::string_view> arguments);

// The answers to a command line that asks for no run; each ends the process.
[[noreturn]] void show_help();
[[noreturn]] void show_version();
[[noreturn]] void reject_argument(std::string_view argument);

}  // namespace velkoran
