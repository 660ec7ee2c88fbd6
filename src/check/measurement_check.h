// The check of a measurement file: where its blocks really stand, found
// from where its header records stand; every block read there by the run's
// own layouts; and the cause of a shift, or of counts that do not fit the
// file, said once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "check/checked_read.h"
#include "check/findings.h"

namespace velkoran {

// Line 5 of Velkoran.cfg, with counts in range: where a finding on a count
// that does not fit the file stands.
struct CountsLine {
    CheckedFile file;
    std::string_view record;
    std::int32_t wavelengths = 0;   // 1 to MAX_WAVELENGTHS
    std::int32_t measurements = 0;  // 1 to MAX_MEASUREMENTS
    std::int32_t title_index = 0;   // as read, in range or not
};

// `shown` is the name the findings give the file, `given` the text its open
// takes the name from. Nothing is said of a file that cannot be opened:
// the check of the run's opens has said it.
void check_measurement_file(Platform& system, std::string_view shown, std::string_view given,
                            const CountsLine& counts, Findings& findings);

// How many lines a block of that many wavelengths has.
std::size_t block_lines(std::size_t wavelengths);
// Where header records stand in a file that is text: the wavelengths its
// blocks hold and how many blocks it holds; nothing where it has none.
struct FileBlocks {
    std::size_t wavelengths = 0;
    std::size_t blocks = 0;
};
std::optional<FileBlocks> blocks_of(const FileLines& lines);
// The lines of a measurement file that the check keeps: every block a run
// can read, and one more.
std::size_t kept_lines();

}  // namespace velkoran
