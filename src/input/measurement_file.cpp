#include "input/measurement_file.h"

#include <cstdint>

#include "input/echo.h"
#include "store/units.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

void read_header(MeasurementSet& set, int k) {
    MeasurementHeader& h = set.header(k);
    std::int32_t altitude = 0;
    read_formatted<HEADER_READ>(MEASUREMENT_UNIT, h.sample_number, h.date_time, h.clock_time, h.position_a,
                                h.longitude, altitude);
    h.altitude = altitude;
}

void read_wavelength_record(MeasurementSet& set, int k, int j) {
    WavelengthRecord& r = set.value(k, j);
    read_formatted<WAVELENGTH_READ>(MEASUREMENT_UNIT, set.wavelength(j), r.c_value, r.m_value, r.e_value,
                                    r.in_value);
}

}  // namespace

void read_measurements(MeasurementSet& set) {
    for (int k = 1; k <= set.measurement_count; ++k) {
        read_header(set, k);
        echo_header(set, k);
        read_formatted<COLUMN_HEADER_READ>(MEASUREMENT_UNIT, set.column_header_line);
        echo_column_header_line(set);
        for (int j = 1; j <= set.wavelength_count; ++j) {
            read_wavelength_record(set, k, j);
            echo_wavelength_record(set, k, j);
        }
    }
}

}  // namespace velkoran
