// velkoran --check on files in memory, each with problems planted in a
// clean run's files: every problem found on its line and column, with its
// severity; nothing created or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_program.h"
#include "support/in_memory_platform.h"
#include "support/measurement_files.h"

namespace velkoran {
namespace {

using test_support::Outcome;
using test_support::run_in_memory;

// A finding as the check writes it: NAME:LINE:COLUMN: SEVERITY: TEXT.
struct Finding {
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string severity;

    friend bool operator==(const Finding&, const Finding&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Finding& f) {
        return out << f.file << ':' << f.line << ':' << f.column << ": " << f.severity;
    }
};

struct Checked {
    Outcome outcome;
    std::vector<Finding> findings;
    std::vector<std::string> texts;
    std::vector<std::string> shown;  // each finding's line and marker
    std::string summary;
};

constexpr std::size_t WAVELENGTHS = 2;

// Two blocks of two wavelengths, as test_support writes them, by lines
// without their line ends. Block 1 is lines 1 to 11: its header record is
// line 5, its wavelength records lines 10 and 11; block 2, lines 12 to 22.
std::vector<std::string> clean_lines() {
    std::vector<std::string> lines;
    const std::string file = test_support::measurement_file(WAVELENGTHS, 2);
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t end = file.find('\n', start);
        lines.push_back(file.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) {
        file += line + "\r\n";
    }
    return file;
}

Checked check(const std::map<std::string, std::string>& files) {
    test_support::Setup setup;
    setup.files = files;
    Checked checked;
    checked.outcome = run_in_memory(setup, [](Platform& system) {
        const std::string_view arguments[] = {"--check"};
        run_program(system, arguments);
    });
    // Nothing created, nothing changed.
    EXPECT_EQ(checked.outcome.files, files);
    std::string_view console = checked.outcome.console_output;
    while (!console.empty()) {
        const std::string_view line = console.substr(0, console.find('\n'));
        console.remove_prefix(std::min(line.size() + 1, console.size()));
        // The line a finding is about, and its marker, stand under it.
        if (line.starts_with(' ')) {
            checked.shown.back() += std::string(line) + "\n";
            continue;
        }
        if (line.starts_with("velkoran --check: ")) {
            checked.summary = line;
            continue;
        }
        Finding f;
        std::size_t at = line.find(':');
        f.file = line.substr(0, at);
        std::size_t next = line.find(':', at + 1);
        f.line = std::stoul(std::string(line.substr(at + 1, next - at - 1)));
        at = next;
        next = line.find(':', at + 1);
        f.column = std::stoul(std::string(line.substr(at + 1, next - at - 1)));
        at = next + 2;
        next = line.find(':', at);
        f.severity = line.substr(at, next - at);
        checked.findings.push_back(f);
        checked.texts.emplace_back(line.substr(next + 2));
        checked.shown.emplace_back();
    }
    return checked;
}

constexpr std::string_view CONFIGURATION = "Velkoran.cfg";
constexpr std::string_view MEASUREMENTS = "scans.txt";

std::map<std::string, std::string> run_files(const std::vector<std::string>& lines,
                                             std::string_view counts = " 2  2 3") {
    return {{std::string(CONFIGURATION), "\nscans.txt\nme.csv\ncin.csv\n" + std::string(counts) + "\n"},
            {std::string(MEASUREMENTS), joined(lines)}};
}

Finding error(std::string_view file, std::size_t line, std::size_t column) {
    return {std::string(file), line, column, "error"};
}
Finding warning(std::size_t line, std::size_t column) {
    return {std::string(MEASUREMENTS), line, column, "warning"};
}

TEST(Check, CleanFilesHaveNoFinding) {
    std::map<std::string, std::string> files = run_files(clean_lines());
    const Checked checked = check(files);
    EXPECT_TRUE(checked.findings.empty()) << checked.outcome.console_output;
    EXPECT_EQ(checked.summary, "velkoran --check: 0 errors and 0 warnings in Velkoran.cfg and scans.txt");
    EXPECT_EQ(checked.outcome.status, 0U);
    EXPECT_EQ(checked.outcome.error_output, "");

    // Saved by Notepad: a byte order mark first, and CR LF.
    files[std::string(CONFIGURATION)] = "\xEF\xBB\xBF\r\nscans.txt\r\nme.csv\r\ncin.csv\r\n 2  2 3\r\n";
    EXPECT_TRUE(check(files).findings.empty()) << check(files).outcome.console_output;
}

// Each planted problem, found on its line and column, and nothing else.
TEST(Check, EveryProblemOnItsLineAndColumn) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Finding> findings;
    };
    const std::vector<std::string> clean = clean_lines();
    const auto planted = [&](std::size_t line, std::size_t column, std::string_view text) {
        std::vector<std::string> lines = clean;
        std::string& planted_line = lines[line - 1];
        planted_line.resize(std::max(planted_line.size(), column - 1 + text.size()), ' ');
        planted_line.replace(column - 1, text.size(), text);
        return lines;
    };
    std::vector<std::string> without_a_record = clean;
    without_a_record.erase(without_a_record.begin() + 10);
    std::vector<std::string> other_wavelength = planted(10, 1, "  0.3500");
    std::vector<std::string> more_blocks = clean;
    more_blocks.insert(more_blocks.end(), clean.begin(), clean.begin() + 11);
    std::vector<std::string> too_short = clean;
    too_short.pop_back();
    const Case cases[] = {
        {"a letter in the position", planted(5, 40, "x"), {error(MEASUREMENTS, 5, 40)}},
        {"a second point in an e value", planted(21, 36, "."), {error(MEASUREMENTS, 21, 36)}},
        {"a tab between two fields", planted(5, 5, "\t"), {warning(5, 5)}},
        {"a character where no field reads", planted(10, 10, "x"), {warning(10, 10)}},
        {"a character after the last field", planted(11, 44, ";"), {warning(11, 44)}},
        {"an m value too wide for the table", planted(10, 23, " 12.5000"), {warning(10, 23)}},
        {"an in value too wide for the table", planted(11, 39, "  12"), {warning(11, 39)}},
        {"a block with other wavelengths", other_wavelength, {warning(10, 1)}},
        {"more blocks than the count", more_blocks, {{std::string(CONFIGURATION), 5, 3, "warning"}}},
        {"a file too short", too_short, {error(MEASUREMENTS, 22, 1)}},
        // The cause once, where it begins; nothing that follows from it.
        {"a block one record short", without_a_record, {error(MEASUREMENTS, 11, 1)}},
    };
    for (const Case& c : cases) {
        const Checked checked = check(run_files(c.lines));
        EXPECT_EQ(checked.findings, c.findings) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.outcome.status, 1U) << c.what;
    }
}

