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
        system.exit_process(run_program(system, arguments));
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
    std::vector<std::string> empty_then_text = clean;
    empty_then_text[9] = "";
    empty_then_text[10] = "Spectral channels";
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
        // A run reads the empty line as 0, and fails on the text after it.
        {"an empty line, then text, for the records",
         empty_then_text,
         {warning(10, 1), error(MEASUREMENTS, 11, 1)}},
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

namespace velkoran {
namespace {

// Three blocks: lines 1-11, 12-22, 23-33.
std::vector<std::string> three_blocks() {
    std::vector<std::string> lines = clean_lines();
    const std::vector<std::string> block(lines.begin(), lines.begin() + 11);
    lines.insert(lines.end(), block.begin(), block.end());
    return lines;
}

// A shift is said once, where it begins, and a later block is still checked
// where it really stands.
TEST(Check, ShiftSaidOnceAndLaterBlocksCheckedWhereTheyStand) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::size_t cause;
    };
    // Block 1's first record: its records are alike, so the block looks the
    // same as one without its second, where the shift shows.
    std::vector<std::string> missing = three_blocks();
    missing.erase(missing.begin() + 9);
    std::vector<std::string> extra = three_blocks();
    extra.insert(extra.begin() + 10, "");  // an empty line among block 1's records
    for (const Case& c : {Case{"a line missing", missing, 11}, Case{"a line too many", extra, 11}}) {
        std::vector<std::string> lines = c.lines;
        const std::size_t comma_line = c.lines.size() - 1;  // block 3's first record, where it stands
        lines[comma_line - 1][15] = ',';
        const Checked checked = check(run_files(lines, " 2  3 3"));
        ASSERT_EQ(checked.findings.size(), 2U) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.findings[0], error(MEASUREMENTS, c.cause, 1)) << c.what;
        EXPECT_TRUE(checked.texts[0].starts_with("block 1 has ")) << checked.texts[0];
        EXPECT_EQ(checked.findings[1], warning(comma_line, 16)) << c.what;
    }
}

// Counts that do not fit the file: one finding at line 5, in the columns
// of the count, saying what to write there.
TEST(Check, CountsThatDoNotFitTheFile) {
    struct Case {
        const char* what;
        std::string_view counts;
        Finding finding;
        std::string text;
    };
    const Case cases[] = {
        {"too many wavelengths", " 3  2 3", error(CONFIGURATION, 5, 1),
         "the blocks of scans.txt have 2 wavelengths, not 3: write ' 2' in columns 1-2; read as it is, a run "
         "ends at line 12: failure 64"},
        {"too few wavelengths", " 1  2 3", error(CONFIGURATION, 5, 1),
         "the blocks of scans.txt have 2 wavelengths, not 1: write ' 2' in columns 1-2"},
        {"too many blocks", " 2  5 3", error(CONFIGURATION, 5, 3),
         "scans.txt holds 2 blocks, not 5: write '  2' in columns 3-5"},
        {"too few blocks",
         " 2  1 3",
         {std::string(CONFIGURATION), 5, 3, "warning"},
         "scans.txt holds 2 blocks: a run reads the first 1 and leaves 1 unread: write '  2' in columns 3-5 "
         "to "
         "read them all"},
    };
    for (const Case& c : cases) {
        const Checked checked = check(run_files(clean_lines(), c.counts));
        ASSERT_EQ(checked.findings.size(), 1U) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.findings[0], c.finding) << c.what;
        EXPECT_TRUE(checked.texts[0].starts_with(c.text)) << checked.texts[0];
    }
}

// A line before the one where a shift begins stands where a run reads it:
// a run that fails there is told at that line, not only by the shift.
TEST(Check, FailureBeforeAShiftIsSaidAtItsLine) {
    std::vector<std::string> lines = three_blocks();
    // The first records of blocks 1 and 2 spoilt alike, so that block 1
    // looks like block 2 up to its record too many, a copy of the first.
    lines[9][14] = 'z';
    lines[20][14] = 'z';
    const std::string first_record = lines[9];
    lines.insert(lines.begin() + 10, first_record);
    const Checked checked = check(run_files(lines, " 2  3 3"));
    EXPECT_EQ(checked.findings, (std::vector<Finding>{error(MEASUREMENTS, 10, 15), error(MEASUREMENTS, 11, 1),
                                                      error(MEASUREMENTS, 22, 15)}))
        << checked.outcome.console_output;
}

