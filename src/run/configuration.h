#pragma once

#include <string_view>

#include "store/measurement_set.h"

namespace velkoran {

// Connects the configuration file of that name to its unit, as a run and
// the check of a file read it: a UTF-8 byte order mark at its start, which
// editors on Windows write, is no part of line 1.
void open_configuration(std::string_view name);

// Reads the five lines of the configuration file into the set and returns
// when the three counts are in range; otherwise the run ends with a message.
void read_configuration(MeasurementSet& set);

}  // namespace velkoran
