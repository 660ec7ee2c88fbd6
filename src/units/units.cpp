#include "units/units.h"

#include <algorithm>
#include <cstddef>

namespace velkoran {

Units::Units(Platform& system) : system_(system), console_is_terminal_(system.standard_output_is_terminal()) {
    for (UnitNumber number = 1; number <= FILE_UNITS; ++number) {
        slots_[static_cast<std::size_t>(number - 1)].number = number;
    }
    slots_[CONSOLE_OUTPUT_SLOT].number = CONSOLE_OUTPUT_UNIT;
    slots_[CONSOLE_INPUT_SLOT].number = CONSOLE_INPUT_UNIT;
}

const TextUnit* Units::holding(const Platform::FileIdentity& identity) {
    const auto* holder = std::find_if(slots_.begin(), slots_.end(), [&](const TextUnit& unit) {
        return unit.connected && unit.number > 0 && unit.identity == identity;
    });
    if (holder != slots_.end()) {
        return holder;
    }
    // The file that standard output writes to is the console's from the
    // start, written or not: a unit would write it through a second
    // position, or read the console's lines back.
    Platform::FileIdentity console;
    if (system_.standard_output_identity(console) && console == identity) {
        return &slots_[CONSOLE_OUTPUT_SLOT];
    }
    return nullptr;
}

Platform::ErrorCode Units::close(TextUnit& unit) {
    unit.connected = false;
    unit.writes_straight = false;
    return unit.number > 0 ? system_.close_file(unit.handle) : 0;
}

void Units::close_all() {
    for (TextUnit& unit : slots_) {
        if (unit.connected) {
            (void)close(unit);
        }
    }
}

}  // namespace velkoran