// Lines before the first block that a run reads as block 1 and fails on:
// the shift says where the run ends.
TEST(Check, FailureInLinesBeforeTheFirstBlockIsNamedByTheShift) {
    std::vector<std::string> lines = three_blocks();
    lines[4][63] = 'x';  // block 1's altitude
    // Its first seven lines once more before it, as a half-pasted copy.
    const std::vector<std::string> copy(lines.begin(), lines.begin() + 7);
    lines.insert(lines.begin(), copy.begin(), copy.end());
    const Checked checked = check(run_files(lines, " 2  3 3"));
    ASSERT_FALSE(checked.findings.empty()) << checked.outcome.console_output;
    EXPECT_EQ(checked.findings[0], error(MEASUREMENTS, 8, 1)) << checked.outcome.console_output;
    EXPECT_NE(checked.texts[0].find("it ends at line 5 with failure 64"), std::string::npos)
        << checked.texts[0];
}

std::string utf16(std::string_view text, bool big_endian, bool mark) {
    std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) {
        bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

// A file that is no text of this kind: one finding at line 1.
TEST(Check, NoTextSaidOnceAtLineOne) {
    const std::string text = joined(clean_lines());
    std::string utf32;
    for (const char c : text) {
        utf32 += std::string{c, '\0', '\0', '\0'};
    }
    // Compressed or machine data: bytes of every value, as many controls as
    // letters.
    std::string binary;
    for (int i = 0; i < 2000; ++i) {
        binary += static_cast<char>(i % 3 == 0 ? i % 26 + 'a' : i * 7 % 32);
    }
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-16", utf16(text, false, true)},
        {"UTF-16", utf16(text, true, true)},
        {"UTF-16", utf16(text, false, false)},
        {"UTF-16", utf16(text, true, false)},
        {"UTF-32", utf32},
        {"control bytes", binary},
        {"NUL bytes throughout", std::string(3000, '\0')},
    };
    for (const auto& [kind, bytes] : cases) {
        std::map<std::string, std::string> files = run_files(clean_lines());
        files[std::string(MEASUREMENTS)] = bytes;
        const Checked checked = check(files);
        ASSERT_EQ(checked.findings.size(), 1U) << kind << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.findings[0], error(MEASUREMENTS, 1, 1));
        EXPECT_NE(checked.texts[0].find(kind), std::string::npos) << checked.texts[0];
    }
    EXPECT_NE(check({{std::string(CONFIGURATION), utf16("\nscans.txt\n", false, true)}})
                  .texts[0]
                  .find("save it as plain text (ANSI or UTF-8)"),
              std::string::npos);
}

// Velkoran.cfg first, then the measurement file, each by line and column;
// each finding shows its line, with the marker under the columns it means,
// a tab and a control byte shown so that it stays there.
TEST(Check, FindingsInOrderWithTheirLineShown) {
    std::vector<std::string> lines = clean_lines();
    lines[9].replace(3, 1, "\x1b");  // an escape in block 1's first wavelength
    lines[9].replace(4, 1, "\t");
    lines[4][39] = 'y';  // the position of block 1
    lines[4][2] = 'x';   // and its sample number
    std::map<std::string, std::string> files = run_files(lines, " 2  2 9");
    const Checked checked = check(files);
    EXPECT_EQ(checked.findings,
              (std::vector<Finding>{error(CONFIGURATION, 5, 6), error(MEASUREMENTS, 5, 3),
                                    error(MEASUREMENTS, 5, 40), error(MEASUREMENTS, 10, 4), warning(10, 5)}))
        << checked.outcome.console_output;
    EXPECT_EQ(checked.shown[0], "    5 |  2  2 9\n      |      ^~\n");
    EXPECT_EQ(checked.shown[3],
              "   10 |   0\\x1b\\t400      0.5522    3.8637  0.1321   1\n"
              "      |    ^~~~~~~~~\n")
        << checked.outcome.console_output;
}

