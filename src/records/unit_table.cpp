#include "records/unit_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>

namespace velkoran {
namespace {

UnitSlots numbered_slots() {
    UnitSlots slots;
    for (UnitNumber number = 1; number <= FILE_UNITS; ++number) {
        slots[static_cast<std::size_t>(number - 1)].number = number;
    }
    slots[CONSOLE_OUTPUT_SLOT].number = CONSOLE_OUTPUT_UNIT;
    slots[CONSOLE_INPUT_SLOT].number = CONSOLE_INPUT_UNIT;
    return slots;
}

}  // namespace

Platform* connected_platform = nullptr;

// Made before the program starts, so no record asks whether it exists yet.
UnitSlots unit_slots = numbered_slots();

const TextUnit* unit_holding(const Platform::FileIdentity& identity) {
    const UnitSlots& units = unit_slots;
    const auto* holder = std::find_if(units.begin(), units.end(), [&](const TextUnit& unit) {
        return unit.connected && unit.number > 0 && unit.identity == identity;
    });
    if (holder != units.end()) {
        return holder;
    }
    // The file that standard output writes to is the console's from the
    // start, written or not: a unit would write it through a second
    // position, or read the console's lines back.
    Platform::FileIdentity console;
    if (platform().standard_output_identity(console) && console == identity) {
        return &units[CONSOLE_OUTPUT_SLOT];
    }
    return nullptr;
}

void connect_platform(Platform& system) { connected_platform = &system; }

void close_unit(TextUnit& unit) {
    if (unit.number > 0) {
        platform().close_file(unit.handle);
    }
    unit.connected = false;
    unit.writes_straight = false;
}

void close_all_units() {
    for (TextUnit& unit : unit_slots) {
        if (unit.connected) {
            close_unit(unit);
        }
    }
}

void end_process(std::uint32_t status) {
    close_all_units();
    platform().exit_process(status);
    // Never reached: every platform's exit ends the process (or, in memory,
    // throws). The compiler cannot see that through the virtual call.
    std::abort();
}

}  // namespace velkoran
