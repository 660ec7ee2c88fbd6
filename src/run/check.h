// `velkoran --check`: Velkoran.cfg and the measurement file it names read
// as a run reads them, every problem found listed, nothing created or
// written.
#pragma once

#include <cstdint>
#include <span>

#include "run/folder_arguments.h"
#include "units/units.h"

namespace velkoran {

// Status 0 when nothing was found, 1 otherwise.
// The files of the working directory:
std::uint32_t check_files(Units& units);
// The files of each folder, with one summary for all:
std::uint32_t check_folders(Units& units, std::span<const Folder> folders);

}  // namespace velkoran
