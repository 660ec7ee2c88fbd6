// Building the records of a layout from items: the part of writing that
// needs no unit. The layout is expanded while the program compiles into one
// step per element at a known column (a literal is a copy of known length,
// a field a direct call), so a layout costs what hand-written code costs.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "conversions/fields.h"
#include "layout/layout.h"

namespace velkoran {

inline constexpr std::string_view LINE_END = "\r\n";

namespace record_writing {

// A record's columns and its line end.
using RecordBuffer = std::array<char, RECORD_CAPACITY + LINE_END.size()>;

// Each field's columns as a span of its width: the conversion is expanded
// with every column known.
template <Element Field>
std::span<char, Field.width> columns_of(char* at) {
    return std::span<char, Field.width>(at, Field.width);
}
template <Element Field, class Integer>
void put_field(Integer value, char* at) {
    render_integer(value, columns_of<Field>(at));
}
template <Element Field>
void put_field(double value, char* at) {
    render_fixed<Field.decimals>(value, columns_of<Field>(at));
}
template <Element Field, std::size_t L>
void put_field(const Text<L>& value, char* at) {
    render_text(view_of(value), columns_of<Field>(at));
}

// The line end after `columns` columns, and the record handed on.
template <class Emit>
void end_record(RecordBuffer& buffer, std::size_t columns, bool with_line_end, Emit& emit) {
    if (with_line_end) {
        std::memcpy(buffer.data() + columns, LINE_END.data(), LINE_END.size());
        columns += LINE_END.size();
    }
    emit(std::string_view(buffer.data(), columns));
}

template <LayoutText T, std::size_t I, class Items, class Emit>
void put_element(RecordBuffer& buffer, const Items& items, Emit& emit) {
    constexpr Element element = LAYOUT<T>.elements[I];
    char* const at = buffer.data() + element.column;
    if constexpr (element.kind == ElementKind::Literal) {
        std::memcpy(at, T.chars + element.literal, element.width);
    } else if constexpr (element.kind == ElementKind::Blanks) {
        std::memset(at, ' ', element.width);
    } else if constexpr (element.kind == ElementKind::RecordBreak) {
        end_record(buffer, element.column, true, emit);
    } else {
        put_field<element>(std::get<element.item>(items), at);
    }
}

}  // namespace record_writing

// Builds the records of layout T from the items in `buffer` and hands each
// finished record, line end included, to `emit(std::string_view)`: one at
// each `/` and one at the end, which has no line end when the layout closes
// with `$`. Every column is written before the record is handed on.
template <LayoutText T, class Emit, class... Items>
void build_records_in(record_writing::RecordBuffer& buffer, Emit&& emit, const Items&... items) {
    static_assert(LAYOUT_FITS<T, Direction::Output, Items...>);
    using namespace record_writing;
    constexpr Layout layout = LAYOUT<T>;
    const std::tuple<const Items&...> list(items...);
    [&]<std::size_t... I>(std::index_sequence<I...>) { (put_element<T, I>(buffer, list, emit), ...); }
    (std::make_index_sequence<layout.count>());
    end_record(buffer, layout.last_record_columns, !layout.keeps_line_open, emit);
}

// The same, in a buffer of its own.
template <LayoutText T, class Emit, class... Items>
void build_records(Emit&& emit, const Items&... items) {
    record_writing::RecordBuffer buffer;
    build_records_in<T>(buffer, emit, items...);
}

}  // namespace velkoran
