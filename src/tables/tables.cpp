#include "tables/tables.h"

#include <array>
#include <cstddef>

#include "tables/lockstep.h"

namespace velkoran {
namespace {

template <LayoutText Me, LayoutText Cin>
void write_column_labels(int k) {
    write_formatted<Me>(ME_TABLE_UNIT, k, k);
    write_formatted<Cin>(CIN_TABLE_UNIT, k, k);
}

// By label width: m1 .. m9, m10 .. m99, m100 .. m500.
constexpr std::array<void (*)(int k), 3> COLUMN_LABELS{
    write_column_labels<R"((" , m", I1, " , e", I1, $))", R"((" , c", I1, " , in", I1, $))">,
    write_column_labels<R"((" , m", I2, " , e", I2, $))", R"((" , c", I2, " , in", I2, $))">,
    write_column_labels<R"((" , m", I3, " , e", I3, $))", R"((" , c", I3, " , in", I3, $))">,
};

}  // namespace

void write_tables(const MeasurementSet& set) {
    write_column_header_row(set);
    write_title_row(set);
    write_wavelength_rows(set);
}

void write_column_header_row(const MeasurementSet& set) {
    write_both_tables<R"(("number , wavelength", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        COLUMN_LABELS[static_cast<std::size_t>(label_width(k) - 1)](k);
    }
    write_both_tables<R"((""))">();
}

}  // namespace velkoran
