/*
 * Reads the measurement file one block per measurement: the header, then the column-header line,
 * then one record per wavelength. Each read is echoed before the next one, so a failing read
 * leaves the console and protocol written only up to the reads before it.
 */
#include "input/measurement_file.h"

#include "input/echo.h"
#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

template <LayoutText T>
const auto READ_INTO = [](auto&... items) { read_formatted<T>(MEASUREMENT_UNIT, items...); };

void read_header(MeasurementSet& set, int k) {
    HeaderFields::with_items(set.header(k), READ_INTO<HEADER_READ>);
}

void read_wavelength_record(MeasurementSet& set, int k, int j) {
    // The wavelength is a leading item held once for the whole set, so each block's record writes
    // the same slot again.
    WavelengthFields::with_items(set.value(k, j), READ_INTO<WAVELENGTH_READ>, set.wavelength(j));
}

}  // namespace

void read_measurements(MeasurementSet& set) {
    for (int k = 1; k <= set.measurement_count; ++k) {
        read_header(set, k);
        echo_header(set, k);
        ColumnHeaderFields::with_items(set, READ_INTO<COLUMN_HEADER_READ>);
        echo_column_header_line(set);
        for (int j = 1; j <= set.wavelength_count; ++j) {
            read_wavelength_record(set, k, j);
            echo_wavelength_record(set, k, j);
        }
    }
}

}  // namespace velkoran
