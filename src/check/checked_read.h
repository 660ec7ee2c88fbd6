// One read of a layout from a checked file, as a run reads it: the same
// layout, the same fields and conversions, taking lines from a line on.
// Every field that holds no number is noted, and taking goes on with the
// next field. What the record of the read's fields holds is then weighed
// line by line: the cause of a line's trouble found once, at its column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/file_lines.h"
#include "check/findings.h"
#include "layout/input_items.h"

namespace velkoran {

// A checked file: its lines and its number among the findings' files.
struct CheckedFile {
    const FileLines& lines;
    std::size_t number;
};

// How a read went: whether the file held every line it needs (else
// `missing_line` is the first it lacks), which fields held no number, and
// the line of its fields.
struct CheckedRead {
    bool complete = true;
    std::size_t missing_line = 0;
    std::vector<FieldFailure> failures;
    std::string_view record;
    std::size_t line = 0;

    [[nodiscard]] bool fields_hold_numbers() const { return failures.empty(); }
    [[nodiscard]] bool failed(std::size_t item) const;
};

// What one line gives to say, each at its columns, and whether it moves the
// fields after it (a comma that ends a number early, a tab, a field that
// stands off its columns): the cause of all that follows on the line.
struct LineFinding {
    Severity severity = Severity::Warning;
    Place place;
    std::string text;
    bool moves_fields = false;
};

// The findings of one line, settled before they are reported: after the
// first that moves the fields, nothing on the line is said again that
// follows only from the move; that one is an error if a run fails on any
// of what it caused.
class LineFindings {
public:
    void add(LineFinding finding) { findings_.push_back(std::move(finding)); }
    void settle_into(Findings& findings, const CheckedFile& file, std::size_t line, std::string_view record);
    [[nodiscard]] bool empty() const { return findings_.empty(); }

private:
    std::vector<LineFinding> findings_;
};

// The error for a field that holds no number: which, what it holds, why.
std::string no_number(std::string_view field_name, bool whole_number, const FieldFailure& failure,
                      std::string_view record);

// Whether the field of an item of layout T is an integer field.
template <LayoutText T>
constexpr bool is_whole_number(std::size_t item) {
    return LAYOUT<T>.elements[element_of_item(LAYOUT<T>, item)].kind == ElementKind::Integer;
}

// Where an element of a record's layout stands (see element_columns).
struct ElementPlace {
    FieldColumns columns;
    bool numeric = false;
    bool text = false;
    bool gap = false;       // columns that no field reads
    std::size_t width = 0;  // of the element in its layout
    std::size_t item = 0;   // of a field
};

// An error for each field of the read that holds no number.
void add_field_errors(const CheckedRead& read, std::span<const std::string_view> field_names,
                      std::span<const bool> whole_numbers, LineFindings& found);

// The line's findings of a complete read: a field that holds no number; a
// tab; a character in a column that no field reads; a comma that ends a
// numeric field before digits, as a decimal comma would; a numeric field
// that runs on past its last column, as one moved by a blank typed once too
// often does; control bytes in a text field; a CR, VT or FF before a number.
void line_findings(const CheckedRead& read, std::span<const ElementPlace> places,
                   std::span<const std::string_view> field_names, std::span<const bool> whole_numbers,
                   LineFindings& found);

// The places of the elements of layout T's last record, where
// element_columns finds them.
template <LayoutText T>
std::array<ElementPlace, LAYOUT<T>.count - item_taking::last_record_start(LAYOUT<T>)> places_of(
    std::string_view record) {
    constexpr Layout layout = LAYOUT<T>;
    constexpr std::size_t first = item_taking::last_record_start(layout);
    const auto columns = element_columns<T>(record);
    std::array<ElementPlace, layout.count - first> places{};
    for (std::size_t i = first; i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        places[i - first] = {
            .columns = columns[i],
            .numeric = element.kind == ElementKind::Integer || element.kind == ElementKind::Real,
            .text = element.kind == ElementKind::Text,
            .gap = element.kind == ElementKind::Blanks,
            .width = element.width,
            .item = element.item};
    }
    return places;
}

template <LayoutText T>
constexpr std::array<bool, LAYOUT<T>.data_fields> WHOLE_NUMBERS = [] {
    std::array<bool, LAYOUT<T>.data_fields> whole{};
    for (std::size_t item = 0; item < whole.size(); ++item) {
        whole[item] = is_whole_number<T>(item);
    }
    return whole;
}();

// Reads layout T into the items from the file's lines from `first_line` on;
// lines before line 1, which a read skips, are blank. Where the file ends
// first, nothing more is said: the caller knows what the missing line means.
template <LayoutText T, class... Items>
CheckedRead checked_read(const FileLines& lines, std::ptrdiff_t first_line, Items&... items) {
    CheckedRead read;
    std::ptrdiff_t next = first_line;
    take_items<T>(
        [&] {
            if (next < 1) {
                ++next;
                return std::string_view();
            }
            const auto at = static_cast<std::size_t>(next);
            const auto record = at <= lines.count() ? lines.line(at) : std::nullopt;
            if (!record) {
                if (read.complete) {
                    read.missing_line = at;
                }
                read.complete = false;
                return std::string_view();
            }
            read.record = *record;
            read.line = at;
            ++next;
            return *record;
        },
        [&](const FieldFailure& failure) {
            if (read.complete) {
                read.failures.push_back(failure);
            }
            return true;
        },
        items...);
    return read;
}

// The findings of a complete read of layout T, settled and reported.
template <LayoutText T>
void report_line(const CheckedRead& read, const CheckedFile& file,
                 std::span<const std::string_view> field_names, Findings& findings, LineFindings found = {}) {
    const auto places = places_of<T>(read.record);
    line_findings(read, places, field_names, WHOLE_NUMBERS<T>, found);
    found.settle_into(findings, file, read.line, read.record);
}

}  // namespace velkoran
