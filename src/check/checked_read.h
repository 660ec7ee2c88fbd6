// One read of a layout from a checked file, as a run reads it: the same
// layout, the same fields and conversions. Every field that holds no number
// is an error, and taking goes on with the next field. The record of a
// read's fields can then be looked at for what a run reads without a word.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "check/checked_file.h"
#include "check/findings.h"
#include "layout/input_items.h"
#include "units/failure.h"

namespace velkoran {

// How a read went: whether the file held every record it needs (else
// `missing_line` is the first it lacks), which items' fields held no number,
// and where the record of the fields stands.
struct CheckedRead {
    bool complete = true;
    std::size_t missing_line = 0;
    std::uint32_t failed_items = 0;  // a bit per item
    std::string_view record;         // valid until the file's next read
    std::size_t line = 0;

    [[nodiscard]] bool fields_hold_numbers() const { return failed_items == 0; }
};

// The error for a field that holds no number: which, what it holds, why.
std::string no_number(std::string_view field_name, bool whole_number, const FieldFailure& failure,
                      std::string_view record);

// Whether the field of an item of layout T is an integer field.
template <LayoutText T>
constexpr bool is_whole_number(std::size_t item) {
    return LAYOUT<T>.elements[element_of_item(LAYOUT<T>, item)].kind == ElementKind::Integer;
}

// Warnings of a record whose fields are where `columns` says (see
// element_columns): a tab; a character in a column that no field reads; a
// comma that ends a numeric field before digits, as a decimal comma would.
// Fields that held no number are errors already and get no warning.
struct ElementPlace {
    FieldColumns columns;
    bool numeric = false;
    bool gap = false;       // columns that no field reads
    std::size_t width = 0;  // of the element in its layout
    std::size_t item = 0;   // of a numeric field
};
void warn_of_columns(const CheckedFile& file, const CheckedRead& read, std::span<const ElementPlace> places,
                     std::span<const std::string_view> field_names, Findings& findings);

// The places of the elements of layout T's last record, where
// element_columns found them.
template <LayoutText T>
std::array<ElementPlace, LAYOUT<T>.count - item_taking::last_record_start(LAYOUT<T>)> places_of(
    const std::array<FieldColumns, LAYOUT<T>.count>& columns) {
    constexpr Layout layout = LAYOUT<T>;
    constexpr std::size_t first = item_taking::last_record_start(layout);
    std::array<ElementPlace, layout.count - first> places{};
    for (std::size_t i = first; i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        places[i - first] = {
            .columns = columns[i],
            .numeric = element.kind == ElementKind::Integer || element.kind == ElementKind::Real,
            .gap = element.kind == ElementKind::Blanks,
            .width = element.width,
            .item = element.item};
    }
    return places;
}

// Reads layout T into the items from the file, every field that holds no
// number an error named by `field_names` (by item). Where the file ends
// first, nothing is found here: the caller knows what the missing line
// means.
template <LayoutText T, class... Items>
CheckedRead checked_read(CheckedFile& file, std::span<const std::string_view> field_names, Findings& findings,
                         Items&... items) {
    static_assert(sizeof...(Items) <= 32, "a bit per item");
    CheckedRead read;
    take_items<T>(
        [&] {
            const auto record = file.next();
            if (!record) {
                if (read.complete) {
                    read.missing_line = file.line() + 1;
                }
                read.complete = false;
                return std::string_view();
            }
            read.record = *record;
            read.line = file.line();
            return *record;
        },
        [&](const FieldFailure& failure) {
            if (read.complete) {
                read.failed_items |= std::uint32_t{1} << failure.item;
                findings.error(file.name(), read.line, failure.column + 1,
                               no_number(field_names[failure.item], is_whole_number<T>(failure.item), failure,
                                         read.record));
            }
            return true;
        },
        items...);
    return read;
}

// The warnings of the record of a complete read of layout T, whose
// elements stand where element_columns found them.
template <LayoutText T>
void warn_of_columns(const CheckedFile& file, const CheckedRead& read,
                     const std::array<FieldColumns, LAYOUT<T>.count>& columns,
                     std::span<const std::string_view> field_names, Findings& findings) {
    const auto places = places_of<T>(columns);
    warn_of_columns(file, read, places, field_names, findings);
}

}  // namespace velkoran
