// What the command line asks of a call. The bare command runs in the
// working directory as it always has; every option only adds to that.
//
// Each option is one entry of one table (command_line.cpp): its names, its
// value, the field of CommandLine it sets and its lines in the help, which
// is made from the table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "units/units.h"

namespace velkoran {

struct CommandLine {
    bool no_wait = false;   // --no-wait: no prompt and no read at the end
    bool check = false;     // --check: the files checked, nothing written
    bool help = false;      // --help, -h (and /? on Windows)
    bool version = false;   // --version
    bool plot = false;      // --plot: each run draws its measurements as well
    unsigned jobs = 1;      // --jobs N: up to N folders at a time
    std::string_view init;  // --init FILE: a Velkoran.cfg written for FILE
    unsigned title = 0;     // --title N: its title kind (0: not given)
    // The folders to run in, as given; none: the working directory.
    std::vector<std::string_view> folders;
    // Why the command line is refused (empty: it is not), as one line.
    std::string refusal;
};

CommandLine read_command_line(std::span<const std::string_view> arguments);

// The options that each folder's run is started with beside --no-wait:
// those of the command line that add to a run.
std::vector<std::string> options_passed_on(const CommandLine& command);

// The help, made from the table of options, with "\n" line ends.
std::string help_text();

// The answers to a command line that asks for no run; each gives the exit
// status.
std::uint32_t show_help(Units& units);
std::uint32_t show_version(Units& units);
std::uint32_t refuse_command_line(Units& units, std::string_view refusal);

}  // namespace velkoran
