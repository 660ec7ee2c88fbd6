#include "tables/tables.h"

#include "tables/labels.h"
#include "tables/lockstep.h"

namespace velkoran {
namespace {

// Labels as wide as k's digits: m1 .. m9, m10 .. m99, m100 .. m500.
void write_column_labels(int k) {
    switch (label_width(k)) {
    case 1:
        write_formatted<R"((" , m", I1, " , e", I1, $))">(ME_TABLE_UNIT, k, k);
        write_formatted<R"((" , c", I1, " , in", I1, $))">(CIN_TABLE_UNIT, k, k);
        break;
    case 2:
        write_formatted<R"((" , m", I2, " , e", I2, $))">(ME_TABLE_UNIT, k, k);
        write_formatted<R"((" , c", I2, " , in", I2, $))">(CIN_TABLE_UNIT, k, k);
        break;
    default:
        write_formatted<R"((" , m", I3, " , e", I3, $))">(ME_TABLE_UNIT, k, k);
        write_formatted<R"((" , c", I3, " , in", I3, $))">(CIN_TABLE_UNIT, k, k);
        break;
    }
}

}  // namespace

int label_width(int k) { return characters_of(k); }

void write_tables(const MeasurementSet& set) {
    write_column_header_row(set);
    write_title_row(set);
    write_wavelength_rows(set);
}

void write_column_header_row(const MeasurementSet& set) {
    write_both_tables<R"(("number , wavelength", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        write_column_labels(k);
    }
    write_both_tables<R"((""))">();
}

}  // namespace velkoran
