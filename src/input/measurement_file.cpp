#include "input/measurement_file.h"

#include "input/echo.h"
#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

template <LayoutText T>
auto read_into(Units& units) {
    return [&units](auto&... items) { read_formatted<T>(units, MEASUREMENT_UNIT, items...); };
}

void read_header(Units& units, MeasurementSet& set, int k) {
    HeaderFields::with_items(set.header(k), read_into<HEADER_READ>(units));
}

void read_wavelength_record(Units& units, MeasurementSet& set, int k, int j) {
    WavelengthFields::with_items(set.value(k, j), read_into<WAVELENGTH_READ>(units), set.wavelength(j));
}

}  // namespace

void read_measurements(Units& units, MeasurementSet& set) {
    for (int k = 1; k <= set.measurement_count; ++k) {
        read_header(units, set, k);
        echo_header(units, set, k);
        ColumnHeaderFields::with_items(set, read_into<COLUMN_HEADER_READ>(units));
        echo_column_header_line(units, set);
        for (int j = 1; j <= set.wavelength_count; ++j) {
            read_wavelength_record(units, set, k, j);
            echo_wavelength_record(units, set, k, j);
        }
    }
}

}  // namespace velkoran
