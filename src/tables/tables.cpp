/*
 * Writes both tables: the column-label row, the title row, then the wavelength rows.
 */
#include "tables/tables.h"

#include "tables/header_rows.h"
#include "tables/wavelength_rows.h"

namespace velkoran {

void write_tables(const MeasurementSet& set) {
    write_column_header_row(set);
    write_title_row(set);
    write_wavelength_rows(set);
}

}  // namespace velkoran
