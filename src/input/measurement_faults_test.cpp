// The example run with one fault at a time in its measurement file, on
// files in memory, each checked against the same run without faults: the
// file cut after each of its lines, and each numeric field spoilt by a
// letter, a tab or a second point. Where blocks, records and fields lie is
// taken from the reads' own layouts, and the report a fault must end with
// from the failure report itself.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "input/measurement_file.h"
#include "layout/input_items.h"
#include "layout/record_writer.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/run_program.h"
#include "store/records.h"
#include "support/in_memory_platform.h"
#include "support/whole_run.h"
#include "units/failure.h"
#include "units/unit_table.h"

namespace velkoran {
namespace {

using test_support::Outcome;
using test_support::run_in_memory;

std::string example_file(const std::string& name) {
    std::ifstream in(std::string(VELKORAN_EXAMPLES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a text, each with its line end.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size() - 1);
        lines.emplace_back(text.substr(0, end + 1));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The bytes of a text up to and including its `count`-th line end.
std::string first_lines(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t line = 0; line < count; ++line) {
        end = text.find(LINE_END, end) + LINE_END.size();
    }
    return text.substr(0, end);
}

constexpr std::size_t lines_of_read(const Layout& layout) { return layout.record_breaks + 1; }
constexpr std::size_t HEADER_LINES = lines_of_read(LAYOUT<HEADER_READ>);
constexpr std::size_t COLUMN_HEADER_LINES = lines_of_read(LAYOUT<COLUMN_HEADER_READ>);
static_assert(lines_of_read(LAYOUT<WAVELENGTH_READ>) == 1);
// The column-header line is the read's one field, which ends the protocol line.
constexpr std::size_t COLUMN_HEADER_WIDTH = LAYOUT<COLUMN_HEADER_READ>.elements[2].width;
static_assert(LAYOUT<COLUMN_HEADER_READ>.elements[2].kind == ElementKind::Text);
// The console lines that echo each read: the header line; the column-header
// line and an empty line; a wavelength line.
constexpr std::size_t HEADER_ECHO_LINES = 1;
constexpr std::size_t COLUMN_HEADER_ECHO_LINES = 2;

// The numeric fields of a layout's last record: their first column, from 0,
// and their width.
template <LayoutText T>
std::vector<FieldColumns> numeric_fields() {
    std::vector<FieldColumns> fields;
    const Layout& layout = LAYOUT<T>;
    for (std::size_t i = 0; i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        if (element.kind == ElementKind::Integer || element.kind == ElementKind::Real) {
            fields.push_back({.first = element.column, .width = element.width});
        }
    }
    return fields;
}

class MeasurementFaults : public ::testing::Test {
protected:
    void SetUp() override {
        configuration_ = example_file("Velkoran.cfg");
        const std::vector<std::string> lines = lines_of(configuration_);
        ASSERT_GE(lines.size(), 5U);
        const auto trimmed = [](std::string line) { return line.substr(0, line.find_first_of("\r\n")); };
        measurement_name_ = trimmed(lines[0]) + trimmed(lines[1]);
        me_table_ = trimmed(lines[0]) + trimmed(lines[2]);
        cin_table_ = trimmed(lines[0]) + trimmed(lines[3]);
        const std::string counts = trimmed(lines[4]);
        take_items<COUNTS_READ>([&] { return std::string_view(counts); },
                                [](const FieldFailure&) { return false; }, wavelengths_, measurements_,
                                title_);
        measurement_lines_ = lines_of(example_file(measurement_name_));
        full_ = run_with(example_file(measurement_name_));
        ASSERT_EQ(full_.status, 0U) << full_.error_output;
        protocol_line_ =
            full_.files.at(std::string(PROTOCOL_FILE_NAME)).size() / static_cast<std::size_t>(measurements_);
    }

    Outcome run_with(const std::string& measurements) const {
        test_support::Setup setup;
        setup.files = {{"Velkoran.cfg", configuration_}, {measurement_name_, measurements}};
        setup.console_input = "\n";
        return run_in_memory(setup, test_support::whole_run);
    }

    [[nodiscard]] std::size_t block_lines() const {
        return HEADER_LINES + COLUMN_HEADER_LINES + static_cast<std::size_t>(wavelengths_);
    }
    [[nodiscard]] std::size_t block_console_lines() const {
        return HEADER_ECHO_LINES + COLUMN_HEADER_ECHO_LINES + static_cast<std::size_t>(wavelengths_);
    }

    // The report a run must end with: the failure on the measurement file,
    // and the line after it.
    [[nodiscard]] std::string report(FailureNumber failure, const std::string& location) const {
        return run_in_memory(
                   {},
                   [&](Platform& system) {
                       connect_platform(system);
                       report_failure(
                           failure,
                           {.number = 1, .name = system.absolute_name(measurement_name_), .detail = {}},
                           {location});
                   })
            .error_output;
    }

    // A run that failed reading the measurement file wrote the console and
    // the protocol exactly as far as the reads before the failing one, and
    // nothing to the tables.
    void expect_run(const std::string& what, const Outcome& run, FailureNumber failure,
                    const std::string& location, std::size_t console_lines,
                    std::size_t protocol_bytes) const {
        EXPECT_EQ(run.status, static_cast<std::uint32_t>(failure)) << what;
        EXPECT_EQ(run.error_output, report(failure, location)) << what;
        EXPECT_EQ(run.console_output, first_lines(full_.console_output, console_lines)) << what;
        EXPECT_EQ(run.files.at(std::string(PROTOCOL_FILE_NAME)),
                  full_.files.at(std::string(PROTOCOL_FILE_NAME)).substr(0, protocol_bytes))
            << what;
        EXPECT_EQ(run.files.at(me_table_), "") << what;
        EXPECT_EQ(run.files.at(cin_table_), "") << what;
    }

    std::string configuration_;
    std::string measurement_name_;
    std::string me_table_;
    std::string cin_table_;
    std::int32_t wavelengths_ = 0;
    std::int32_t measurements_ = 0;
    std::int32_t title_ = 0;
    std::vector<std::string> measurement_lines_;
    Outcome full_;
    std::size_t protocol_line_ = 0;
};

TEST_F(MeasurementFaults, FileCutAfterEachLineEndsWhereTheReadNeedsTheNextLine) {
    // The protocol line stays open from the header's echo to the end of the
    // column-header line.
    const std::size_t open_protocol = protocol_line_ - COLUMN_HEADER_WIDTH - LINE_END.size();
    std::string file;
    for (std::size_t n = 0; n < measurement_lines_.size(); ++n) {
        const std::size_t block = n / block_lines();
        const std::size_t line = n % block_lines();
        std::size_t console = block * block_console_lines();
        std::size_t protocol = block * protocol_line_;
        if (line >= HEADER_LINES + COLUMN_HEADER_LINES) {
            console +=
                HEADER_ECHO_LINES + COLUMN_HEADER_ECHO_LINES + (line - HEADER_LINES - COLUMN_HEADER_LINES);
            protocol += protocol_line_;
        } else if (line >= HEADER_LINES) {
            console += HEADER_ECHO_LINES;
            protocol += open_protocol;
        }
        expect_run("cut after line " + std::to_string(n), run_with(file), FailureNumber::EndOfFileDuringRead,
                   end_of_file_location(n + 1), console, protocol);
        file += measurement_lines_[n];
    }
}

TEST_F(MeasurementFaults, EachNumericFieldSpoiltEndsTheRunAtThatField) {
    struct Spoiler {
        const char* what;
        char c;
    };
    const Spoiler spoilers[] = {{"a letter", 'x'}, {"a tab", '\t'}, {"a second point", '.'}};
    // Each field's last column, a digit in the example, is spoilt.
    const auto sweep = [&](std::size_t index, const std::vector<FieldColumns>& fields, std::size_t console,
                           std::size_t protocol) {
        const std::string& original = measurement_lines_[index];
        for (const FieldColumns& field : fields) {
            const std::size_t last = field.first + field.width - 1;
            ASSERT_TRUE(last < original.size() && original[last] >= '0' && original[last] <= '9')
                << "line " << index + 1 << " column " << last + 1 << " of the example holds no digit";
            for (const Spoiler& spoiler : spoilers) {
                std::vector<std::string> lines = measurement_lines_;
                lines[index][last] = spoiler.c;
                std::string file;
                for (const std::string& line : lines) {
                    file += line;
                }
                const std::string record = lines[index].substr(0, lines[index].find_first_of("\r\n"));
                expect_run("line " + std::to_string(index + 1) + " column " + std::to_string(last + 1) +
                               " spoilt by " + spoiler.what,
                           run_with(file), FailureNumber::InputConversionError,
                           field_location(index + 1, field.first, field.width, record), console, protocol);
            }
        }
    };
    const std::vector<FieldColumns> header_fields = numeric_fields<HEADER_READ>();
    const std::vector<FieldColumns> record_fields = numeric_fields<WAVELENGTH_READ>();
    for (std::size_t block = 0; block < static_cast<std::size_t>(measurements_); ++block) {
        const std::size_t first = block * block_lines();
        const std::size_t console = block * block_console_lines();
        sweep(first + HEADER_LINES - 1, header_fields, console, block * protocol_line_);
        for (std::size_t j = 0; j < static_cast<std::size_t>(wavelengths_); ++j) {
            sweep(first + HEADER_LINES + COLUMN_HEADER_LINES + j, record_fields,
                  console + HEADER_ECHO_LINES + COLUMN_HEADER_ECHO_LINES + j, (block + 1) * protocol_line_);
        }
    }
}

}  // namespace
}  // namespace velkoran
