#include "units/text_unit.h"

#include <algorithm>
#include <string>

#include "os/transfer.h"
#include "units/failure.h"
#include "units/units.h"

namespace velkoran {
namespace {

constexpr std::size_t MAX_NAME_LENGTH = 256;

void connect_console(Platform& system, TextUnit& unit) {
    const bool output = unit.number == CONSOLE_OUTPUT_UNIT;
    unit.connected = true;
    unit.handle = output ? system.standard_output() : system.standard_input();
    unit.name = output ? "CONOUT$" : "CONIN$";
    // The console is read a byte at a time: what follows the line at the
    // prompt belongs to whoever reads standard input next.
    unit.reader.reset(1);
}

TextUnit& connected_unit(Units& units, UnitNumber number) {
    TextUnit& unit = units.slot(number);
    if (!unit.connected && number < 0) {
        connect_console(units.platform(), unit);
    }
    return unit;
}

[[noreturn]] void fail(FailureNumber failure, const TextUnit& unit, std::string_view detail = {}) {
    raise_failure(failure, {.number = unit.number, .name = unit.name, .detail = detail});
}

[[noreturn]] void fail_with_error(Units& units, FailureNumber failure, const TextUnit& unit,
                                  Platform::ErrorCode code) {
    fail(failure, unit, units.platform().describe(code));
}

// A failed read says where in a file it failed; the console has no lines
// that anyone could look up.
[[noreturn]] void fail_in_file(FailureNumber failure, const TextUnit& unit,
                               std::initializer_list<std::string_view> after) {
    raise_failure(failure, {.number = unit.number, .name = unit.name, .detail = {}},
                  unit.number > 0 ? after : std::initializer_list<std::string_view>());
}

constexpr std::string_view CREATED_EMPTY = "the file did not exist before this run, which created it empty";

// ---- open

// Two runs writing one file at once would mix their records: the first
// write claims the file for this run until it ends, and a file that another
// run claimed is left as it is.
void claim(Units& units, TextUnit& unit) {
    unit.claim_pending = false;
    if (!units.platform().claim_for_writing(unit.handle)) {
        fail(FailureNumber::ErrorDuringWrite, unit, CLAIMED_BY_ANOTHER_RUN);
    }
}

void close_checked(Units& units, TextUnit& unit) {
    if (const auto code = units.close(unit); code != 0) {
        fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
    }
}

[[noreturn]] void fail_open(Units& units, const TextUnit& unit, const Platform::OpenedFile& opened) {
    switch (opened.error) {
    case Platform::OpenError::NotFound:
        fail(FailureNumber::FileNotFound, unit);
    case Platform::OpenError::AccessDenied:
        fail(FailureNumber::PermissionDenied, unit);
    case Platform::OpenError::BadName:
        fail(FailureNumber::FileNameSpecificationError, unit);
    default:
        fail_with_error(units, FailureNumber::OpenFailure, unit, opened.code);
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

void open_unit(Units& units, UnitNumber unit_number, std::string_view given_name, Platform::Direction use) {
    Platform& system = units.platform();
    TextUnit& unit = units.slot(unit_number);
    const std::string name(name_to_open(given_name));
    const bool valid = names_a_file(name);
    if (unit.connected) {
        Platform::FileIdentity existing;
        if (valid && system.identify(name, existing) && existing == unit.identity) {
            return;
        }
        close_checked(units, unit);
    }
    unit.name = system.absolute_name(name);
    if (!valid) {
        fail(FailureNumber::FileNameSpecificationError, unit);
    }
    const Platform::OpenedFile opened = system.open_file(name, use);
    if (opened.error != Platform::OpenError::None) {
        fail_open(units, unit, opened);
    }
    // Two units writing one file, or one disk, would destroy it: other
    // devices alone may be shared. Decided on the file opened, not on its
    // name: by the time of the open, the name may designate another file
    // than it did before.
    if (opened.identity.one_unit_only()) {
        if (const TextUnit* holder = units.holding(opened.identity)) {
            // Nothing was written through this handle: the refusal is the report.
            (void)system.close_file(opened.handle);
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

void skip_byte_order_mark(Units& units, UnitNumber unit_number) {
    units.slot(unit_number).reader.skip_byte_order_mark();
}

std::string_view read_record_ahead(Units& units, UnitNumber unit_number) {
    TextUnit& unit = connected_unit(units, unit_number);
    const RecordReader::Result result = unit.reader.next(units.platform(), unit.handle);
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
        fail_with_error(units, FailureNumber::ErrorDuringRead, unit, result.error);
    }
    return unit.reader.record();
}

std::string_view last_record(Units& units, UnitNumber unit_number) {
    return units.slot(unit_number).reader.record();
}

std::size_t last_line(Units& units, UnitNumber unit_number) {
    return units.slot(unit_number).reader.records_read();
}

void fail_conversion(Units& units, UnitNumber unit_number, const FieldFailure& failure) {
    // No record is read after the field's, so the reader still holds it.
    const FieldColumns& field = failure.field;
    fail_in_file(FailureNumber::InputConversionError, units.slot(unit_number),
                 {field_location(last_line(units, unit_number), field.first, field.width,
                                 last_record(units, unit_number))});
}

void write_record_rest(Units& units, const TextUnit& unit, std::string_view record,
                       const Platform::Transfer& transfer) {
    Platform& system = units.platform();
    if (transfer.error != 0) {
        fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, transfer.error);
    }
    // A stream that took part of the record, or none, for now.
    if (const auto code = system.wait_until_ready(unit.handle, Platform::Direction::Writing); code != 0) {
        fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
    }
    if (const auto code = write_when_ready(system, unit.handle, record.substr(transfer.bytes)); code != 0) {
        fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
    }
}

void write_record_first(Units& units, TextUnit& unit, std::string_view record) {
    Platform& system = units.platform();
    if (!unit.connected && unit.number < 0) {
        connect_console(system, unit);
    }
    if (unit.read_only) {
        // Held by another program, the file may be written once that
        // program lets it go: a write refused for now, not a file that
        // may not be written.
        if (unit.held_by_another != 0) {
            fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, unit.held_by_another);
        }
        fail(FailureNumber::WriteToReadonlyFile, unit);
    }
    if (unit.claim_pending) {
        claim(units, unit);
    }
    if (unit.reader.unread() > 0) {
        // Written data goes where reading stopped, not where it read ahead to.
        if (const auto code = system.step_back(unit.handle, unit.reader.unread()); code != 0) {
            fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
        }
        unit.reader.discard_unread();
    }
    if (const auto code = write_when_ready(system, unit.handle, record); code != 0) {
        fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
    }
    if (unit.cut_pending) {
        unit.cut_pending = false;
        if (const auto code = system.cut(unit.handle); code != 0) {
            fail_with_error(units, FailureNumber::ErrorDuringWrite, unit, code);
        }
    }
    unit.writes_straight = true;
}

void close_units_checked(Units& units) {
    for (UnitNumber number = 1; number <= FILE_UNITS; ++number) {
        if (TextUnit& unit = units.slot(number); unit.connected) {
            close_checked(units, unit);
        }
    }
}

void write_list_directed(Units& units, std::string_view text) {
    std::string record(1, ' ');
    record += text;
    record += LINE_END;
    write_record(units, CONSOLE_OUTPUT_UNIT, record);
}

}  // namespace velkoran
