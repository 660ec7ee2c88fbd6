// Taking the items of a layout from records: the part of reading that needs
// no unit, so any bytes can be put through it without a failure ending the
// process. Like writing, the layout is expanded while the program compiles
// into one step per element.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "records/characters.h"
#include "records/fields.h"
#include "records/layout.h"

namespace velkoran {

// The columns of a record that one field was taken from: its first column,
// from 0, and how many it took (fewer where a comma ended it early).
struct FieldColumns {
    std::size_t first = 0;
    std::size_t width = 0;
};

struct TakeResult {
    bool converted = true;
    FieldColumns failed_field;  // where converted is false: the field that did not convert
};

namespace item_taking {

struct Cursor {
    std::string_view record;
    std::size_t column = 0;
};

struct NumericField {
    FieldColumns columns;
    std::string_view text;    // what the record holds of those columns
    std::size_t next_column;  // past a comma that ended the field
};

// Where the first comma stands among `count` columns, or `count`. Eight
// columns are looked at together: most fields are eight or more wide.
inline std::size_t first_comma(const char* columns, std::size_t count) {
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t)) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, columns + i, sizeof eight);
        if (bytes_equal_to(eight, ',') != 0) {
            break;
        }
    }
    for (; i < count; ++i) {
        if (columns[i] == ',') {
            return i;
        }
    }
    return count;
}

// A numeric field from the cursor on: `width` columns, or those before a
// comma among them. Inline, as it is a few columns of a known width.
inline NumericField numeric_field(const Cursor& cursor, std::size_t width) {
    const std::string_view record = cursor.record;
    const std::size_t first = std::min(cursor.column, record.size());
    const std::size_t present = std::min(width, record.size() - first);
    const char* const columns = record.data() + first;
    if (const std::size_t comma = first_comma(columns, present); comma < present) {
        return {{cursor.column, comma}, {columns, comma}, cursor.column + comma + 1};
    }
    return {{cursor.column, width}, {columns, present}, cursor.column + width};
}

// False where the text is not a number that the item can hold.
bool convert(std::string_view text, int decimals, std::int32_t& item);
bool convert(std::string_view text, int decimals, std::int64_t& item);
bool convert(std::string_view text, int decimals, double& item);

template <LayoutText T, std::size_t I, class Items, class NextRecord>
bool take_element(Cursor& cursor, const Items& items, NextRecord& next_record, TakeResult& result) {
    constexpr Element element = LAYOUT<T>.elements[I];
    if constexpr (element.kind == ElementKind::RecordBreak) {
        cursor = {next_record(), 0};
    } else if constexpr (element.kind == ElementKind::Blanks) {
        cursor.column += element.width;
    } else if constexpr (element.kind == ElementKind::Text) {
        const std::string_view record = cursor.record;
        take_text(record.substr(std::min(cursor.column, record.size()), element.width), element.width,
                  std::get<element.item>(items));
        cursor.column += element.width;
    } else {
        const NumericField field = numeric_field(cursor, element.width);
        if (!convert(field.text, element.decimals, std::get<element.item>(items))) {
            result = {.converted = false, .failed_field = field.columns};
            return false;
        }
        cursor.column = field.next_column;
    }
    return true;
}

}  // namespace item_taking

// Takes the items of layout T from records: `next_record()` gives the first
// one, and one more at each `/`. Stops at the first field that does not
// convert; no record after it is asked for.
template <LayoutText T, class NextRecord, class... Items>
TakeResult take_items(NextRecord&& next_record, Items&... items) {
    static_assert(LAYOUT_FITS<T, Direction::Input, Items...>);
    using namespace item_taking;
    TakeResult result;
    Cursor cursor{next_record(), 0};
    const std::tuple<Items&...> list(items...);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (take_element<T, I>(cursor, list, next_record, result) && ...);
    }
    (std::make_index_sequence<LAYOUT<T>.count>());
    return result;
}

}  // namespace velkoran
