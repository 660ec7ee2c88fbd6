// The units of the process: one slot per unit number, and the one way out
// of the process, which closes every connected unit first.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "os/platform.h"
#include "units/record_reader.h"
#include "units/unit_number.h"

namespace velkoran {

struct TextUnit {
    UnitNumber number = 0;  // fixed with the slot
    bool connected = false;
    Platform::Handle handle = -1;
    std::string name;  // absolute, as failure reports show it
    bool read_only = false;
    // Read only while another program holds the file: what the system
    // said of that, for the first write to report.
    Platform::ErrorCode held_by_another = 0;
    bool created = false;  // by this run's open, missing before
    bool claim_pending = false;
    bool cut_pending = false;
    // Nothing stands between a record and its write call: the unit is
    // connected and may be written, its file is cut already, and no byte is
    // read ahead. Set by the first write that finds it so, cleared by every
    // read, open and close; every record after it is one call.
    bool writes_straight = false;
    Platform::FileIdentity identity;
    RecordReader reader;
};

inline constexpr UnitNumber FILE_UNITS = 4;  // units 1 to 4

inline constexpr std::size_t CONSOLE_OUTPUT_SLOT = FILE_UNITS;
inline constexpr std::size_t CONSOLE_INPUT_SLOT = FILE_UNITS + 1;
using UnitSlots = std::array<TextUnit, FILE_UNITS + 2>;

// Units 1 to 4, then the console output and the console input. Reached
// through unit_slot alone, which every record asks: inline, so that
// asking costs a comparison or two.
extern UnitSlots unit_slots;

// The slot of a unit number: 1 to 4, CONSOLE_OUTPUT_UNIT or CONSOLE_INPUT_UNIT.
inline TextUnit& unit_slot(UnitNumber number) {
    if (number == CONSOLE_OUTPUT_UNIT) {
        return unit_slots[CONSOLE_OUTPUT_SLOT];
    }
    if (number == CONSOLE_INPUT_UNIT) {
        return unit_slots[CONSOLE_INPUT_SLOT];
    }
    assert(number >= 1 && number <= FILE_UNITS && "the unit numbers are fixed in the program");
    return unit_slots[static_cast<std::size_t>(number - 1)];
}
// The connected file unit that holds the file, if any; the console output
// unit for the file that standard output writes to.
const TextUnit* unit_holding(const Platform::FileIdentity& identity);
// Disconnects the unit; what the system said as it closed the unit's file.
Platform::ErrorCode close_unit(TextUnit& unit);

// Closes every connected file, whatever the system says; the console stays
// open and nothing is written.
void close_all_units();

// The system that every unit reaches, named by the program's main; from
// then on, units reach it through platform(). Inline, as every record asks.
void connect_platform(Platform& system);
extern Platform* connected_platform;
inline Platform& platform() {
    assert(connected_platform != nullptr && "run_program connects the platform first");
    return *connected_platform;
}

// Closes every unit and ends the process with the status, which nothing
// said at a close changes: the end of a run that is already failing.
[[noreturn]] void end_process(std::uint32_t status);

}  // namespace velkoran
