#include <string_view>
#include <utility>

#include "tables/lockstep.h"
#include "tables/tables.h"

namespace velkoran {
namespace {

// The last pair of a row ends it: no separator after it.
constexpr LayoutText ME_LAST_PAIR = R"((F6.4, " , ", F6.4))";
constexpr LayoutText CIN_LAST_PAIR = R"((F6.4, " , ", I1))";

// Whether the two fields of a pair's record show asterisks.
template <LayoutText T, class First, class Second>
std::pair<bool, bool> pair_overflows(const First& first, const Second& second) {
    std::pair<bool, bool> overflows;
    build_records<T>(
        [&](std::string_view record) {
            const auto shows_asterisks = [&](const Element& field) {
                return record.substr(field.column, field.width).find('*') != std::string_view::npos;
            };
            overflows = {shows_asterisks(LAYOUT<T>.elements[0]), shows_asterisks(LAYOUT<T>.elements[2])};
        },
        first, second);
    return overflows;
}

}  // namespace

CellsOverflowing overflowing_cells(const WavelengthRecord& values) {
    const auto [m, e] = pair_overflows<ME_LAST_PAIR>(values.m_value, values.e_value);
    const auto [c, in] = pair_overflows<CIN_LAST_PAIR>(values.c_value, values.in_value);
    return {.m_value = m, .e_value = e, .c_value = c, .in_value = in};
}

void write_wavelength_rows(const MeasurementSet& set) {
    const int last = set.measurement_count;
    for (int j = 1; j <= set.wavelength_count; ++j) {
        write_both_tables<R"((I4, " , ", F6.4, " , ", $))">(j, set.wavelength(j));
        for (int k = 1; k < last; ++k) {
            const WavelengthRecord& v = set.value(k, j);
            write_formatted<R"((F6.4, " , ", F6.4, " , ", $))">(ME_TABLE_UNIT, v.m_value, v.e_value);
            write_formatted<R"((F6.4, " , ", I1, " , ", $))">(CIN_TABLE_UNIT, v.c_value, v.in_value);
        }
        // The last pair ends the row: no separator after it.
        const WavelengthRecord& v = set.value(last, j);
        write_formatted<ME_LAST_PAIR>(ME_TABLE_UNIT, v.m_value, v.e_value);
        write_formatted<CIN_LAST_PAIR>(CIN_TABLE_UNIT, v.c_value, v.in_value);
    }
}

}  // namespace velkoran
