#include "records/input_items.h"

#include <algorithm>
#include <limits>

#include "records/fields.h"

namespace velkoran::item_taking {

NumericField numeric_field(const Cursor& cursor, std::size_t width) {
    const std::string_view record = cursor.record;
    const std::string_view columns = record.substr(std::min(cursor.column, record.size()), width);
    // Searched in place: find() would call the library for a few columns.
    const auto comma = static_cast<std::size_t>(std::ranges::find(columns, ',') - columns.begin());
    if (comma == columns.size()) {
        return {{cursor.column, width}, columns, cursor.column + width};
    }
    return {{cursor.column, comma}, columns.substr(0, comma), cursor.column + comma + 1};
}

template <class Integer>
bool convert_integer(std::string_view text, Integer& item) {
    const auto value =
        parse_integer(text, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
    if (value) {
        item = static_cast<Integer>(*value);
    }
    return value.has_value();
}

bool convert(std::string_view text, int /*decimals*/, std::int32_t& item) {
    return convert_integer(text, item);
}

bool convert(std::string_view text, int /*decimals*/, std::int64_t& item) {
    return convert_integer(text, item);
}

bool convert(std::string_view text, int decimals, double& item) {
    const auto value = parse_fixed(text, decimals);
    if (value) {
        item = *value;
    }
    return value.has_value();
}

}  // namespace velkoran::item_taking
