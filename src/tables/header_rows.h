// The first two rows of both tables: the column labels, and the title row
// that labels each measurement with one header field.
#pragma once

#include "store/measurement_set.h"

namespace velkoran {

void write_column_header_row(const MeasurementSet& set);
void write_title_row(const MeasurementSet& set);

}  // namespace velkoran
