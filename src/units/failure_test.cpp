#include "units/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "os/platform_posix.h"
#include "support/in_memory_platform.h"
#include "units/run_end.h"
#include "units/units.h"

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

// Reports go to the process's standard error through the platform: a
// failure raised in a run travels up to the run's end, which reports it.
class FailureReport : public ::testing::Test {
protected:
    template <class Raise>
    [[noreturn]] void run_ended_by(Raise raise) {
        Units units(system_);
        system_.exit_process(run_to_its_end(units, [&]() -> std::uint32_t {
            raise();
            return 0;
        }));
    }

    PosixPlatform system_;
};

// Every failure's report has the same shape and ends the process with the
// failure's number; the texts themselves are pinned byte for byte by the
// expected standard error of the whole-run cases.
TEST_F(FailureReport, EveryNumberEndsTheRunWithAReportOfOneShape) {
    for (const int number : {9, 24, 29, 30, 38, 39, 43, 47, 64}) {
        EXPECT_EXIT(run_ended_by([&] {
                        raise_failure(static_cast<FailureNumber>(number),
                                      {.number = 1, .name = "/data/run7/meas.txt", .detail = {}});
                    }),
                    ExitedWithCode(number),
                    "^velkoran: severe \\(" + std::to_string(number) +
                        "\\): [a-z][-a-zA-Z ]*[a-zA-Z], unit 1, file /data/run7/meas\\.txt\n$");
    }
    // The report of memory that could not be had names no unit.
    EXPECT_EXIT(run_ended_by([] { throw std::bad_alloc(); }), ExitedWithCode(41),
                "^velkoran: severe \\(41\\): [a-z][-a-zA-Z ]*[a-zA-Z]\n$");
}

TEST_F(FailureReport, SystemsWordComesBeforeTheReportAndTheLocationAfter) {
    EXPECT_EXIT(run_ended_by([] {
                    raise_failure(FailureNumber::InputConversionError,
                                  {.number = 1, .name = "/data/run7/meas.txt", .detail = "the system's word"},
                                  {field_location(5, 37, 10, std::string(37, ' ') + " 48.1x3456  415")});
                }),
                ExitedWithCode(64),
                "^velkoran: the system's word\n"
                "velkoran: severe \\(64\\): input conversion error, unit 1, file /data/run7/meas.txt\n"
                "velkoran: line 5, columns 38-47: \" 48\\.1x3456\"\n$");
    EXPECT_EQ(end_of_file_location(9), "line 9 is past the end of the file");
}

// Reverses the escapes of a shown field.
std::string unescaped(std::string_view shown) {
    std::string bytes;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            bytes += shown[i];
        } else if (shown[++i] == 't') {
            bytes += '\t';
        } else if (shown[i] == 'x') {
            bytes += static_cast<char>(std::stoi(std::string(shown.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += shown[i];
        }
    }
    return bytes;
}

TEST_F(FailureReport, EveryByteOfAFieldIsShownPrintableAndReadsBack) {
    for (int value = 0; value < 256; ++value) {
        const std::string field = {'<', static_cast<char>(value), '>'};
        const std::string location = field_location(1, 0, field.size(), field);
        const std::string prefix = "line 1, columns 1-3: \"";
        ASSERT_TRUE(location.starts_with(prefix) && location.ends_with('"')) << location;
        EXPECT_TRUE(std::all_of(location.begin(), location.end(), [](char c) {
            return c >= ' ' && c <= '~';
        })) << location;
        const std::string_view shown =
            std::string_view(location).substr(prefix.size(), location.size() - prefix.size() - 1);
        EXPECT_EQ(unescaped(shown), field) << location;
        // Lower-case digits, and no escape where none is needed.
        EXPECT_EQ(shown.size() - 2, value == '\\' || value == '"' || value == '\t' ? 2U
                                    : value < ' ' || value > '~'                   ? 4U
                                                                                   : 1U)
            << location;
        if (value < 'A' || value > 'F') {
            EXPECT_EQ(shown.find_first_of("ABCDEF"), std::string_view::npos) << location;
        }
    }
}

// A name is shown as the configuration gave it, but for the bytes that a
// terminal takes for commands: with those, a name could rewrite the screen
// or the window title, or hide the report.
TEST(FailureReportName, ControlsAreEscapedAndEveryOtherByteShownAsItIs) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const test_support::Outcome run = test_support::run_in_memory({}, [byte](Platform& system) {
            report_failure(system, RunFailure{.failure = FailureNumber::FileNotFound,
                                              .number = 3,
                                              .name = std::string("/d\\") + byte + "é",
                                              .detail = {},
                                              .after = {}});
            system.exit_process(0);
        });
        std::string shown(1, byte);
        if (value < ' ' || value == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(value));
            shown = escape;
        }
        EXPECT_EQ(run.error_output,
                  "velkoran: severe (29): file not found, unit 3, file /d\\" + shown + "é\n")
            << value;
    }
}

}  // namespace
}  // namespace velkoran
