// `velkoran --check`: Velkoran.cfg of a folder and the measurement file it
// names read as a run reads them, every open a run would make weighed as it
// would be, every problem found listed; nothing created or written.
#pragma once

#include <string>
#include <string_view>

#include "check/findings.h"
#include "os/platform.h"

namespace velkoran {

// Checks the files of `folder` ("" for the working directory) and writes
// what it found, Velkoran.cfg first. Names are opened relative to the
// folder (an absolute one as it is) and shown by their path from the
// working directory. Findings::sum_up writes the line for all folders, and
// Findings::status gives the exit status.
void check_folder(Platform& system, Findings& findings, std::string_view folder);

// A name of a file of the folder, as the working directory sees it.
std::string in_folder(std::string_view folder, std::string_view name);

}  // namespace velkoran
