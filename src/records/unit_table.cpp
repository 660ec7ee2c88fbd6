#include "records/unit_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

namespace velkoran {
namespace {

constexpr std::size_t CONSOLE_OUTPUT_SLOT = FILE_UNITS;
constexpr std::size_t CONSOLE_INPUT_SLOT = FILE_UNITS + 1;

using UnitSlots = std::array<TextUnit, FILE_UNITS + 2>;

UnitSlots numbered_slots() {
    UnitSlots slots;
    for (UnitNumber number = 1; number <= FILE_UNITS; ++number) {
        slots[static_cast<std::size_t>(number - 1)].number = number;
    }
    slots[CONSOLE_OUTPUT_SLOT].number = CONSOLE_OUTPUT_UNIT;
    slots[CONSOLE_INPUT_SLOT].number = CONSOLE_INPUT_UNIT;
    return slots;
}

// Made before the program starts, so no record asks whether it exists yet.
UnitSlots all_units = numbered_slots();

}  // namespace

TextUnit& unit_slot(UnitNumber number) {
    UnitSlots& units = all_units;
    if (number == CONSOLE_OUTPUT_UNIT) {
        return units[CONSOLE_OUTPUT_SLOT];
    }
    if (number == CONSOLE_INPUT_UNIT) {
        return units[CONSOLE_INPUT_SLOT];
    }
    assert(number >= 1 && number <= FILE_UNITS && "the unit numbers are fixed in the program");
    return units[static_cast<std::size_t>(number - 1)];
}

const TextUnit* unit_holding(const platform::FileIdentity& identity) {
    const UnitSlots& units = all_units;
    const auto* holder = std::find_if(units.begin(), units.end(), [&](const TextUnit& unit) {
        return unit.connected && unit.number > 0 && unit.identity == identity;
    });
    if (holder != units.end()) {
        return holder;
    }
    // The file that standard output writes to is the console's from the
    // start, written or not: a unit would write it through a second
    // position, or read the console's lines back.
    platform::FileIdentity console;
    if (platform::standard_output_identity(console) && console == identity) {
        return &units[CONSOLE_OUTPUT_SLOT];
    }
    return nullptr;
}

void close_unit(TextUnit& unit) {
    if (unit.number > 0) {
        platform::close_file(unit.handle);
    }
    unit.connected = false;
}

void close_all_units() {
    for (TextUnit& unit : all_units) {
        if (unit.connected) {
            close_unit(unit);
        }
    }
}

void end_process(std::uint32_t status) {
    close_all_units();
    platform::exit_process(status);
}

}  // namespace velkoran
