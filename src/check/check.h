// The check of one folder's files, Velkoran.cfg and the measurement file
// it names, as a run there reads them: every problem found, nothing
// created or written.
#pragma once

#include <string_view>

#include "check/findings.h"
#include "os/platform.h"

namespace velkoran {

// Files are named by their paths from the working directory (`folder`
// empty: the working directory itself), so that an editor opens them.
void check_folder(Platform& system, Findings& findings, std::string_view folder);

}  // namespace velkoran
