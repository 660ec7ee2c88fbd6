/*
 * Converts the text of one numeric field into an int32, int64 or double item, for the layout steps
 * that take items from records. On failure the item keeps its old value and false is returned.
 */
#include "records/input_items.h"

#include <limits>

#include "records/fields.h"

namespace velkoran::item_taking {
namespace {

template <class Integer>
bool convert_integer(std::string_view text, Integer& item) {
    // Passing the item type's limits makes a value it cannot hold fail instead of narrowing, so
    // 3000000000 fails for an int32.
    const auto value =
        parse_integer(text, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max());
    if (value) {
        item = static_cast<Integer>(*value);
    }
    return value.has_value();
}

}  // namespace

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
