// One row of both tables per wavelength: every measurement's pair of values.
#pragma once

#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

void write_wavelength_rows(Units& units, const MeasurementSet& set);

}  // namespace velkoran
