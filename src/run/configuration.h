#pragma once

#include <string_view>

#include "layout/layout.h"
#include "store/measurement_set.h"

namespace velkoran {

inline constexpr std::string_view CONFIGURATION_FILE_NAME = "Velkoran.cfg";

// Lines 1 to 4 of the file, each a name or the prefix, and line 5, the
// three counts. A run reads with them, and so does the check of a file.
inline constexpr LayoutText NAME_LINE_READ = "(A80)";
inline constexpr LayoutText COUNTS_READ = "(I2, I3, I2)";
// Its three fields, by their elements in the layout.
inline constexpr std::size_t WAVELENGTH_COUNT = 0;
inline constexpr std::size_t MEASUREMENT_COUNT = 1;
inline constexpr std::size_t TITLE_INDEX = 2;

// Connects the configuration file of that name to its unit, as a run and
// the check of a file read it: a UTF-8 byte order mark at its start, which
// editors on Windows write, is no part of line 1.
void open_configuration(std::string_view name);

// Reads the five lines of the configuration file into the set and returns
// when the three counts are in range; otherwise the run ends with a message.
void read_configuration(MeasurementSet& set);

}  // namespace velkoran
