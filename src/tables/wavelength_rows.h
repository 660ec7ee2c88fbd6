// One row of both tables per wavelength: every measurement's pair of values.
#pragma once

#include "store/measurement_set.h"

namespace velkoran {

void write_wavelength_rows(const MeasurementSet& set);

}  // namespace velkoran
