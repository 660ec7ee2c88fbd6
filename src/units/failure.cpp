/*
 * Turns a failure that ends the run into its report on standard error and its exit status.
 * raise_failure throws a RunFailure carrying the unit's number and name, the system's word and any
 * lines to follow; report_failure then writes the detail line, the severe line and the following
 * lines, each through report_line with the tag. Bytes from files and names are escaped before they
 * reach a terminal. The overload for a failure of no unit builds its line in a fixed buffer.
 */
#include "units/failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "os/transfer.h"

namespace velkoran {
namespace {

constexpr std::string_view TAG = "velkoran: ";
// Added to a failure's number for the exit status: 64 gives 0xC0000040, whose low 8 bits are 64
// again.
constexpr std::uint32_t FAILURE_EXIT_BASE = 0xC0000000U;

struct FailureText {
    FailureNumber failure;
    std::string_view message;
};

// message_of looks up by failure with no check for a miss, so each FailureNumber it is given needs
// its entry here.
constexpr std::array<FailureText, 10> MESSAGES{{
    {FailureNumber::PermissionDenied, "permission to access file denied"},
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
    return std::ranges::find(MESSAGES, failure, &FailureText::failure)->message;
}

std::string severe_line(FailureNumber failure) {
    return "severe (" + std::to_string(static_cast<int>(failure)) + "): " + std::string(message_of(failure));
}

// Controls are the bytes below space plus DEL; bytes from 128 up are not controls here, so names
// in UTF-8 pass unescaped.
bool is_control(unsigned char byte) { return byte < ' ' || byte == 0x7F; }

void append_hex_escape(std::string& out, unsigned char byte) {
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    out += "\\x";
    // High nibble first, then the low one, both as lower-case digits: byte 0x1B becomes \x1b.
    out += HEX_DIGITS[static_cast<std::size_t>(byte >> 4U)];
    out += HEX_DIGITS[static_cast<std::size_t>(byte & 0xFU)];
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < ' ' || byte > '~') {
            append_hex_escape(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string shown_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_control(byte)) {
            append_hex_escape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

void report_line(Platform& system, std::string_view line) {
    // Tag, line and newline are joined before the write, so that all three go out in one call.
    std::string text(TAG);
    text += line;
    text += '\n';
    // Nothing is left to tell a failure of this write to.
    (void)write_when_ready(system, system.standard_error(), text);
}

std::string field_location(std::size_t line, std::size_t first, std::size_t width, std::string_view record) {
    std::string location = "line " + std::to_string(line) + ", ";
    // Columns are shown counted from 1: a first of 37 and a width of 10 read columns 38-47, and a
    // width of 1 reads one column.
    if (width > 1) {
        location += "columns " + std::to_string(first + 1) + "-" + std::to_string(first + width);
    } else {
        location += "column " + std::to_string(first + 1);
    }
    // Columns past the end of a short line are not there to show.
    return location + ": " + quoted(record.substr(std::min(first, record.size()), width));
}

std::string end_of_file_location(std::size_t line) {
    return "line " + std::to_string(line) + " is past the end of the file";
}

void raise_failure(FailureNumber failure, const FailedUnit& unit,
                   std::initializer_list<std::string_view> after) {
    throw RunFailure{.failure = failure,
                     .number = unit.number,
                     .name = std::string(unit.name),
                     .detail = std::string(unit.detail),
                     .after = {after.begin(), after.end()}};
}

std::uint32_t exit_status_of(FailureNumber failure) {
    return FAILURE_EXIT_BASE + static_cast<std::uint32_t>(failure);
}

std::uint32_t number_of_exit_status(std::uint32_t status) {
    // Statuses with both top bits set lose the base; any other status, such as a plain 0, passes
    // unchanged.
    return (status & FAILURE_EXIT_BASE) == FAILURE_EXIT_BASE ? status - FAILURE_EXIT_BASE : status;
}

void report_failure(Platform& system, const RunFailure& failure) {
    if (!failure.detail.empty()) {
        report_line(system, failure.detail);
    }
    report_line(system, severe_line(failure.failure) + ", unit " + std::to_string(failure.number) +
                            ", file " + shown_name(failure.name));
    for (const std::string& line : failure.after) {
        report_line(system, line);
    }
}

void report_failure(Platform& system, FailureNumber failure) {
    // Built without asking for memory.
    std::array<char, 128> line;
    // Each copy returns the new end; the tag, the fixed text, the digits and the longest message
    // fit within the 128 bytes.
    auto* end = std::ranges::copy(TAG, line.begin()).out;
    end = std::ranges::copy(std::string_view("severe ("), end).out;
    end = std::to_chars(end, line.end(), static_cast<int>(failure)).ptr;
    end = std::ranges::copy(std::string_view("): "), end).out;
    end = std::ranges::copy(message_of(failure), end).out;
    *end++ = '\n';
    (void)write_when_ready(system, system.standard_error(),
                           {line.data(), static_cast<std::size_t>(end - line.data())});
}

}  // namespace velkoran
