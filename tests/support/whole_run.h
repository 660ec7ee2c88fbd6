// The whole program, or a part of it, as main runs it, on a platform of the
// test's.
#pragma once

#include <memory>

#include "os/platform.h"
#include "run/run_program.h"
#include "units/run_end.h"
#include "units/units.h"

namespace velkoran::test_support {

inline void whole_run(Platform& system) { system.exit_process(run_program(system)); }

// Runs `body(units)` as a run runs it: a failure raised in it is reported
// as a run reports it, and the process ends with the run's exit status.
template <class Body>
void as_run(Platform& system, Body body) {
    const auto units = std::make_unique<Units>(system);
    system.exit_process(run_to_its_end(*units, [&] {
        body(*units);
        return 0U;
    }));
}

}  // namespace velkoran::test_support
