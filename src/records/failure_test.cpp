/*
 * Runs each report in a death test and checks both its exit code and the exact text on standard
 * error. One test covers every number with its message. Another checks that a field's location
 * line comes after the report. The last shows every possible byte of a field through
 * field_location, and unescaped reads the shown text back to the original bytes.
 */
#include "records/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

TEST(FailureReport, EveryNumberWithItsTextAndStatus) {
    struct Case {
        FailureNumber number;
        const char* text;
    };
    const Case cases[] = {
        {FailureNumber::PermissionDenied, "permission to access file denied"},
        {FailureNumber::InputRecordTooLong, "input record too long"},
        {FailureNumber::EndOfFileDuringRead, "end-of-file during read"},
        {FailureNumber::FileNotFound, "file not found"},
        {FailureNumber::OpenFailure, "open failure"},
        {FailureNumber::ErrorDuringWrite, "error during write"},
        {FailureNumber::ErrorDuringRead, "error during read"},
        {FailureNumber::FileNameSpecificationError, "file name specification error"},
        {FailureNumber::WriteToReadonlyFile, "write to READONLY file"},
        {FailureNumber::InputConversionError, "input conversion error"},
    };
    for (const Case& c : cases) {
        const int number = static_cast<int>(c.number);
        // The empty detail means no line is written before the report, so the pattern anchors the
        // severe line at the start of the output.
        EXPECT_EXIT(report_failure(c.number, {.number = 1, .name = "/data/run7/meas.txt", .detail = {}}),
                    ExitedWithCode(number),
                    "^velkoran: severe \\(" + std::to_string(number) + "\\): " + c.text +
                        ", unit 1, file /data/run7/meas.txt\n$");
    }
    EXPECT_EXIT(report_failure(FailureNumber::InsufficientVirtualMemory), ExitedWithCode(41),
                "^velkoran: severe \\(41\\): insufficient virtual memory\n$");
}

TEST(FailureReport, LocationIsTheLineAfterTheReport) {
    // The location counts columns from 1: the field starts at column 37 counted from 0 and is 10
    // wide, so it is shown as columns 38-47, quoted as the record holds it.
    EXPECT_EXIT(report_failure(FailureNumber::InputConversionError,
                               {.number = 1, .name = "/data/run7/meas.txt", .detail = {}},
                               field_location(5, 37, 10, std::string(37, ' ') + " 48.1x3456  415")),
                ExitedWithCode(64),
                "^velkoran: severe \\(64\\): input conversion error, unit 1, file /data/run7/meas.txt\n"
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

TEST(FailureReport, EveryByteOfAFieldIsShownPrintableAndReadsBack) {
    // Each of the 256 byte values is placed between angle brackets, so the field is three columns
    // wide: "columns 1-3".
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
        // A byte from A to F is shown as itself, so only then may an upper-case letter appear.
        // Every other byte must give lower-case hexadecimal digits, for example \xab for byte 171.
        if (value < 'A' || value > 'F') {
            EXPECT_EQ(shown.find_first_of("ABCDEF"), std::string_view::npos) << location;
        }
    }
}

}  // namespace
}  // namespace velkoran
