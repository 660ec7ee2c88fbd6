/*
 * Builds the two-line display of a finding's source line: the line with every byte shown in the
 * cells it takes, then a caret and tildes under the finding's columns. One pass over the bytes
 * both builds the shown text and, through the `note` lambda, counts the cells before the first
 * marked column and the cells the marked columns span. A line longer than MAX_SHOWN_COLUMNS is cut
 * and ends in " ...". The line number stands right-aligned in a gutter of at least five cells.
 */
#include "check/source_line.h"

#include <algorithm>

namespace velkoran {
namespace {

constexpr std::string_view GREEN = "\x1b[1;32m";
constexpr std::string_view PLAIN = "\x1b[0m";
constexpr std::size_t GUTTER = 5;

// The bytes of a UTF-8 character that begins at `at`; 0 where none does.
std::size_t character_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes C0, C1 and F5 to FF begin no valid character, so they get 0 and are shown as
    // \xhh; after 0xE2, for example, two bytes of the form 10xxxxxx must follow.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0U) != 0x80U) {
            return 0;
        }
    }
    return length;
}

std::string escaped(unsigned char byte) {
    constexpr std::string_view DIGITS = "0123456789abcdef";
    return {'\\', 'x', DIGITS[byte >> 4U], DIGITS[byte & 0xFU]};
}

}  // namespace

std::string shown_source(std::string_view source, const Place& place, const ConsoleStyle& style) {
    const bool cut = source.size() > MAX_SHOWN_COLUMNS;
    source = source.substr(0, MAX_SHOWN_COLUMNS);
    std::string text;
    // The cells before each column of the line, and after its last.
    std::size_t cells = 0;
    std::size_t marker_start = std::string_view::npos;
    std::size_t marker_cells = 0;
    // Place columns count from 1 and index bytes. A width of 0 still marks one column: column 3
    // with width 0 gives first 2 and last 3.
    const std::size_t first = place.column - 1;
    const std::size_t last = first + std::max<std::size_t>(place.width, 1);  // one past
    const auto note = [&](std::size_t column, std::size_t shown_cells) {
        if (column == first) {
            marker_start = cells;
        }
        if (column >= first && column < last) {
            marker_cells += shown_cells;
        }
        cells += shown_cells;
    };
    for (std::size_t column = 0; column < source.size();) {
        const auto byte = static_cast<unsigned char>(source[column]);
        if (byte == '\t') {
            text += "\\t";
            note(column++, 2);
        } else if (byte < 0x20 || byte == 0x7F) {
            text += escaped(byte);
            note(column++, 4);
        } else if (byte < 0x80) {
            text += static_cast<char>(byte);
            note(column++, 1);
        } else if (const std::size_t length = character_length(source, column); length > 0) {
            text += source.substr(column, length);
            // A multibyte character takes one cell, counted at its lead byte; its continuation
            // bytes add no cells.
            note(column, 1);
            for (std::size_t i = 1; i < length; ++i) {
                note(column + i, 0);
            }
            column += length;
        } else {
            text += escaped(byte);
            note(column++, 4);
        }
    }
    if (cut) {
        text += " ...";
    }
    // Columns past the end of the line, which a run reads as blanks.
    for (std::size_t column = source.size(); column < last && !cut; ++column) {
        note(column, 1);
    }
    // If the loops never reached the first marked column, the caret goes after the last cell.
    if (marker_start == std::string_view::npos) {
        marker_start = cells;
    }
    const std::string number = std::to_string(place.line);
    const std::string gutter(std::max(GUTTER, number.size()) - number.size(), ' ');
    const std::string blank_gutter(std::max(GUTTER, number.size()), ' ');
    // Built by appending: GCC 12 takes `"^" + std::string(...)` for a copy
    // that overlaps itself, and the Windows build stops at that warning.
    std::string shown = gutter;
    shown += number;
    shown += " | ";
    shown += text;
    shown += style.line_end;
    shown += blank_gutter;
    shown += " | ";
    shown.append(marker_start, ' ');
    if (style.colour) {
        shown += GREEN;
    }
    shown += '^';
    // The caret fills the first marked cell, so a width of 4 gives ^~~~.
    shown.append(std::max<std::size_t>(marker_cells, 1) - 1, '~');
    if (style.colour) {
        shown += PLAIN;
    }
    shown += style.line_end;
    return shown;
}

}  // namespace velkoran
