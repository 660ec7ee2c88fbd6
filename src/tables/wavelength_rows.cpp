/*
 * Writes one row per wavelength to both tables: the row start with the wavelength, then each
 * measurement's pair, with the last measurement's pair in its own closing layout.
 */
#include "tables/wavelength_rows.h"

#include "store/records.h"
#include "tables/both_tables.h"

namespace velkoran {
namespace {

template <LayoutText T, class Fields>
void write_pair(UnitNumber unit, const WavelengthRecord& values) {
    Fields::with_items(values, [unit](const auto&... items) { write_formatted<T>(unit, items...); });
}

}  // namespace

void write_wavelength_rows(const MeasurementSet& set) {
    const int last = set.measurement_count;
    for (int j = 1; j <= set.wavelength_count; ++j) {
        write_both_tables<ROW_START>(j, set.wavelength(j));
        // Stops before the last measurement, whose pair takes the LAST_PAIR layouts below; with a
        // count of 1 this loop writes nothing.
        for (int k = 1; k < last; ++k) {
            write_pair<ME_PAIR, MePairFields>(ME_TABLE_UNIT, set.value(k, j));
            write_pair<CIN_PAIR, CinPairFields>(CIN_TABLE_UNIT, set.value(k, j));
        }
        write_pair<ME_LAST_PAIR, MePairFields>(ME_TABLE_UNIT, set.value(last, j));
        write_pair<CIN_LAST_PAIR, CinPairFields>(CIN_TABLE_UNIT, set.value(last, j));
    }
}

}  // namespace velkoran
