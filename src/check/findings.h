// What the check of a run's files finds, collected as it is found and then
// written in the order a reader fixes them in: Velkoran.cfg first, then the
// measurement file, each by line and column. Each finding is written in the
// form that editors and CI read,
//
//     NAME:LINE:COLUMN: error: TEXT       what a run would fail on
//     NAME:LINE:COLUMN: warning: TEXT     what a run reads without a word
//                                         but is probably wrong
//
// followed by the line it is about with a marker under its columns, and at
// the end one line sums them all up.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform.h"
#include "units/units.h"

namespace velkoran {

enum class Severity { Error, Warning };

// Columns of a line, from 1: `width` of them from `column`.
struct Place {
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t width = 1;
};

// How findings look on the console.
struct ConsoleStyle {
    bool colour = false;
    std::string_view line_end = "\n";
};

class Findings {
public:
    // Findings are written to the console of the run's units.
    Findings(Units& units, ConsoleStyle style) : units_(units), style_(style) {}
    // As the program's console asks: colour on a terminal only, and never
    // with NO_COLOR set; the system's own line ends.
    static ConsoleStyle console_style(Platform& system);

    // A file the findings name, by the name they show; files are written in
    // the order they are added. Its number for report().
    std::size_t add_file(std::string_view shown);
    [[nodiscard]] const std::string& name(std::size_t file) const { return files_[file]; }

    // `source` is the line the finding is about as the file holds it: none
    // for a line the file lacks, or a file that could not be read.
    using Source = std::optional<std::string_view>;
    void report(Severity severity, std::size_t file, Place place, Source source, std::string text);
    void error(std::size_t file, Place place, Source source, std::string text) {
        report(Severity::Error, file, place, source, std::move(text));
    }
    void warning(std::size_t file, Place place, Source source, std::string text) {
        report(Severity::Warning, file, place, source, std::move(text));
    }

    // The file's errors, not yet written, become warnings: for a file that a
    // run reads to its end, where an error would say that a run fails.
    void errors_become_warnings(std::size_t file);

    // Writes, in order, what was found since the last call.
    void write();
    // The last line: how many of each, and in which files.
    void sum_up() const;
    [[nodiscard]] bool none() const { return errors_ == 0 && warnings_ == 0; }
    // The exit status of the check: 0 when nothing was found, else 1.
    [[nodiscard]] int status() const { return none() ? 0 : 1; }

private:
    struct Finding {
        Severity severity;
        std::size_t file;
        Place place;
        std::optional<std::string> source;
        std::string text;
    };
    Units& units_;
    ConsoleStyle style_;
    std::vector<std::string> files_;
    std::vector<Finding> pending_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

// "1 error", "2 warnings": a count and its noun.
std::string counted(std::size_t count, std::string_view noun);

// Where a file ends before a line it needs: "the file ends before line N",
// or that it is empty.
std::string file_ends_before(std::size_t line);

}  // namespace velkoran
