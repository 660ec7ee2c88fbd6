// The picture of a run: every measurement's m, e, c and in against
// wavelength, as one SVG document.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "store/measurement_set.h"

namespace velkoran {

// Four panels over one wavelength axis, a curve per measurement in the
// colours of the map in file order, named by `labels` (one per measurement,
// as the title row of the tables shows it) in a legend, or for more than
// LEGEND_MEASUREMENTS by a colour bar from the first label to the last. A
// value that the tables show as asterisks is drawn at its value and
// marked. `file_name` names the measurement file in the title. A pure
// function of its arguments: the same run gives the same bytes.
std::string spectra_svg(const MeasurementSet& set, std::span<const std::string> labels,
                        std::string_view file_name);

inline constexpr int LEGEND_MEASUREMENTS = 12;

}  // namespace velkoran
