// The run: its phases in order, and the ways it stops.
#pragma once

#include <string_view>

#include "records/platform.h"

namespace velkoran {

// Exit statuses of a run that was not ended by a failure report.
inline constexpr int NORMAL_END = 0;
inline constexpr int CONFIGURATION_REJECTED = 1;

// The whole run, on the operating system that `system` stands for.
[[noreturn]] void run_program(Platform& system);
[[noreturn]] void finish_run();
[[noreturn]] void reject_configuration(std::string_view message);
[[noreturn]] void stop_run(int status);

}  // namespace velkoran
