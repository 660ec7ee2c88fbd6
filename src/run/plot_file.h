// spectra.svg, the picture of a run that --plot asks for.
#pragma once

#include <string_view>

#include "store/measurement_set.h"
#include "units/units.h"

namespace velkoran {

inline constexpr std::string_view PLOT_FILE_NAME = "spectra.svg";
// Where the picture is written before it takes the place of spectra.svg.
inline constexpr std::string_view PARTIAL_PLOT_SUFFIX = ".partial";

// Writes the picture of the measurements to spectra.svg behind the prefix,
// as prtotocol.dat is named, whole or not at all: a failure leaves an
// older spectra.svg as it was, and ends the run as a failed write of a
// run's file does (38, with the system's words).
void write_plot_file(Units& units, const MeasurementSet& set);

}  // namespace velkoran
