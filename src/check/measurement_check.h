// The check of a measurement file: every field that a run reads, read by
// the run's own layouts, and what a run reads without a word but is
// probably wrong.
#pragma once

#include <cstdint>
#include <string_view>

#include "check/findings.h"

namespace velkoran {

// Counts that the configuration holds in range.
struct BlockCounts {
    std::int32_t wavelengths = 0;   // 1 to MAX_WAVELENGTHS
    std::int32_t measurements = 0;  // 1 to MAX_MEASUREMENTS
};

// `shown` is the name the findings give the file, `given` the text its open
// takes the name from.
void check_measurement_file(Platform& system, std::string_view shown, std::string_view given,
                            const BlockCounts& counts, Findings& findings);

}  // namespace velkoran
