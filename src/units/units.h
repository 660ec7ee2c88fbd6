// The units of one run: a slot per unit number, the system they reach, and
// the buffer their records are built in. A run makes one and hands it down;
// two runs, each with its own, share nothing.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "layout/record_writer.h"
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

class Units {
public:
    explicit Units(Platform& system);
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    [[nodiscard]] Platform& platform() const { return system_; }
    // Whether standard output is a terminal, which takes some bytes for
    // commands; asked of the system once.
    [[nodiscard]] bool console_is_terminal() const { return console_is_terminal_; }

    // The slot of a unit number: 1 to 4, CONSOLE_OUTPUT_UNIT or
    // CONSOLE_INPUT_UNIT. Inline, as every record asks.
    TextUnit& slot(UnitNumber number) {
        if (number == CONSOLE_OUTPUT_UNIT) {
            return slots_[CONSOLE_OUTPUT_SLOT];
        }
        if (number == CONSOLE_INPUT_UNIT) {
            return slots_[CONSOLE_INPUT_SLOT];
        }
        assert(number >= 1 && number <= FILE_UNITS && "the unit numbers are fixed in the program");
        return slots_[static_cast<std::size_t>(number - 1)];
    }

    // The connected file unit that holds the file, if any; the console
    // output unit for the file that standard output writes to.
    const TextUnit* holding(const Platform::FileIdentity& identity);
    // Disconnects the unit; what the system said as it closed the unit's file.
    Platform::ErrorCode close(TextUnit& unit);
    // Closes every connected file, whatever the system says; the console
    // stays open and nothing is written.
    void close_all();

    // Where every record of the run is built: one is built whole and handed
    // on before the next is begun, and kept out of every frame, as the
    // hardened build guards each frame that holds an array.
    record_writing::RecordBuffer& record_buffer() { return record_buffer_; }

private:
    static constexpr std::size_t CONSOLE_OUTPUT_SLOT = FILE_UNITS;
    static constexpr std::size_t CONSOLE_INPUT_SLOT = FILE_UNITS + 1;

    Platform& system_;
    bool console_is_terminal_;
    std::array<TextUnit, FILE_UNITS + 2> slots_;
    record_writing::RecordBuffer record_buffer_;
};

}  // namespace velkoran
