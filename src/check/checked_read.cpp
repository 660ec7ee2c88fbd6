/*
 * Turns one complete read of a layout line into line findings, each at a column. These are errors
 * for fields that held no number, and warnings for cut-off numbers, tabs, numbers running past
 * their columns, stray characters outside fields, and control bytes. settle_into sorts a line's
 * findings by column and keeps those up to the first one that moves fields. It folds the first
 * later error into that one and reports the rest against the file's number and the line.
 * line_findings needs at least one place, since it reads places.back().
 */
#include "check/checked_read.h"

#include <algorithm>

#include "conversions/characters.h"
#include "units/failure.h"

namespace velkoran {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Bytes below 0x20 and DEL; the tab counts here, and the harmful test later excludes it.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Why the field holds no number, in words.
std::string why_no_number(const FieldFailure& failure, std::string_view record, bool whole_number) {
    // failure.column counts from 0, and the text counts from 1.
    const std::size_t column = failure.column + 1;
    // A failure past the end of the record reads as a blank, so a MissingDigits fault there is
    // named "exponent".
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
    // The byte at the failure picks the part: '.' gives point, '+' or '-' gives sign, and anything
    // else gives exponent.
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

std::string columns_text(std::size_t first, std::size_t width) {
    // first counts from 0: first 4 with width 3 gives "columns 5-7"; a width of 0 or 1 gives
    // "column 5".
    return width <= 1 ? "column " + std::to_string(first + 1)
                      : "columns " + std::to_string(first + 1) + "-" + std::to_string(first + width);
}

std::string_view field_text(std::string_view record, const FieldColumns& field) {
    // Clamping first keeps substr from throwing for a field that starts past the record; substr
    // then trims width to what remains.
    return record.substr(std::min(field.first, record.size()), field.width);
}

Place place_of(std::size_t first, std::size_t width) { return {.column = first + 1, .width = width}; }

}  // namespace

bool CheckedRead::failed(std::size_t item) const {
    return std::ranges::any_of(failures, [item](const FieldFailure& f) { return f.item == item; });
}

std::string no_number(std::string_view field_name, bool whole_number, const FieldFailure& failure,
                      std::string_view record) {
    return std::string(field_name) + " " + quoted(field_text(record, failure.field)) +
           " is no number: " + why_no_number(failure, record, whole_number);
}

void add_field_errors(const CheckedRead& read, std::span<const std::string_view> field_names,
                      std::span<const bool> whole_numbers, LineFindings& found) {
    for (const FieldFailure& failure : read.failures) {
        const FieldColumns& field = failure.field;
        // The place spans from the failure to the field's end, at least one column. With a field
        // at first 10, width 5 and a failure at 12: max(15, 13) - 12 = 3, columns 13-15. A failure
        // at 16 gives max(15, 17) - 16 = 1.
        found.add({.severity = Severity::Error,
                   .place = place_of(
                       failure.column,
                       std::max<std::size_t>(field.first + field.width, failure.column + 1) - failure.column),
                   .text = no_number(field_names[failure.item], whole_numbers[failure.item], failure,
                                     read.record)});
    }
}

void line_findings(const CheckedRead& read, std::span<const ElementPlace> places,
                   std::span<const std::string_view> field_names, std::span<const bool> whole_numbers,
                   LineFindings& found) {
    const std::string_view record = read.record;
    add_field_errors(read, field_names, whole_numbers, found);
    // A comma ends a number where it stands, and every field after it moves.
    std::size_t moved = record.size();
    for (const ElementPlace& place : places) {
        const std::size_t comma = place.columns.first + place.columns.width;
        // A numeric field read narrower than its layout width was cut short, and the column right
        // after it is taken as the comma that cut it. The field is skipped unless that column lies
        // inside the record.
        if (!place.numeric || place.columns.width >= place.width || comma >= record.size()) {
            continue;
        }
        moved = std::min(moved, comma);
        // A digit after the cut suggests a decimal comma: "12,5" in a width-4 field reads width 2,
        // and '5' follows the comma.
        const bool digits_follow = comma + 1 < record.size() && is_digit(record[comma + 1]);
        found.add({.place = place_of(comma, 1),
                   .text = "a comma ends " + std::string(field_names[place.item]) + " at " +
                           quoted(field_text(record, place.columns)) + ", and the fields after it move" +
                           (digits_follow ? ": is it a decimal comma?" : ""),
                   .moves_fields = true});
    }
    // A tab is one column to velkoran, and many to an editor.
    if (const std::size_t tab = record.find('\t'); tab != std::string_view::npos) {
        // Only the first tab on the line is reported.
        found.add({.place = place_of(tab, 1),
                   .text = "a tab: velkoran counts it as one column, so the fields after it are not where "
                           "they look to be",
                   .moves_fields = true});
    }
    // A number that runs on past its last column: a blank typed once too
    // often before it has moved it, and every field after it.
    for (const ElementPlace& place : places) {
        const std::size_t end = place.columns.first + place.columns.width;
        // This applies only to a numeric field filled to its full width, ending before moved and
        // not already failed. Its last column must not be blank, and the next byte must be a digit
        // or a point. Since end < moved <= record.size(), record[end] is in range.
        if (!place.numeric || end >= moved || place.columns.width < place.width || read.failed(place.item) ||
            is_blank(record[end - 1]) || !(is_digit(record[end]) || record[end] == '.')) {
            continue;
        }
        // The run-on lasts until the next blank. For a field at columns 0-3 with "12345 ", over
        // becomes 5, and the finding covers columns 1-5, "into column 5".
        std::size_t over = end;
        while (over < record.size() && !is_blank(record[over])) {
            ++over;
        }
        found.add({.place = place_of(place.columns.first, over - place.columns.first),
                   .text = std::string(field_names[place.item]) + " runs on past its " +
                           columns_text(place.columns.first, place.width) + " into " +
                           columns_text(end, over - end) + ", where a run does not read it: a blank typed " +
                           "once too often before it moves it and the fields after it",
                   .moves_fields = true});
        moved = std::min(moved, end);
        // Only the first run-on field is reported; moved now ends at its last column.
        break;
    }
    // Characters where no field reads: in the gaps between fields, and after
    // the last one; up to where the fields moved.
    const auto warn_of_stray = [&](std::size_t first, std::size_t last, std::string_view where) {
        // Each range yields at most one stray character, and the scan stops at moved.
        for (std::size_t column = first; column < std::min(last, moved); ++column) {
            if (!is_blank(record[column])) {
                found.add({.place = place_of(column, 1),
                           .text = quoted(record.substr(column, 1)) + " " + std::string(where) +
                                   ", where no field reads: does a field stand a column off?"});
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
    // After the last element, everything up to the record's end is outside any field.
    const FieldColumns& last = places.back().columns;
    warn_of_stray(last.first + last.width, record.size(), "after the last field");
    // Bytes that a run takes as they are, and that do harm there.
    const auto harmful = [](char c) { return is_control(c) && c != '\t'; };
    // When the record holds no harmful byte, the loop runs over an empty span and no field is
    // scanned.
    for (const ElementPlace& place : std::ranges::any_of(record, harmful) ? places : places.first(0)) {
        const std::string_view text = field_text(record, place.columns);
        const auto control = std::ranges::find_if(text, harmful);
        if (control == text.end()) {
            continue;
        }
        const std::size_t column = place.columns.first + static_cast<std::size_t>(control - text.begin());
        if (place.text) {
            found.add({.place = place_of(column, 1),
                       .text = "a control byte " + quoted(std::string_view(&*control, 1)) + " in " +
                               std::string(field_names[place.item]) +
                               ": a run writes it to the console, the protocol and the tables as it is"});
        } else if (place.numeric && !read.failed(place.item)) {
            // A numeric field that already failed has its own error, so a control byte in it is
            // not reported again.
            found.add({.place = place_of(column, 1),
                       .text = "a control byte " + quoted(std::string_view(&*control, 1)) + " in " +
                               std::string(field_names[place.item]) +
                               ", which a run reads as a blank: is the number where it looks to be?"});
        }
    }
}

void LineFindings::settle_into(Findings& findings, const CheckedFile& file, std::size_t line,
                               std::string_view record) {
    // By column, and where one moves the fields, it first: it says why.
    std::ranges::stable_sort(findings_, [](const LineFinding& a, const LineFinding& b) {
        // Findings are ordered by column; at equal columns, one that moves fields sorts first.
        // stable_sort keeps the order of addition otherwise.
        return a.place.column < b.place.column ||
               (a.place.column == b.place.column && a.moves_fields && !b.moves_fields);
    });
    const auto mover = std::ranges::find_if(findings_, &LineFinding::moves_fields);
    if (mover != findings_.end()) {
        // What the move caused: a run's failure becomes the cause's.
        const auto caused = std::ranges::find_if(std::next(mover), findings_.end(), [](const LineFinding& f) {
            return f.severity == Severity::Error;
        });
        // Only a mover that is not already an error is escalated, taking the first later error's
        // text. A tab warning at column 8 followed by a no-number error at column 12 becomes one
        // error ending in that text.
        if (caused != findings_.end() && mover->severity != Severity::Error) {
            mover->severity = Severity::Error;
            mover->text += "; a run fails on it: " + caused->text;
        }
        // Everything after the mover is dropped, whether or not it was escalated.
        findings_.erase(std::next(mover), findings_.end());
    }
    for (LineFinding& finding : findings_) {
        // The line number is filled in only here, since place_of leaves it unset.
        finding.place.line = line;
        findings.report(finding.severity, file.number, finding.place, record, std::move(finding.text));
    }
    // Clearing lets the same object collect the next line's findings.
    findings_.clear();
}

}  // namespace velkoran
