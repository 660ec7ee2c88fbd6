/*
 * Joins a prefix and a name after cutting each one's trailing blanks.
 */
#include "store/file_names.h"

namespace velkoran {

std::string_view trim_trailing_blanks(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    // All blanks or empty: npos, so an empty view.
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string build_file_name(std::string_view prefix, std::string_view name) {
    std::string file_name(trim_trailing_blanks(prefix));
    file_name += trim_trailing_blanks(name);
    return file_name;
}

}  // namespace velkoran
