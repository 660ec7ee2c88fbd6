// The measurement file: blocks of 9 + wavelength_count lines, found by
// counting lines and columns alone.
#pragma once

#include "layout/layout.h"
#include "store/measurement_set.h"

namespace velkoran {

// The three reads of a block: four lines skipped and the header record;
// two lines skipped, the column-header line and one more skipped; one
// wavelength record. A run reads with them, and so does the check of a
// file: the columns of every field are known from here alone.
inline constexpr LayoutText HEADER_READ = "(////, I4, 2X, A19, 2X, A8, 2X, F10.6, 2X, F11.6, 2X, I4)";
inline constexpr LayoutText COLUMN_HEADER_READ = "(//, A80, /)";
inline constexpr LayoutText WAVELENGTH_READ = "(F8.4, 4X, F8.4, 2X, 2F8.4, I4)";

// Reads measurement_count blocks into the set, echoing each record as soon
// as it has been read.
void read_measurements(MeasurementSet& set);

}  // namespace velkoran
