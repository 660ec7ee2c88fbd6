#include "tables/wavelength_rows.h"

#include "store/records.h"
#include "tables/both_tables.h"

namespace velkoran {
namespace {

template <LayoutText T, class Fields>
void write_pair(Units& units, UnitNumber unit, const WavelengthRecord& values) {
    Fields::with_items(values,
                       [&units, unit](const auto&... items) { write_formatted<T>(units, unit, items...); });
}

}  // namespace

void write_wavelength_rows(Units& units, const MeasurementSet& set) {
    const int last = set.measurement_count;
    for (int j = 1; j <= set.wavelength_count; ++j) {
        write_both_tables<ROW_START>(units, j, set.wavelength(j));
        for (int k = 1; k < last; ++k) {
            write_pair<ME_PAIR, MePairFields>(units, ME_TABLE_UNIT, set.value(k, j));
            write_pair<CIN_PAIR, CinPairFields>(units, CIN_TABLE_UNIT, set.value(k, j));
        }
        write_pair<ME_LAST_PAIR, MePairFields>(units, ME_TABLE_UNIT, set.value(last, j));
        write_pair<CIN_LAST_PAIR, CinPairFields>(units, CIN_TABLE_UNIT, set.value(last, j));
    }
}

}  // namespace velkoran