TEST(Check, ColourOnATerminalOnlyAndNeverWithNoColor) {
    std::vector<std::string> lines = clean_lines();
    lines[4][2] = 'x';
    const auto console = [&](bool terminal, std::string_view no_color) {
        test_support::Setup setup;
        setup.files = run_files(lines);
        setup.console_is_terminal = terminal;
        if (!no_color.empty()) {
            setup.environment["NO_COLOR"] = std::string(no_color);
        }
        return run_in_memory(setup,
                             [](Platform& system) {
                                 const std::string_view arguments[] = {"--check"};
                                 system.exit_process(run_program(system, arguments));
                             })
            .console_output;
    };
    EXPECT_NE(console(true, "").find("\x1b[1;31merror:"), std::string::npos);
    EXPECT_EQ(console(true, "1").find('\x1b'), std::string::npos);
    EXPECT_EQ(console(false, "").find('\x1b'), std::string::npos);
    EXPECT_EQ(console(true, "1"), console(false, ""));
}

// Each open a run would fail at, said with the failure the run ends with:
// the run's own status, in memory.
TEST(Check, PredictsTheFailureOfTheRunsOpens) {
    struct Case {
        const char* what;
        std::string configuration;
        std::size_t line;
    };
    const Case cases[] = {
        {"a blank m/e table name", "\nscans.txt\n   \ncin.csv\n 2  2 3\n", 3},
        {"the m/e table named like the measurement file", "\nscans.txt\nscans.txt\ncin.csv\n 2  2 3\n", 3},
        {"both tables named alike", "\nscans.txt\nme.csv\nme.csv\n 2  2 3\n", 4},
        {"the c/in table named like the protocol", "\nscans.txt\nme.csv\nprtotocol.dat\n 2  2 3\n", 1},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> files = run_files(clean_lines());
        files[std::string(CONFIGURATION)] = c.configuration;
        const Checked checked = check(files);
        test_support::Setup setup;
        setup.files = files;
        const std::uint32_t run_status = run_in_memory(setup, [](Platform& system) {
                                             const std::string_view arguments[] = {"--no-wait"};
                                             system.exit_process(run_program(system, arguments));
                                         }).status;
        ASSERT_EQ(checked.findings.size(), 1U) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.findings[0], error(CONFIGURATION, c.line, 1)) << c.what;
        EXPECT_TRUE(checked.texts[0].ends_with("a run ends with failure " + std::to_string(run_status)))
            << c.what << ": " << checked.texts[0];
    }
}

