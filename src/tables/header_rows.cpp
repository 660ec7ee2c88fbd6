/*
 * Writes the first two rows of both tables. Each row is a lead cell, then a pair of cells per
 * measurement, then an empty record; the pieces before it are built with "$", so the whole row
 * ends as one line.
 */
#include "tables/header_rows.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "store/records.h"
#include "tables/both_tables.h"

namespace velkoran {
namespace {

// The m/e and c/in labels differ, so each table gets its own record.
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
static_assert(COLUMN_LABELS.size() == static_cast<std::size_t>(label_width(MAX_MEASUREMENTS)),
              "labels for every measurement number");

}  // namespace

void write_column_header_row(const MeasurementSet& set) {
    write_both_tables<R"(("number , wavelength", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        // k = 42 has width 2, so entry 1 writes " , m42 , e42" and " , c42 , in42".
        COLUMN_LABELS[static_cast<std::size_t>(label_width(k) - 1)](k);
    }
    write_both_tables<R"((""))">();
}

void write_title_row(const MeasurementSet& set) {
    const TitleKind& kind = TITLE_KINDS[static_cast<std::size_t>(set.title_index - 1)];
    const auto both_tables = [](std::string_view record) { write_to_both_tables(record); };
    write_both_tables<R"((" - , microns ", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        // RecordSink keeps only a pointer to its callable, so both_tables is a named local that
        // outlives every call.
        kind.build(k, set.header(k), RecordSink(both_tables));
    }
    write_both_tables<R"((""))">();
}

}  // namespace velkoran
