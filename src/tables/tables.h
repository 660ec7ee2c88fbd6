// The m/e table and the c/in table: comma-separated, one row per
// wavelength, two columns per measurement.
#pragma once

#include "store/measurement_set.h"

namespace velkoran {

// Both tables, written in lockstep: every m/e record is followed at once by
// its c/in counterpart.
void write_tables(const MeasurementSet& set);

}  // namespace velkoran
