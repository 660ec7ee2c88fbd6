#include "records/failure.h"

#include <gtest/gtest.h>

#include <string>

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
        EXPECT_EXIT(report_failure(c.number, {.number = 1, .name = "/data/run7/meas.txt", .detail = {}}),
                    ExitedWithCode(number),
                    "^velkoran: severe \\(" + std::to_string(number) + "\\): " + c.text +
                        ", unit 1, file /data/run7/meas.txt\n$");
    }
    EXPECT_EXIT(report_failure(FailureNumber::InsufficientVirtualMemory), ExitedWithCode(41),
                "^velkoran: severe \\(41\\): insufficient virtual memory\n$");
}

}  // namespace
}  // namespace velkoran
