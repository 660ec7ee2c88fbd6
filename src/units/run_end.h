// The one place where a run ends: a failure raised anywhere below travels
// up to here, is reported, and the units are closed as every run closes
// them.
#pragma once

#include <cstdint>
#include <new>

#include "units/failure.h"
#include "units/text_unit.h"
#include "units/units.h"

namespace velkoran {

// Reports the failure and closes every unit, whatever the system says of
// the closes; the run's exit status.
std::uint32_t end_failed_run(Units& units, const RunFailure& failure);
std::uint32_t end_failed_run(Units& units, FailureNumber failure);

// Runs `body`, which returns the run's exit status, and then closes the
// run's files, a refused close being failure 38; a failure on the way ends
// the run at once. The exit status of the run.
template <class Body>
std::uint32_t run_to_its_end(Units& units, Body&& body) {
    try {
        const std::uint32_t status = body();
        close_units_checked(units);
        return status;
    } catch (const RunFailure& failure) {
        return end_failed_run(units, failure);
    } catch (const std::bad_alloc&) {
        // Memory that could not be had, wherever it was asked for.
        return end_failed_run(units, FailureNumber::InsufficientVirtualMemory);
    }
}

// A run that did not end well, in a window that closes with the process:
// asks for RETURN, so that what it said can be read.
void hold_the_window(Platform& system);

}  // namespace velkoran
