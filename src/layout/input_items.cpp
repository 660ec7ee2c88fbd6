/*
 * Turns a numeric field's text into an int32, int64 or double item through the field parsers, and
 * reports any fault with its position.
 */
#include "layout/input_items.h"

#include <limits>

#include "conversions/fields.h"

namespace velkoran::item_taking {
namespace {

template <class Item, class Value>
Conversion take(const Parsed<Value>& parsed, Item& item) {
    // Only a parsed value is stored; on a fault the item keeps what it held.
    if (parsed.ok()) {
        item = static_cast<Item>(parsed.value);
    }
    return {.fault = parsed.fault, .at = parsed.at};
}

template <class Integer>
Conversion convert_integer(std::string_view text, Integer& item) {
    return take(parse_integer(text, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()),
                item);
}

}  // namespace

// Only reals use the decimals; whole numbers ignore them.
Conversion convert(std::string_view text, int /*decimals*/, std::int32_t& item) {
    return convert_integer(text, item);
}

Conversion convert(std::string_view text, int /*decimals*/, std::int64_t& item) {
    return convert_integer(text, item);
}

Conversion convert(std::string_view text, int decimals, double& item) {
    return take(parse_fixed(text, decimals), item);
}

}  // namespace velkoran::item_taking
