// Taking the items of a layout from records: the part of reading that needs
// no unit, so any bytes can be put through it without a failure ending the
// process. A field that holds no value of its item is handed to the caller,
// who decides: a run ends there, the check of a file notes it and goes on.
// Like writing, the layout is expanded while the program compiles into one
// step per element.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "conversions/characters.h"
#include "conversions/fields.h"
#include "layout/layout.h"

namespace velkoran {

// The columns of a record that one field was taken from: its first column,
// from 0, and how many it took (fewer where a comma ended it early).
struct FieldColumns {
    std::size_t first = 0;
    std::size_t width = 0;
};

// A numeric field that holds no value of its item: its item (from 0), its
// columns, why, and the column the fault lies at (see Parsed), from 0.
struct FieldFailure {
    std::size_t item = 0;
    FieldColumns field;
    FieldFault fault = FieldFault::None;
    std::size_t column = 0;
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

// The item, where the text is a number that it can hold; else why not and
// where in the text, and the item stays as it was.
struct Conversion {
    FieldFault fault = FieldFault::None;
    std::uint16_t at = 0;
};
Conversion convert(std::string_view text, int decimals, std::int32_t& item);
Conversion convert(std::string_view text, int decimals, std::int64_t& item);
Conversion convert(std::string_view text, int decimals, double& item);

// The numeric field at the cursor where it has all its columns and they
// are a plain number (see parse_plain_fixed): the item, and the cursor
// past the field. False for any other, which numeric_field and convert
// take, commas and errors included.
// Always inline, as the conversions it calls: the check of a file takes
// the same fields as a run, and with two callers the compiler would keep one
// copy out of line, at a cost on every field of a run.
template <Element Field, class Item>
[[gnu::always_inline]] inline bool take_plain_number(Cursor& cursor, Item& item) {
    if constexpr (Field.width <= sizeof(std::uint64_t)) {
        // A column never passes the columns of its layout: the sum cannot wrap.
        if (cursor.column + Field.width > cursor.record.size()) {
            return false;
        }
        const char* const columns = cursor.record.data() + cursor.column;
        std::optional<Item> value;
        if constexpr (Field.kind == ElementKind::Real) {
            value = parse_plain_fixed<Field.width>(columns, Field.decimals);
        } else {
            value = parse_plain_integer<Field.width>(columns);
        }
        if (value) {
            item = *value;
            cursor.column += Field.width;
            return true;
        }
    }
    return false;
}

// False where taking stops: at a field that failed, if on_failure says so.
template <LayoutText T, std::size_t I, class Items, class NextRecord, class OnFailure>
bool take_element(Cursor& cursor, const Items& items, NextRecord& next_record, OnFailure& on_failure) {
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
    } else if (!take_plain_number<element>(cursor, std::get<element.item>(items))) {
        const NumericField field = numeric_field(cursor, element.width);
        const Conversion conversion = convert(field.text, element.decimals, std::get<element.item>(items));
        cursor.column = field.next_column;
        if (conversion.fault != FieldFault::None) {
            return on_failure(FieldFailure{.item = element.item,
                                           .field = field.columns,
                                           .fault = conversion.fault,
                                           .column = field.columns.first + conversion.at});
        }
    }
    return true;
}

// Where the record of layout T's fields begins: after its last `/`.
constexpr std::size_t last_record_start(const Layout& layout) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < layout.count; ++i) {
        if (layout.elements[i].kind == ElementKind::RecordBreak) {
            start = i + 1;
        }
    }
    return start;
}

}  // namespace item_taking

// Where each element of layout T's last record stands in `record`, as
// take_items takes them: a comma ends a numeric field early and moves what
// follows. Record breaks and the elements of earlier records have none.
template <LayoutText T>
std::array<FieldColumns, LAYOUT<T>.count> element_columns(std::string_view record) {
    using namespace item_taking;
    constexpr Layout layout = LAYOUT<T>;
    constexpr std::size_t first = last_record_start(layout);
    std::array<FieldColumns, layout.count> columns{};
    Cursor cursor{record, 0};
    // One step per element, unrolled as taking the items is.
    const auto place = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        constexpr Element element = layout.elements[I];
        if constexpr (element.kind == ElementKind::Integer || element.kind == ElementKind::Real) {
            const NumericField field = numeric_field(cursor, element.width);
            columns[I] = field.columns;
            cursor.column = field.next_column;
        } else {
            columns[I] = {.first = cursor.column, .width = element.width};
            cursor.column += element.width;
        }
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (place(std::integral_constant<std::size_t, first + I>{}), ...);
    }
    (std::make_index_sequence<layout.count - first>());
    return columns;
}

// Takes the items of layout T from records: `next_record()` gives the first
// one, and one more at each `/`. A numeric field that holds no value of its
// item goes to `on_failure(const FieldFailure&)`: where that returns true,
// taking goes on with the next field; else it stops, and no record after
// the field's is asked for.
template <LayoutText T, class NextRecord, class OnFailure, class... Items>
void take_items(NextRecord&& next_record, OnFailure&& on_failure, Items&... items) {
    static_assert(LAYOUT_FITS<T, Direction::Input, Items...>);
    using namespace item_taking;
    Cursor cursor{next_record(), 0};
    const std::tuple<Items&...> list(items...);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (take_element<T, I>(cursor, list, next_record, on_failure) && ...);
    }
    (std::make_index_sequence<LAYOUT<T>.count>());
}

}  // namespace velkoran
