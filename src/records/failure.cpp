/*
 * Writes a failure's report to standard error and ends the process. Each line is written with the
 * tag in front and a line end after it. With a unit, the detail line comes first when there is
 * one, then "severe (N): message, unit U, file F". Without a unit, the severe line is the only
 * one. end_run then ends the process with a status made from the failure's number.
 */
#include "records/failure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "records/platform.h"
#include "records/unit_table.h"

namespace velkoran {
namespace {

constexpr std::string_view TAG = "velkoran: ";
constexpr std::uint32_t FAILURE_EXIT_BASE = 0xC0000000U;

struct FailureText {
    FailureNumber failure;
    std::string_view message;
};

constexpr std::array<FailureText, 11> MESSAGES{{
    {FailureNumber::PermissionDenied, "permission to access file denied"},
    {FailureNumber::InputRecordTooLong, "input record too long"},
    {FailureNumber::EndOfFileDuringRead, "end-of-file during read"},
    {FailureNumber::FileNotFound, "file not found"},
    {FailureNumber::OpenFailure, "open failure"},
    {FailureNumber::ErrorDuringWrite, "error during write"},
    {FailureNumber::ErrorDuringRead, "error during read"},
    {FailureNumber::InsufficientVirtualMemory, "insufficient virtual memory"},
    {FailureNumber::FileNameSpecificationError, "file name specification error"},
    {FailureNumber::WriteToReadonlyFile, "write to READONLY file"},
    {FailureNumber::InputConversionError, "input conversion error"},
}};

std::string_view message_of(FailureNumber failure) {
    // The result of find is used without a check. Each of the eleven enumerators has an entry in
    // the table, so the search always finds one.
    return std::ranges::find(MESSAGES, failure, &FailureText::failure)->message;
}

void write_error_line(std::string line) {
    // The line is taken by value, so the tag and the line end are added to this copy. The whole
    // line then goes out in one write.
    line.insert(0, TAG);
    line += '\n';
    // Nothing is left to tell a failure of this write to.
    (void)platform::write_all(platform::standard_error(), line);
}

std::string severe_line(FailureNumber failure) {
    // For example, InputConversionError gives "severe (64): input conversion error".
    return "severe (" + std::to_string(static_cast<int>(failure)) + "): " + std::string(message_of(failure));
}

[[noreturn]] void end_run(FailureNumber failure) {
    // The status is the fixed base plus the failure's number, for example the base plus 64 for a
    // conversion error.
    end_process(FAILURE_EXIT_BASE + static_cast<std::uint32_t>(failure));
}

}  // namespace

void report_failure(FailureNumber failure, const FailedUnit& unit) {
    if (!unit.detail.empty()) {
        write_error_line(std::string(unit.detail));
    }
    write_error_line(severe_line(failure) + ", unit " + std::to_string(unit.number) + ", file " +
                     std::string(unit.name));
    end_run(failure);
}

void report_failure(FailureNumber failure) {
    write_error_line(severe_line(failure));
    end_run(failure);
}

}  // namespace velkoran
