// The run: its phases in order, and the ways it stops.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "os/platform.h"
#include "os/processes.h"
#include "units/units.h"

namespace velkoran {

// Exit statuses of a run that was not ended by a failure.
inline constexpr std::uint32_t NORMAL_END = 0;
inline constexpr std::uint32_t CONFIGURATION_REJECTED = 1;
inline constexpr std::uint32_t USAGE_ERROR = 2;
// Of the check of a run's files that found a problem.
inline constexpr std::uint32_t CHECK_FOUND_PROBLEMS = 1;

// The whole run, on the operating system that `system` stands for, as the
// arguments of its command line (without the program's name) ask; its exit
// status, with which main ends the process. Runs in the FOLDERs it names
// are started through `processes`, which a program of files in memory has
// none of (and names no folder).
std::uint32_t run_program(Platform& system, std::span<const std::string_view> arguments = {},
                          Processes* processes = nullptr);
// The blank line and the prompt, and the line the user answers with.
std::uint32_t finish_run(Units& units);
// The message on the console, and on standard error where in the
// configuration the rejected count stands.
std::uint32_t reject_configuration(Units& units, std::string_view message, std::string_view location);

}  // namespace velkoran
