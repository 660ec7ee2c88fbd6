// The four files of a run, named from the configuration and opened in turn.
#pragma once

#include <string>
#include <string_view>

#include "store/file_names.h"
#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

void open_file_set(Units& units, const MeasurementSet& set);

}  // namespace velkoran
