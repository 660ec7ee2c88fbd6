#include "input/echo.h"

#include <algorithm>
#include <cstddef>

#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

template <LayoutText T>
auto write_to(Units& units, UnitNumber unit) {
    return [&units, unit](const auto&... items) { write_formatted<T>(units, unit, items...); };
}

// A terminal takes a control byte for a command: a measurement file could
// clear the screen, retitle the window or hide what follows. On one, the
// echo shows each control byte of a text as `?`, as `ls` shows such names;
// a file or a pipe gets the bytes as they are.
bool is_control(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; }

template <std::size_t L>
Text<L> as_a_terminal_shows_it(const Text<L>& text) {
    Text<L> shown = text;
    std::ranges::replace_if(shown, is_control, '?');
    return shown;
}
template <class Item>
const Item& as_a_terminal_shows_it(const Item& item) {
    return item;
}

template <LayoutText T>
auto write_to_console(Units& units) {
    return [&units](const auto&... items) {
        if (units.console_is_terminal()) [[unlikely]] {
            write_formatted<T>(units, CONSOLE_OUTPUT_UNIT, as_a_terminal_shows_it(items)...);
        } else {
            write_formatted<T>(units, CONSOLE_OUTPUT_UNIT, items...);
        }
    };
}

}  // namespace

void echo_header(Units& units, const MeasurementSet& set, int k) {
    const MeasurementHeader& h = set.header(k);
    HeaderFields::with_items(h, write_to_console<HEADER_ECHO>(units));
    HeaderFields::with_items(h, write_to<HEADER_PROTOCOL>(units, PROTOCOL_UNIT));
}

void echo_column_header_line(Units& units, const MeasurementSet& set) {
    ColumnHeaderFields::with_items(set, write_to_console<COLUMN_HEADER_ECHO>(units));
    ColumnHeaderFields::with_items(set, write_to<COLUMN_HEADER_PROTOCOL>(units, PROTOCOL_UNIT));
}

void echo_wavelength_record(Units& units, const MeasurementSet& set, int k, int j) {
    WavelengthFields::with_items(set.value(k, j), write_to<WAVELENGTH_ECHO>(units, CONSOLE_OUTPUT_UNIT), j,
                                 set.wavelength(j));
}

}  // namespace velkoran
