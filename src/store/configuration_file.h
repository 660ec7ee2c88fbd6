// Velkoran.cfg and the names of a run's files: what the run reads them
// with, and what the check of a run's files and the writing of a new
// configuration read and write them with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "layout/layout.h"

namespace velkoran {

inline constexpr std::string_view CONFIGURATION_FILE_NAME = "Velkoran.cfg";
inline constexpr std::string_view PROTOCOL_FILE_NAME = "prtotocol.dat";

// Lines 1 to 4 of the file, each a name or the prefix, and line 5, the
// three counts.
inline constexpr LayoutText NAME_LINE_READ = "(A80)";
inline constexpr LayoutText COUNTS_READ = "(I2, I3, I2)";
inline constexpr std::size_t NAME_LINES = 4;
inline constexpr std::size_t COUNTS_LINE = NAME_LINES + 1;
// Its three fields, by their elements in the layout.
inline constexpr std::size_t WAVELENGTH_COUNT = 0;
inline constexpr std::size_t MEASUREMENT_COUNT = 1;
inline constexpr std::size_t TITLE_INDEX = 2;

// Only the blank counts: a tab or any other character ends the trim.
std::string_view trim_trailing_blanks(std::string_view text);
// The trimmed prefix and the trimmed name, with nothing put between them.
std::string build_file_name(std::string_view prefix, std::string_view name);

}  // namespace velkoran
