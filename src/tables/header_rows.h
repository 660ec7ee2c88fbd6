// The first two rows of both tables: the column labels, and the title row
// that labels each measurement with one header field.
#pragma once

#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

void write_column_header_row(Units& units, const MeasurementSet& set);
void write_title_row(Units& units, const MeasurementSet& set);

}  // namespace velkoran
