// The failures that end a run, and the report that ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform.h"
#include "units/unit_number.h"

namespace velkoran {

enum class FailureNumber : int {
    PermissionDenied = 9,
    EndOfFileDuringRead = 24,
    FileNotFound = 29,
    OpenFailure = 30,
    ErrorDuringWrite = 38,
    ErrorDuringRead = 39,
    InsufficientVirtualMemory = 41,
    FileNameSpecificationError = 43,
    WriteToReadonlyFile = 47,
    InputConversionError = 64,
};

// What a report says of the unit that failed; `detail`, when not empty, is
// the line before the report (the operating system's word on the error).
struct FailedUnit {
    UnitNumber number = 0;
    std::string_view name;
    std::string_view detail;
};

// The exit status of a run that the failure ends (on POSIX, which keeps
// the low 8 bits of a status, that is the failure's number), and the
// failure number or other status that an exit status stands for.
std::uint32_t exit_status_of(FailureNumber failure);
std::uint32_t number_of_exit_status(std::uint32_t status);

// Text between quotes as the program shows the bytes of a file: a
// backslash starts every escape (\\, \", \t, \xhh for any other byte
// outside 32 to 126), so nothing but printable ASCII is written and the
// text reads back unambiguously.
std::string quoted(std::string_view text);

// A file name as the program shows it: a name is whatever bytes the
// configuration held, and a terminal must not take any of them for a
// command. Only the controls (0 to 31 and 127) are escaped, as \xhh: the
// name stays as the user knows it, with its backslashes and letters of any
// language.
std::string shown_name(std::string_view name);

// One line of the program's own on standard error, after its tag.
void report_line(Platform& system, std::string_view line);

// The location of a field that did not convert: its line (from 1), its
// columns (`first` from 0, `width` of them) and what the record holds of
// them, with every byte a terminal could take for a control shown escaped.
std::string field_location(std::size_t line, std::size_t first, std::size_t width, std::string_view record);
// The location of a read that found the end of the file: the line it needed.
std::string end_of_file_location(std::size_t line);

// A failure that ends the run: raised where it happens, it travels up to
// the top of the run, which reports it and ends the run.
struct RunFailure {
    FailureNumber failure = FailureNumber::InputConversionError;
    UnitNumber number = 0;
    std::string name;
    std::string detail;
    // What follows the report: where in the unit's file a read failed, and
    // what more the user needs to know of it.
    std::vector<std::string> after;
};

[[noreturn]] void raise_failure(FailureNumber failure, const FailedUnit& unit,
                                std::initializer_list<std::string_view> after = {});

// Writes the report of the failure to standard error.
void report_failure(Platform& system, const RunFailure& failure);
// The report of a failure of no unit, written without asking for memory:
// it may be the report of memory that could not be had.
void report_failure(Platform& system, FailureNumber failure);

}  // namespace velkoran