// What a run reads without a word, said where it stands.
TEST(Check, EdgesAsWarnings) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        Finding finding;
    };
    const std::vector<std::string> clean = clean_lines();
    const auto with_line = [&](std::size_t line, std::string text) {
        std::vector<std::string> lines = clean;
        lines[line - 1] = std::move(text);
        return run_files(lines);
    };
    const auto with_configuration = [&](std::string configuration) {
        std::map<std::string, std::string> files = run_files(clean);
        files[std::string(CONFIGURATION)] = std::move(configuration);
        return files;
    };
    std::map<std::string, std::string> titled_comma = with_line(16, clean[4]);
    titled_comma[std::string(CONFIGURATION)] = "\nscans.txt\nme.csv\ncin.csv\n 2  2 2\n";
    titled_comma[std::string(MEASUREMENTS)] = joined([&] {
        std::vector<std::string> lines = clean;
        lines[15][16] = ',';
        return lines;
    }());
    std::map<std::string, std::string> cut = run_files(clean);
    std::string& cut_file = cut[std::string(MEASUREMENTS)];
    cut_file.resize(cut_file.size() - std::string("0.1321   1\r\n").size());
    const Case cases[] = {
        {"a CR before a number", with_line(10, "  0.3400    \r 0.5522    3.8637  0.1321   1"),
         warning(10, 13)},
        {"a name past column 80",
         with_configuration("\nscans.txt\nme.csv" + std::string(80, ' ') + "x\ncin.csv\n 2  2 3\n"),
         {std::string(CONFIGURATION), 3, 81, "warning"}},
        {"text after column 7 of line 5",
         with_configuration("\nscans.txt\nme.csv\ncin.csv\n 2  2 3  12\n"),
         {std::string(CONFIGURATION), 5, 10, "warning"}},
        {"a table named Velkoran.cfg",
         with_configuration("\nscans.txt\nme.csv\nVelkoran.cfg\n 2  2 3\n"),
         {std::string(CONFIGURATION), 4, 1, "warning"}},
        {"a comma the title row shows", titled_comma, warning(16, 17)},
        {"a control byte in a text field", with_line(19, "  lambda \x07   c-val"), warning(19, 10)},
        {"the last record cut", cut, warning(22, 31)},
    };
    for (const Case& c : cases) {
        const Checked checked = check(c.files);
        ASSERT_EQ(checked.findings.size(), 1U) << c.what << ":\n" << checked.outcome.console_output;
        EXPECT_EQ(checked.findings[0], c.finding) << c.what << ":\n" << checked.outcome.console_output;
    }
    EXPECT_EQ(
        check(cut).texts[0],
        "the line ends at column 30: the e value and the in value are read as 0; it is the file's last line "
        "and has no line end: is the file cut?");
}

}  // namespace
}  // namespace velkoran

namespace velkoran {
namespace {

test_support::Outcome run_with(const std::map<std::string, std::string>& files,
                               std::vector<std::string_view> arguments) {
    test_support::Setup setup;
    setup.files = files;
    return run_in_memory(setup,
                         [&](Platform& system) { system.exit_process(run_program(system, arguments)); });
}

TEST(Init, WritesAConfigurationThatARunReads) {
    const std::map<std::string, std::string> files{{"scans.txt", joined(three_blocks())}};
    const test_support::Outcome init = run_with(files, {"--init", "scans.txt", "--title", "2"});
    EXPECT_EQ(init.status, 0U) << init.console_output << init.error_output;
    ASSERT_TRUE(init.files.contains("Velkoran.cfg"));
    EXPECT_EQ(init.files.at("Velkoran.cfg"), "\r\nscans.txt\r\nscans_me.csv\r\nscans_cin.csv\r\n 2  3 2\r\n");
    EXPECT_TRUE(init.console_output.starts_with("velkoran --init: wrote Velkoran.cfg for scans.txt:\n"));
    EXPECT_TRUE(
        init.console_output.ends_with("velkoran --check: 0 errors and 0 warnings in Velkoran.cfg and "
                                      "scans.txt\n"))
        << init.console_output;
    const test_support::Outcome run = run_with(init.files, {"--no-wait"});
    EXPECT_EQ(run.status, 0U) << run.error_output;
    EXPECT_TRUE(run.files.contains("scans_me.csv"));
}

// Nothing is created where --init says why not, and an existing
// Velkoran.cfg is never replaced.
TEST(Init, CreatesNothingItCannotWriteWell) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::uint32_t status;
        std::string said;
    };
    const Case cases[] = {
        {"Velkoran.cfg exists",
         {{"Velkoran.cfg", "mine\n"}, {"scans.txt", joined(three_blocks())}},
         2,
         "Velkoran.cfg exists already and is kept"},
        {"a missing file", {}, 1, "scans.txt: file not found"},
        {"a UTF-16 file", {{"scans.txt", utf16(joined(three_blocks()), false, true)}}, 1, "UTF-16"},
        {"no blocks", {{"scans.txt", "a letter\r\nto a friend\r\n"}}, 1, "no blocks found"},
    };
    for (const Case& c : cases) {
        const test_support::Outcome outcome = run_with(c.files, {"--init", "scans.txt"});
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.files, c.files) << c.what;
        EXPECT_NE(outcome.error_output.find(c.said), std::string::npos)
            << c.what << ": " << outcome.error_output;
    }
}

}  // namespace
}  // namespace velkoran
