// The opens a run makes, weighed as the run would weigh them, without
// opening or creating anything: each that would end the run is an error
// that names the failure it would end with.
#pragma once

#include <string_view>

#include "check/checked_read.h"
#include "check/findings.h"
#include "store/measurement_set.h"

namespace velkoran {

// `folder` is where the run would start (see check_folder).
void check_opens(Platform& system, const CheckedFile& configuration, const Configuration& names,
                 std::string_view folder, Findings& findings);

}  // namespace velkoran
