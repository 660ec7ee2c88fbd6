#include "input/echo.h"

#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

template <LayoutText T>
auto write_to(Units& units, UnitNumber unit) {
    return [&units, unit](const auto&... items) { write_formatted<T>(units, unit, items...); };
}

}  // namespace

void echo_header(Units& units, const MeasurementSet& set, int k) {
    const MeasurementHeader& h = set.header(k);
    HeaderFields::with_items(h, write_to<HEADER_ECHO>(units, CONSOLE_OUTPUT_UNIT));
    HeaderFields::with_items(h, write_to<HEADER_PROTOCOL>(units, PROTOCOL_UNIT));
}

void echo_column_header_line(Units& units, const MeasurementSet& set) {
    ColumnHeaderFields::with_items(set, write_to<COLUMN_HEADER_ECHO>(units, CONSOLE_OUTPUT_UNIT));
    ColumnHeaderFields::with_items(set, write_to<COLUMN_HEADER_PROTOCOL>(units, PROTOCOL_UNIT));
}

void echo_wavelength_record(Units& units, const MeasurementSet& set, int k, int j) {
    WavelengthFields::with_items(set.value(k, j), write_to<WAVELENGTH_ECHO>(units, CONSOLE_OUTPUT_UNIT), j,
                                 set.wavelength(j));
}

}  // namespace velkoran
