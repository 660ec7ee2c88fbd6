#include "units/unit_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "os/transfer.h"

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

// Asks for RETURN on standard error and waits for it, without asking for
// memory: the report may be of memory that could not be had.
void hold_the_window() {
    constexpr std::string_view PROMPT = "velkoran: press RETURN to close this window\n";
    Platform& system = platform();
    (void)write_when_ready(system, system.standard_error(), PROMPT);
    char typed = '\0';
    while (typed != '\n') {
        const Platform::Transfer transfer = read_when_ready(system, system.standard_input(), {&typed, 1});
        if (transfer.error != 0 || transfer.bytes == 0) {
            return;
        }
    }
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

Platform::ErrorCode close_unit(TextUnit& unit) {
    unit.connected = false;
    unit.writes_straight = false;
    return unit.number > 0 ? platform().close_file(unit.handle) : 0;
}

void close_all_units() {
    for (TextUnit& unit : unit_slots) {
        if (unit.connected) {
            (void)close_unit(unit);
        }
    }
}

void end_process(std::uint32_t status) {
    close_all_units();
    if (status != 0 && platform().console_closes_at_exit()) {
        hold_the_window();
    }
    platform().exit_process(status);
    // Never reached: every platform's exit ends the process (or, in memory,
    // throws). The compiler cannot see that through the virtual call.
    std::abort();
}

}  // namespace velkoran