TEST(Check, SeveralErrorsOfOneFileAreAllFound) {
    std::vector<std::string> lines = clean_lines();
    lines[4][2] = 'x';    // the sample number of block 1
    lines[4][39] = 'y';   // and its position
    lines[9][14] = 'z';   // a c value of block 1
    lines[20][35] = '.';  // an e value of block 2: a second point
    const Checked checked = check(run_files(lines));
    EXPECT_EQ(checked.findings,
              (std::vector<Finding>{error(MEASUREMENTS, 5, 3), error(MEASUREMENTS, 5, 40),
                                    error(MEASUREMENTS, 10, 15), error(MEASUREMENTS, 21, 36)}))
        << checked.outcome.console_output;
    EXPECT_EQ(checked.summary, "velkoran --check: 4 errors and 0 warnings in Velkoran.cfg and scans.txt");
    EXPECT_EQ(checked.texts[0],
              R"(the sample number " 1x1" is no number: "x" in column 3 cannot stand in a number)");
    EXPECT_EQ(checked.texts[3], R"(the e value "  0.1.21" is no number: a number has one point at most)");
}

TEST(Check, DecimalCommaIsFoundWhereItEndsTheNumber) {
    std::vector<std::string> lines = clean_lines();
    lines[9][15] = ',';
    const Checked checked = check(run_files(lines));
    ASSERT_FALSE(checked.findings.empty());
    EXPECT_EQ(checked.findings[0], warning(10, 16)) << checked.outcome.console_output;
    EXPECT_EQ(checked.texts[0],
              R"(a comma ends the c value at "  0", and the fields after it move: is it a decimal comma?)");
}

TEST(Check, ConfigurationProblems) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<Finding> findings;
    };
    const std::vector<std::string> clean = clean_lines();
    std::map<std::string, std::string> short_configuration = run_files(clean);
    short_configuration[std::string(CONFIGURATION)] = "\nscans.txt\nme.csv\ncin.csv\n";
    std::map<std::string, std::string> no_measurements = run_files(clean);
    no_measurements.erase(std::string(MEASUREMENTS));
    const Case cases[] = {
        // A count out of range: no blocks to count by, so the file is not read.
        {"too many wavelengths", run_files(clean, "17  2 3"), {error(CONFIGURATION, 5, 1)}},
        {"two counts out of range",
         run_files(clean, " 2501 9"),
         {error(CONFIGURATION, 5, 3), error(CONFIGURATION, 5, 6)}},
        // The title plays no part in reading the file, which is checked.
        {"the title index out of range", run_files(clean, " 2  2 9"), {error(CONFIGURATION, 5, 6)}},
        {"a count that is no number", run_files(clean, " 2 x2 3"), {error(CONFIGURATION, 5, 4)}},
        {"a configuration of four lines", short_configuration, {error(CONFIGURATION, 5, 1)}},
        // Where a run fails: it creates the file empty and meets its end.
        {"no measurement file", no_measurements, {error(CONFIGURATION, 2, 1)}},
        {"no configuration", {}, {error(CONFIGURATION, 1, 1)}},
    };
    for (const Case& c : cases) {
        const Checked checked = check(c.files);
        EXPECT_EQ(checked.findings, c.findings) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.outcome.status, 1U) << c.what;
    }
}

}  // namespace
}  // namespace velkoran
