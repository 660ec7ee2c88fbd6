// Text units: numbered connections to files and the console, read and
// written one record at a time by layouts.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/input_items.h"
#include "layout/record_writer.h"
#include "units/unit_number.h"
#include "units/units.h"

namespace velkoran {

// The name that an open uses of the text it is given: at most its first
// 256 characters, without leading blanks and without trailing blanks and
// NULs. It names a file when it is not empty and holds no NUL.
std::string_view name_to_open(std::string_view given);
bool names_a_file(std::string_view name);

// Connects a unit (1 to 4) to a file, for the use the unit makes of it. An
// existing file is connected at its first byte and cut after the first
// record written to it; a missing one is created empty; a named pipe is
// connected for that use alone. Opening the file that the unit already
// holds changes nothing.
void open_unit(Units& units, UnitNumber unit_number, std::string_view given_name, Platform::Direction use);
// Why a file is not written: another run claimed it first (see
// Platform::claim_for_writing).
inline constexpr std::string_view CLAIMED_BY_ANOTHER_RUN = "the file is being written by another run";
// Right after the unit's open: a UTF-8 byte order mark at the very start of
// its file is no part of the first line; columns and lines count after it.
void skip_byte_order_mark(Units& units, UnitNumber unit_number);

// Closes every file unit at the normal end of a run. A close that the
// system refuses is failure 38 on its unit: a write that it had taken on
// trust failed after all.
void close_units_checked(Units& units);

// Writes one record holding a blank and then the text to the console.
void write_list_directed(Units& units, std::string_view text);

// Hands one finished record, line end included, to the unit's file in one
// write; a failure ends the run. The first record claims a file for this
// run: one that another run has claimed ends the run before any byte of it
// changes. Inline for the records that need nothing but their write call,
// nearly all; the others take write_record_first, and a stream that is not
// ready for all of a record write_record_rest.
void write_record_first(Units& units, TextUnit& unit, std::string_view record);
void write_record_rest(Units& units, const TextUnit& unit, std::string_view record,
                       const Platform::Transfer& transfer);
inline void write_record(Units& units, UnitNumber unit_number, std::string_view record) {
    TextUnit& unit = units.slot(unit_number);
    if (!unit.writes_straight) [[unlikely]] {
        write_record_first(units, unit, record);
        return;
    }
    if (const Platform::Transfer transfer = units.platform().write_all(unit.handle, record);
        transfer.error != 0 || transfer.not_ready) [[unlikely]] {
        write_record_rest(units, unit, record, transfer);
    }
}
// The unit's next record; the end of the file or a failure ends the run.
// On a file unit, the end's report names the line the read needed. Inline
// for a line that lies whole in the bytes read ahead, nearly every one, and
// always: left to itself the compiler keeps it out of line, at a cost on
// every record read; read_record_ahead takes the others, reading more first.
std::string_view read_record_ahead(Units& units, UnitNumber unit_number);
[[gnu::always_inline]] inline std::string_view read_record(Units& units, UnitNumber unit_number) {
    TextUnit& unit = units.slot(unit_number);
    unit.writes_straight = false;
    if (unit.reader.next_in_read_ahead()) [[likely]] {
        return unit.reader.record();
    }
    return read_record_ahead(units, unit_number);
}
// The unit's last record read, valid until its next read, and its line
// number, from 1.
std::string_view last_record(Units& units, UnitNumber unit_number);
std::size_t last_line(Units& units, UnitNumber unit_number);
// Ends the run for a field of the unit's current record that did not
// convert; the report shows the field with its line and columns.
[[noreturn]] void fail_conversion(Units& units, UnitNumber unit_number, const FieldFailure& failure);

// Builds the records of layout T from the items (one more at each `/`) and
// hands each to the unit as it is finished; a failure ends the run.
template <LayoutText T, class... Items>
void write_formatted(Units& units, UnitNumber unit_number, const Items&... items) {
    build_records_in<T>(
        units.record_buffer(),
        [&units, unit_number](std::string_view record) { write_record(units, unit_number, record); },
        items...);
}

// Reads the unit's next record (one more for each `/` of layout T) into the
// items; a failure ends the run.
template <LayoutText T, class... Items>
void read_formatted(Units& units, UnitNumber unit_number, Items&... items) {
    take_items<T>([&units, unit_number] { return read_record(units, unit_number); },
                  [&units, unit_number](const FieldFailure& failure) -> bool {
                      fail_conversion(units, unit_number, failure);
                  },
                  items...);
}

}  // namespace velkoran
