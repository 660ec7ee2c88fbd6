// The run: its phases in order, and the ways it stops.
#pragma once

#include <span>
#include <string_view>

#include "os/platform.h"
#include "os/processes.h"

namespace velkoran {

// Exit statuses of a run that was not ended by a failure report.
inline constexpr int NORMAL_END = 0;
inline constexpr int CONFIGURATION_REJECTED = 1;
inline constexpr int USAGE_ERROR = 2;
// Of the check of a run's files that found a problem.
inline constexpr int CHECK_FOUND_PROBLEMS = 1;

// The whole run, on the operating system that `system` stands for, as the
// arguments of its command line (without the program's name) ask. Runs in
// the FOLDERs it names are started through `processes`, which a program of
// files in memory has none of (and names no folder).
[[noreturn]] void run_program(Platform& system, std::span<const std::string_view> arguments = {},
                              Processes* processes = nullptr);
[[noreturn]] void finish_run();
// The message on the console, and on standard error where in the
// configuration the rejected count stands.
[[noreturn]] void reject_configuration(std::string_view message, std::string_view location);
[[noreturn]] void stop_run(int status);

}  // namespace velkoran
