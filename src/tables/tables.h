// The m/e table and the c/in table: comma-separated, one row per
// wavelength, two columns per measurement.
#pragma once

#include <cstdint>

#include "store/measurement_set.h"

namespace velkoran {

// The header field that labels each measurement, chosen by title_index.
enum class TitleKind : std::int32_t {
    SampleNumber = 1,
    DateTime,
    ClockTime,
    PositionA,
    Longitude,
    Altitude,
    DatePart,
};
inline constexpr std::int32_t TITLE_KINDS = static_cast<std::int32_t>(TitleKind::DatePart);

// Which of a measurement's values at one wavelength its cells in the tables
// show as asterisks, the value too wide for the cell's field.
struct CellsOverflowing {
    bool m_value = false;
    bool e_value = false;
    bool c_value = false;
    bool in_value = false;
};
CellsOverflowing overflowing_cells(const WavelengthRecord& values);

// Both tables, written in lockstep: every m/e record is followed at once by
// its c/in counterpart.
void write_tables(const MeasurementSet& set);
void write_column_header_row(const MeasurementSet& set);
void write_title_row(const MeasurementSet& set);
void write_wavelength_rows(const MeasurementSet& set);

// The columns a number takes written in full, its minus sign included: the
// width of a measurement's labels, 1, 2 or 3 for k = 1 to 500.
constexpr int label_width(std::int32_t number) {
    int columns = number < 0 ? 2 : 1;
    for (std::int32_t rest = number / 10; rest != 0; rest /= 10) {
        ++columns;
    }
    return columns;
}

}  // namespace velkoran
