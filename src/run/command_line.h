// What the command line asks of a run. The bare command runs as it always
// has; every option only adds to that.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "units/units.h"

namespace velkoran {

enum class Request {
    Run,                // the bare command
    RunWithoutWaiting,  // --no-wait: no prompt and no read at the end
    Check,              // --check: the files checked, nothing written
    Help,               // --help, -h (and /? on Windows)
    Version,            // --version
    Unknown,            // anything else
};

struct CommandLine {
    Request request = Request::Run;
    std::string_view unknown;  // the argument not known, with Request::Unknown
};

// One argument at most: a second one is not known either.
CommandLine read_command_line(std::span<const std::string_view> arguments);

// The answers to a command line that asks for no run; each gives the exit
// status.
std::uint32_t show_help(Units& units);
std::uint32_t show_version(Units& units);
std::uint32_t reject_argument(Units& units, std::string_view argument);

}  // namespace velkoran
