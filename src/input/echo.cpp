#include "input/echo.h"

#include "store/units.h"
#include "units/text_unit.h"

namespace velkoran {

void echo_header(const MeasurementSet& set, int k) {
    const MeasurementHeader& h = set.header(k);
    write_formatted<"(I3, 2X, A19, 2X, A8, 2X, F10.6, 2X, F11.6, 2X, F5.0)">(
        CONSOLE_OUTPUT_UNIT, h.sample_number, h.date_time, h.clock_time, h.position_a, h.longitude,
        h.altitude);
    write_formatted<
        R"(("N = ", I3, 2X, "Date_time ", A19, 2X, "Time = ", A8, 2X, " Altitude = ", F10.6, 2X, "Longitude = =", F11.6, 2X, "Altitude = ", F5.0, $))">(
        PROTOCOL_UNIT, h.sample_number, h.date_time, h.clock_time, h.position_a, h.longitude, h.altitude);
}

void echo_column_header_line(const MeasurementSet& set) {
    write_formatted<"(A70, /)">(CONSOLE_OUTPUT_UNIT, set.column_header_line);
    write_formatted<"(A80)">(PROTOCOL_UNIT, set.column_header_line);
}

void echo_wavelength_record(const MeasurementSet& set, int k, int j) {
    const WavelengthRecord& r = set.value(k, j);
    write_formatted<"(I4, F8.4, 4X, F8.4, 2X, 2F8.4, I4)">(CONSOLE_OUTPUT_UNIT, j, set.wavelength(j),
                                                           r.c_value, r.m_value, r.e_value, r.in_value);
}

}  // namespace velkoran
