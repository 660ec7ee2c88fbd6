#include "tables/tables.h"

#include "tables/header_rows.h"
#include "tables/wavelength_rows.h"

namespace velkoran {

void write_tables(Units& units, const MeasurementSet& set) {
    write_column_header_row(units, set);
    write_title_row(units, set);
    write_wavelength_rows(units, set);
}

}  // namespace velkoran
