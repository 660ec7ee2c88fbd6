#pragma once

#include <string_view>

#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

// Connects the configuration file of that name to its unit, as a run and
// the check of a file read it: a UTF-8 byte order mark at its start, which
// editors on Windows write, is no part of line 1.
void open_configuration(Units& units, std::string_view name);

// Reads the five lines of the configuration file into the set; false, with
// the message of the first count out of range written, where one is.
bool read_configuration(Units& units, MeasurementSet& set);

}  // namespace velkoran
