// `velkoran --check`: Velkoran.cfg and the measurement file it names read
// as a run reads them, every problem found listed, nothing created or
// written.
#pragma once

#include <cstdint>

#include "units/units.h"

namespace velkoran {

// Status 0 when nothing was found, 1 otherwise.
std::uint32_t check_files(Units& units);

}  // namespace velkoran
