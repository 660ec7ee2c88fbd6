#include "units/failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "os/transfer.h"
#include "units/unit_table.h"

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
    return std::ranges::find(MESSAGES, failure, &FailureText::failure)->message;
}

std::string severe_line(FailureNumber failure) {
    return "severe (" + std::to_string(static_cast<int>(failure)) + "): " + std::string(message_of(failure));
}

bool is_control(unsigned char byte) { return byte < ' ' || byte == 0x7F; }

void append_hex_escape(std::string& out, unsigned char byte) {
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    out += "\\x";
    out += HEX_DIGITS[static_cast<std::size_t>(byte >> 4U)];
    out += HEX_DIGITS[static_cast<std::size_t>(byte & 0xFU)];
}

[[noreturn]] void end_run(FailureNumber failure) { end_process(exit_status_of(failure)); }

}  // namespace

std::uint32_t exit_status_of(FailureNumber failure) {
    return FAILURE_EXIT_BASE + static_cast<std::uint32_t>(failure);
}

std::uint32_t number_of_exit_status(std::uint32_t status) {
    return (status & FAILURE_EXIT_BASE) == FAILURE_EXIT_BASE ? status - FAILURE_EXIT_BASE : status;
}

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

void report_line(std::string_view line) {
    std::string text(TAG);
    text += line;
    text += '\n';
    // Nothing is left to tell a failure of this write to.
    (void)write_when_ready(platform(), platform().standard_error(), text);
}

std::string field_location(std::size_t line, std::size_t first, std::size_t width, std::string_view record) {
    std::string location = "line " + std::to_string(line) + ", ";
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

void report_failure(FailureNumber failure, const FailedUnit& unit,
                    std::initializer_list<std::string_view> after) {
    if (!unit.detail.empty()) {
        report_line(unit.detail);
    }
    report_line(severe_line(failure) + ", unit " + std::to_string(unit.number) + ", file " +
                shown_name(unit.name));
    for (const std::string_view line : after) {
        report_line(line);
    }
    end_run(failure);
}

void report_failure(FailureNumber failure) {
    // Built without asking for memory: this is the report of memory that
    // could not be had.
    std::array<char, 128> line;
    auto* end = std::ranges::copy(TAG, line.begin()).out;
    end = std::ranges::copy(std::string_view("severe ("), end).out;
    end = std::to_chars(end, line.end(), static_cast<int>(failure)).ptr;
    end = std::ranges::copy(std::string_view("): "), end).out;
    end = std::ranges::copy(message_of(failure), end).out;
    *end++ = '\n';
    (void)write_when_ready(platform(), platform().standard_error(),
                           {line.data(), static_cast<std::size_t>(end - line.data())});
    end_run(failure);
}

}  // namespace velkoran
