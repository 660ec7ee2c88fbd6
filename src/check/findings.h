// What the check of a run's files finds: each finding one line on the
// console, written as it is found, in the form that editors and CI read,
//
//     NAME:LINE:COLUMN: error: TEXT       what a run would fail on
//     NAME:LINE:COLUMN: warning: TEXT     what a run reads without a word
//                                         but is probably wrong
//
// and at the end one line that sums them up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "units/units.h"

namespace velkoran {

enum class Severity { Error, Warning };

class Findings {
public:
    // Each finding is written to the units' console as it is found.
    explicit Findings(Units& units) : units_(units) {}

    // `line` and `column` count from 1.
    void report(Severity severity, std::string_view file, std::size_t line, std::size_t column,
                std::string_view text);
    void error(std::string_view file, std::size_t line, std::size_t column, std::string_view text) {
        report(Severity::Error, file, line, column, text);
    }
    void warning(std::string_view file, std::size_t line, std::size_t column, std::string_view text) {
        report(Severity::Warning, file, line, column, text);
    }

    [[nodiscard]] bool none() const { return errors_ == 0 && warnings_ == 0; }
    // The last line: how many of each, and in which files.
    void sum_up(std::string_view files) const;

private:
    Units& units_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

// "1 error", "2 warnings": a count and its noun.
std::string counted(std::size_t count, std::string_view noun);

// Where a file ends before a line it needs: "the file ends before line N",
// or that it is empty.
std::string file_ends_before(std::size_t line);

}  // namespace velkoran
