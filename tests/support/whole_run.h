// The whole program, as main runs it, on a platform of the test's.
#pragma once

#include "os/platform.h"
#include "run/run_program.h"

namespace velkoran::test_support {

inline void whole_run(Platform& system) { run_program(system); }

}  // namespace velkoran::test_support
