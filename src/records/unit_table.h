// The units of the process: one slot per unit number, and the one way out
// of the process, which closes every connected unit first.
#pragma once

#include <cstdint>
#include <string>

#include "records/platform.h"
#include "records/record_reader.h"
#include "records/unit_number.h"

namespace velkoran {

struct TextUnit {
    UnitNumber number = 0;  // fixed with the slot
    bool connected = false;
    platform::Handle handle = -1;
    std::string name;  // absolute, as failure reports show it
    bool read_only = false;
    bool cut_pending = false;
    platform::FileIdentity identity;
    RecordReader reader;
};

inline constexpr UnitNumber FILE_UNITS = 4;  // units 1 to 4

// The slot of a unit number: 1 to 4, CONSOLE_OUTPUT_UNIT or CONSOLE_INPUT_UNIT.
TextUnit& unit_slot(UnitNumber number);
// The connected file unit that holds the file, if any; the console output
// unit for the file that standard output writes to.
const TextUnit* unit_holding(const platform::FileIdentity& identity);
void close_unit(TextUnit& unit);

// Closes every connected file; the console stays open and nothing is written.
void close_all_units();

// Closes every unit and ends the process with the status.
[[noreturn]] void end_process(std::uint32_t status);

}  // namespace velkoran
