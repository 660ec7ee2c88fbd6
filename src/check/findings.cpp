/*
 * Collects findings as they are reported and counts errors and warnings at once, but writes them
 * only when write() is called. write() sorts them by file number, line and column, and writes each
 * as a NAME:LINE:COLUMN line with its severity, followed by the source line through shown_source.
 * errors_become_warnings reaches only findings not yet written, so for a given file it must come
 * before write(). sum_up then adds the totals and the names of the files.
 */
#include "check/findings.h"

#include <algorithm>
#include <tuple>

#include "check/source_line.h"
#include "os/platform.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

constexpr std::string_view BOLD = "\x1b[1m";
constexpr std::string_view RED = "\x1b[1;31m";
constexpr std::string_view MAGENTA = "\x1b[1;35m";
constexpr std::string_view PLAIN = "\x1b[0m";

// The system's words for "and": a list of names as a sentence has them.
std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Two names give "a and b" and three give "a, b and c"; an empty list gives an empty
            // string.
            list += i + 1 == names.size() ? " and " : ", ";
        }
        list += shown_name(names[i]);
    }
    return list;
}

}  // namespace

ConsoleStyle Findings::console_style(Platform& system) {
    // Only the presence of NO_COLOR is asked, so any value turns colour off.
    return {.colour = system.standard_output_is_terminal() && !system.environment_has("NO_COLOR"),
            .line_end = NATIVE_LINE_END};
}

std::size_t Findings::add_file(std::string_view shown) {
    // A file's number is its index in files_, and the sort by that number writes files in the
    // order they were added.
    files_.emplace_back(shown);
    return files_.size() - 1;
}

void Findings::report(Severity severity, std::size_t file, Place place, Source source, std::string text) {
    // Counting at report time means none() and status() also cover findings not yet written.
    ++(severity == Severity::Error ? errors_ : warnings_);
    std::optional<std::string> kept;
    if (source) {
        // A line past the shown columns is shown cut: its end is never needed.
        kept = std::string(source->substr(0, MAX_SHOWN_COLUMNS + 1));
    }
    pending_.push_back({severity, file, place, std::move(kept), std::move(text)});
}

void Findings::errors_become_warnings(std::size_t file) {
    for (Finding& finding : pending_) {
        if (finding.file == file && finding.severity == Severity::Error) {
            finding.severity = Severity::Warning;
            --errors_;
            ++warnings_;
        }
    }
}

void Findings::write() {
    // The sort is stable, so findings at the same place keep the order they were reported in.
    std::ranges::stable_sort(pending_, [](const Finding& a, const Finding& b) {
        return std::tie(a.file, a.place.line, a.place.column) <
               std::tie(b.file, b.place.line, b.place.column);
    });
    const auto coloured = [this](std::string_view colour, std::string_view text) {
        return style_.colour ? std::string(colour) + std::string(text) + std::string(PLAIN)
                             : std::string(text);
    };
    for (const Finding& finding : pending_) {
        const Place& place = finding.place;
        std::string lines =
            coloured(BOLD, shown_name(files_[finding.file]) + ':' + std::to_string(place.line) + ':' +
                               std::to_string(place.column) + ":");
        lines += ' ';
        lines +=
            finding.severity == Severity::Error ? coloured(RED, "error:") : coloured(MAGENTA, "warning:");
        lines += ' ';
        lines += finding.text;
        lines += style_.line_end;
        if (finding.source) {
            lines += shown_source(*finding.source, place, style_);
        }
        write_record(units_, CONSOLE_OUTPUT_UNIT, lines);
    }
    // Emptying the list means a later write() shows only what was reported after this one.
    pending_.clear();
}

void Findings::sum_up() const {
    // For 1 error and 2 warnings in two files, this writes "velkoran --check: 1 error and 2
    // warnings in A and B".
    write_record(units_, CONSOLE_OUTPUT_UNIT,
                 "velkoran --check: " + counted(errors_, "error") + " and " + counted(warnings_, "warning") +
                     " in " + listed(files_) + std::string(style_.line_end));
}

std::string file_ends_before(std::size_t line) {
    return line == 1 ? "the file is empty" : "the file ends before line " + std::to_string(line);
}

std::string counted(std::size_t count, std::string_view noun) {
    // A count of 0 gives "0 errors", and a count of 1 gives "1 error".
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace velkoran
