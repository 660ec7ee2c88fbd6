// `velkoran --init FILE`: a new Velkoran.cfg for a measurement file, its
// counts found from where the file's header records stand, then checked.
#pragma once

#include <cstdint>
#include <string_view>

#include "units/units.h"

namespace velkoran {

// The exit status of --init when Velkoran.cfg exists already: it is kept.
inline constexpr int CONFIGURATION_KEPT = 2;
// Of --init for a file it cannot write a configuration for.
inline constexpr int NOTHING_TO_INIT = 1;

// Writes Velkoran.cfg in the working directory for the measurement file
// (named as given: relative to the working directory, or absolute), with
// the tables beside it and the title kind asked for; shows it and checks
// it. Creates nothing where it says why not. The exit status: the check's,
// or one of the two above.
int write_configuration(Units& units, std::string_view measurement_file, std::int32_t title_kind);

}  // namespace velkoran
