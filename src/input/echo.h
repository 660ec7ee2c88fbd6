// What the user sees of each measurement while it is read, and the one
// protocol line that each measurement leaves.
#pragma once

#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

// The console header line, then the protocol line's start, left open.
void echo_header(Units& units, const MeasurementSet& set, int k);
// The column-header line on the console, then the end of the protocol line.
void echo_column_header_line(Units& units, const MeasurementSet& set);
void echo_wavelength_record(Units& units, const MeasurementSet& set, int k, int j);

}  // namespace velkoran
