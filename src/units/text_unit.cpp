#include "units/text_unit.h"

#include <algorithm>
#include <string>

#include "os/transfer.h"
#include "units/failure.h"
#include "units/unit_table.h"

namespace velkoran {
namespace {

constexpr std::size_t MAX_NAME_LENGTH = 256;

void connect_console(TextUnit& unit) {
    const bool output = unit.number == CONSOLE_OUTPUT_UNIT;
    unit.connected = true;
    unit.handle = output ? platform().standard_output() : platform().standard_input();
    unit.name = output ? "CONOUT$" : "CONIN$";
    // The console is read a byte at a time: what follows the line at the
    // prompt belongs to whoever reads standard input next.
    unit.reader.reset(1);
}

TextUnit& connected_unit(UnitNumber number) {
    TextUnit& unit = unit_slot(number);
    if (!unit.connected && number < 0) {
        connect_console(unit);
    }
    return unit;
}

[[noreturn]] void fail(FailureNumber failure, const TextUnit& unit, std::string_view detail = {}) {
    report_failure(failure, {.number = unit.number, .name = unit.name, .detail = detail});
}

[[noreturn]] void fail_with_error(FailureNumber failure, const TextUnit& unit, Platform::ErrorCode code) {
    fail(failure, unit, platform().describe(code));
}

// A failed read says where in a file it failed; the console has no lines
// that anyone could look up.
[[noreturn]] void fail_in_file(FailureNumber failure, const TextUnit& unit,
                               std::initializer_list<std::string_view> after) {
    report_failure(failure, {.number = unit.number, .name = unit.name, .detail = {}},
                   unit.number > 0 ? after : std::initializer_list<std::string_view>());
}

constexpr std::string_view CREATED_EMPTY = "the file did not exist before this run, which created it empty";
constexpr std::string_view CLAIMED_BY_ANOTHER_RUN = "the file is being written by another run";

// ---- open

// Two runs writing one file at once would mix their records: the first
// write claims the file for this run until it ends, and a file that another
// run claimed is left as it is.
void claim(TextUnit& unit) {
    unit.claim_pending = false;
    if (!platform().claim_for_writing(unit.handle)) {
        fail(FailureNumber::ErrorDuringWrite, unit, CLAIMED_BY_ANOTHER_RUN);
    }
}

void close_checked(TextUnit& unit) {
    if (const auto code = close_unit(unit); code != 0) {
        fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
    }
}

[[noreturn]] void fail_open(const TextUnit& unit, const Platform::OpenedFile& opened) {
    switch (opened.error) {
    case Platform::OpenError::NotFound:
        fail(FailureNumber::FileNotFound, unit);
    case Platform::OpenError::AccessDenied:
        fail(FailureNumber::PermissionDenied, unit);
    case Platform::OpenError::BadName:
        fail(FailureNumber::FileNameSpecificationError, unit);
    default:
        fail_with_error(FailureNumber::OpenFailure, unit, opened.code);
    }
}

}  // namespace

std::string_view name_to_open(std::string_view given) {
    std::string_view name = given.substr(0, MAX_NAME_LENGTH);
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    name.remove_prefix(first);
    // NULs alone after the leading blanks leave no name at all.
    const auto last = name.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

bool names_a_file(std::string_view name) {
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

void open_unit(UnitNumber unit_number, std::string_view given_name, Platform::Direction use) {
    TextUnit& unit = unit_slot(unit_number);
    const std::string name(name_to_open(given_name));
    const bool valid = names_a_file(name);
    if (unit.connected) {
        Platform::FileIdentity existing;
        if (valid && platform().identify(name, existing) && existing == unit.identity) {
            return;
        }
        close_checked(unit);
    }
    unit.name = platform().absolute_name(name);
    if (!valid) {
        fail(FailureNumber::FileNameSpecificationError, unit);
    }
    const Platform::OpenedFile opened = platform().open_file(name, use);
    if (opened.error != Platform::OpenError::None) {
        fail_open(unit, opened);
    }
    // Two units writing one file, or one disk, would destroy it: other
    // devices alone may be shared. Decided on the file opened, not on its
    // name: by the time of the open, the name may designate another file
    // than it did before.
    if (opened.identity.one_unit_only()) {
        if (const TextUnit* holder = unit_holding(opened.identity)) {
            // Nothing was written through this handle: the refusal is the report.
            (void)platform().close_file(opened.handle);
            fail(FailureNumber::OpenFailure, unit,
                 "the file is already connected to unit " + std::to_string(holder->number));
        }
    }
    unit.connected = true;
    unit.handle = opened.handle;
    unit.read_only = opened.read_only;
    unit.held_by_another = opened.held_by_another;
    unit.created = opened.created;
    unit.identity = opened.identity;
    unit.claim_pending = opened.identity.one_unit_only();
    unit.cut_pending = opened.identity.regular;
    unit.reader.reset(READ_AHEAD_BYTES);
}

void skip_byte_order_mark(UnitNumber unit_number) { unit_slot(unit_number).reader.skip_byte_order_mark(); }

std::string_view read_record_ahead(UnitNumber unit_number) {
    TextUnit& unit = connected_unit(unit_number);
    const RecordReader::Result result = unit.reader.next(platform(), unit.handle);
    if (result.status == RecordReader::Status::EndOfFile) {
        // The line the read needed: past the last one, or the Ctrl-Z line;
        // and, for a file this run made, why a name that the user meant to
        // be there ended so soon.
        const std::string location = end_of_file_location(unit.reader.records_read() + 1);
        if (unit.created) {
            fail_in_file(FailureNumber::EndOfFileDuringRead, unit, {location, CREATED_EMPTY});
        }
        fail_in_file(FailureNumber::EndOfFileDuringRead, unit, {location});
    }
    if (result.status == RecordReader::Status::Error) {
        fail_with_error(FailureNumber::ErrorDuringRead, unit, result.error);
    }
    return unit.reader.record();
}

std::string_view last_record(UnitNumber unit_number) { return unit_slot(unit_number).reader.record(); }

std::size_t last_line(UnitNumber unit_number) { return unit_slot(unit_number).reader.records_read(); }

void fail_conversion(UnitNumber unit_number, const FieldFailure& failure) {
    // No record is read after the field's, so the reader still holds it.
    const FieldColumns& field = failure.field;
    fail_in_file(
        FailureNumber::InputConversionError, unit_slot(unit_number),
        {field_location(last_line(unit_number), field.first, field.width, last_record(unit_number))});
}

void write_record_rest(const TextUnit& unit, std::string_view record, const Platform::Transfer& transfer) {
    if (transfer.error != 0) {
        fail_with_error(FailureNumber::ErrorDuringWrite, unit, transfer.error);
    }
    // A stream that took part of the record, or none, for now.
    if (const auto code = platform().wait_until_ready(unit.handle, Platform::Direction::Writing); code != 0) {
        fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
    }
    if (const auto code = write_when_ready(platform(), unit.handle, record.substr(transfer.bytes));
        code != 0) {
        fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
    }
}

void write_record_first(TextUnit& unit, std::string_view record) {
    if (!unit.connected && unit.number < 0) {
        connect_console(unit);
    }
    if (unit.read_only) {
        // Held by another program, the file may be written once that
        // program lets it go: a write refused for now, not a file that
        // may not be written.
        if (unit.held_by_another != 0) {
            fail_with_error(FailureNumber::ErrorDuringWrite, unit, unit.held_by_another);
        }
        fail(FailureNumber::WriteToReadonlyFile, unit);
    }
    if (unit.claim_pending) {
        claim(unit);
    }
    if (unit.reader.unread() > 0) {
        // Written data goes where reading stopped, not where it read ahead to.
        if (const auto code = platform().step_back(unit.handle, unit.reader.unread()); code != 0) {
            fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
        }
        unit.reader.discard_unread();
    }
    if (const auto code = write_when_ready(platform(), unit.handle, record); code != 0) {
        fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
    }
    if (unit.cut_pending) {
        unit.cut_pending = false;
        if (const auto code = platform().cut(unit.handle); code != 0) {
            fail_with_error(FailureNumber::ErrorDuringWrite, unit, code);
        }
    }
    unit.writes_straight = true;
}

void close_units_and_end(std::uint32_t status) {
    for (UnitNumber number = 1; number <= FILE_UNITS; ++number) {
        if (TextUnit& unit = unit_slot(number); unit.connected) {
            close_checked(unit);
        }
    }
    end_process(status);
}

void write_list_directed(std::string_view text) {
    std::string record(1, ' ');
    record += text;
    record += LINE_END;
    write_record(CONSOLE_OUTPUT_UNIT, record);
}

}  // namespace velkoran
