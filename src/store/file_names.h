// The names of a run's files, as a run builds them from Velkoran.cfg: the
// run's opens, the check of a run's files and the writing of a new
// configuration build them alike.
#pragma once

#include <string>
#include <string_view>

namespace velkoran {

// Only the blank counts: a tab or any other character ends the trim.
std::string_view trim_trailing_blanks(std::string_view text);
// The trimmed prefix and the trimmed name, with nothing put between them.
std::string build_file_name(std::string_view prefix, std::string_view name);

}  // namespace velkoran
