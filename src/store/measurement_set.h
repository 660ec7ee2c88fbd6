// The one store of a run: its configuration and every measurement read.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "layout/text.h"

namespace velkoran {

inline constexpr int MAX_WAVELENGTHS = 16;
inline constexpr int MAX_MEASUREMENTS = 500;

// The measurements are left as the allocation finds them: only what is
// read is ever written or looked at, so the store costs no pass over its
// whole capacity. MeasurementSet{} gives one of zeros.
struct MeasurementHeader {
    std::int32_t sample_number;
    Text<19> date_time;
    Text<8> clock_time;
    double position_a;
    double longitude;
    double altitude;  // read as an integer; always a whole number
};

struct WavelengthRecord {
    double c_value;
    double m_value;
    double e_value;
    std::int64_t in_value;
};

// What Velkoran.cfg holds: read on its own by the check of a run's files.
struct Configuration {
    Text<80> path_prefix{};
    Text<80> measurement_file_name{};
    Text<80> me_table_file_name{};
    Text<80> cin_table_file_name{};
    std::int32_t wavelength_count = 0;
    std::int32_t measurement_count = 0;
    std::int32_t title_index = 0;
};

// Indices are 1-based, as the records and tables number them: measurement
// k = 1 .. measurement_count, wavelength j = 1 .. wavelength_count. The
// counts are checked before any index is used, so an index out of range is
// a fault of the program, caught by the assertions in the test builds.
struct MeasurementSet : Configuration {
    // One list for the whole run: every block overwrites it.
    std::array<double, MAX_WAVELENGTHS> wavelengths{};
    Text<80> column_header_line{};

    std::array<MeasurementHeader, MAX_MEASUREMENTS> headers;
    // By wavelength first: a table row reads one wavelength of every
    // measurement, and so reads consecutive memory.
    std::array<std::array<WavelengthRecord, MAX_MEASUREMENTS>, MAX_WAVELENGTHS> values;

    MeasurementHeader& header(int k) { return headers[measurement_index(k)]; }
    [[nodiscard]] const MeasurementHeader& header(int k) const { return headers[measurement_index(k)]; }
    WavelengthRecord& value(int k, int j) { return values[wavelength_index(j)][measurement_index(k)]; }
    [[nodiscard]] const WavelengthRecord& value(int k, int j) const {
        return values[wavelength_index(j)][measurement_index(k)];
    }
    double& wavelength(int j) { return wavelengths[wavelength_index(j)]; }
    [[nodiscard]] double wavelength(int j) const { return wavelengths[wavelength_index(j)]; }

private:
    static std::size_t measurement_index(int k) {
        assert(k >= 1 && k <= MAX_MEASUREMENTS);
        return static_cast<std::size_t>(k - 1);
    }
    static std::size_t wavelength_index(int j) {
        assert(j >= 1 && j <= MAX_WAVELENGTHS);
        return static_cast<std::size_t>(j - 1);
    }
};

// The run's one set, reserved at its full capacity on the first call; the
// run ends with failure 41 when the memory cannot be had.
MeasurementSet& reserve_measurement_set();

}  // namespace velkoran
