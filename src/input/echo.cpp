#include "input/echo.h"

#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

template <LayoutText T>
const auto WRITE_TO =
    [](UnitNumber unit) { return [unit](const auto&... items) { write_formatted<T>(unit, items...); }; };

}  // namespace

void echo_header(const MeasurementSet& set, int k) {
    const MeasurementHeader& h = set.header(k);
    HeaderFields::with_items(h, WRITE_TO<HEADER_ECHO>(CONSOLE_OUTPUT_UNIT));
    HeaderFields::with_items(h, WRITE_TO<HEADER_PROTOCOL>(PROTOCOL_UNIT));
}

void echo_column_header_line(const MeasurementSet& set) {
    ColumnHeaderFields::with_items(set, WRITE_TO<COLUMN_HEADER_ECHO>(CONSOLE_OUTPUT_UNIT));
    ColumnHeaderFields::with_items(set, WRITE_TO<COLUMN_HEADER_PROTOCOL>(PROTOCOL_UNIT));
}

void echo_wavelength_record(const MeasurementSet& set, int k, int j) {
    WavelengthFields::with_items(set.value(k, j), WRITE_TO<WAVELENGTH_ECHO>(CONSOLE_OUTPUT_UNIT), j,
                                 set.wavelength(j));
}

}  // namespace velkoran
