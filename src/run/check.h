// `velkoran --check`: Velkoran.cfg and the measurement file it names read
// as a run reads them, every problem found listed, nothing created or
// written.
#pragma once

#include <span>

#include "run/folder_arguments.h"

namespace velkoran {

// Each ends the process: status 0 when nothing was found, 1 otherwise.
// The files of the working directory:
[[noreturn]] void check_files();
// The files of each folder, with one summary for all:
[[noreturn]] void check_folders(std::span<const Folder> folders);

}  // namespace velkoran
