// `velkoran --check`: Velkoran.cfg and the measurement file it names read
// as a run reads them, every problem found listed, nothing created or
// written.
#pragma once

namespace velkoran {

// Ends the process: status 0 when nothing was found, 1 otherwise.
[[noreturn]] void check_files();

}  // namespace velkoran
