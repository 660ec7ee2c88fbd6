#include "check/checked_read.h"

#include <algorithm>

#include "conversions/characters.h"

namespace velkoran {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Why the field holds no number, in words.
std::string why_no_number(const FieldFailure& failure, std::string_view record, bool whole_number) {
    const std::size_t column = failure.column + 1;
    const char c = failure.column < record.size() ? record[failure.column] : ' ';
    switch (failure.fault) {
    case FieldFault::UnexpectedCharacter:
        if (c == '\t') {
            return "a tab cannot stand in a number";
        }
        if (c == '.') {
            return whole_number ? "a whole number has no point" : "a number has one point at most";
        }
        return quoted(std::string_view(&c, 1)) + " in column " + std::to_string(column) +
               " cannot stand in a number";
    case FieldFault::MissingDigits:
        return "the " +
               std::string(c == '.'               ? "point"
                           : c == '+' || c == '-' ? "sign"
                                                  : "exponent") +
               " in column " + std::to_string(column) + " has no digits";
    default:
        return "the number is too large for the field";
    }
}

}  // namespace

std::string no_number(std::string_view field_name, bool whole_number, const FieldFailure& failure,
                      std::string_view record) {
    const FieldColumns& field = failure.field;
    const std::string_view text = record.substr(std::min(field.first, record.size()), field.width);
    return std::string(field_name) + " " + quoted(text) +
           " is no number: " + why_no_number(failure, record, whole_number);
}

void warn_of_columns(const CheckedFile& file, const CheckedRead& read, std::span<const ElementPlace> places,
                     std::span<const std::string_view> field_names, Findings& findings) {
    const std::string_view record = read.record;
    const auto failed = [&](const ElementPlace& place) {
        return place.numeric && (read.failed_items >> place.item & 1U) != 0;
    };
    const auto inside_failed_field = [&](std::size_t column) {
        return std::ranges::any_of(places, [&](const ElementPlace& place) {
            return failed(place) && column >= place.columns.first &&
                   column < place.columns.first + place.columns.width;
        });
    };
    // A comma ends a number where it stands, and every field after it moves.
    std::size_t moved = record.size();
    for (const ElementPlace& place : places) {
        const std::size_t comma = place.columns.first + place.columns.width;
        if (!place.numeric || place.columns.width >= place.width || comma >= record.size()) {
            continue;
        }
        moved = std::min(moved, comma);
        if (comma + 1 < record.size() && is_digit(record[comma + 1])) {
            findings.warning(file.name(), read.line, comma + 1,
                             "a comma ends " + std::string(field_names[place.item]) + " at " +
                                 quoted(record.substr(place.columns.first, place.columns.width)) +
                                 ", and the fields after it move: is it a decimal comma?");
        }
    }
    // A tab is one column to velkoran, and many to an editor.
    for (std::size_t column = record.find('\t'); column != std::string_view::npos;
         column = record.find('\t', column + 1)) {
        if (!inside_failed_field(column)) {
            findings.warning(
                file.name(), read.line, column + 1,
                "a tab: velkoran counts it as one column, so the fields after it are not where they "
                "look to be");
            break;
        }
    }
    // Characters where no field reads: in the gaps between fields, and after
    // the last one; up to where a comma moved the fields, where none are
    // where they were meant to be.
    const auto warn_of_stray = [&](std::size_t first, std::size_t last, std::string_view where) {
        for (std::size_t column = first; column < std::min(last, moved); ++column) {
            if (!is_blank(record[column])) {
                findings.warning(file.name(), read.line, column + 1,
                                 quoted(record.substr(column, 1)) + " " + std::string(where) +
                                     ", where no field reads: does a field stand a column off?");
                return;
            }
        }
    };
    for (const ElementPlace& place : places) {
        if (place.gap) {
            warn_of_stray(place.columns.first, place.columns.first + place.columns.width,
                          "between two fields");
        }
    }
    const FieldColumns& last = places.back().columns;
    warn_of_stray(last.first + last.width, record.size(), "after the last field");
}

}  // namespace velkoran
