// A small measurement file and its configuration, as tests write them: one
// block as the instrument writes it, repeated.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velkoran::test_support {

// The records of a block, each with its line end.
inline constexpr std::string_view HEADER_RECORD =
    " 101  2026-07-14 07:30:00  09:30:00   47.376888     8.541694   556\n";
inline constexpr std::string_view COLUMN_HEADER_LINE = "  lambda     c-val    m-val   e-val    in\n";
inline constexpr std::string_view WAVELENGTH_RECORD = "  0.3400      0.5522    3.8637  0.1321   1\n";

// One block: four lines of free text, the header record, two more, the
// column-header line, one more, and a record per wavelength.
inline std::string measurement_block(int wavelengths) {
    std::string block = "scan\nsite\noperator\n----\n";
    block += HEADER_RECORD;
    block += "\nChannel data\n";
    block += COLUMN_HEADER_LINE;
    block += "----\n";
    for (int j = 0; j < wavelengths; ++j) {
        block += WAVELENGTH_RECORD;
    }
    return block;
}

inline std::string measurement_file(int wavelengths, int blocks) {
    std::string file;
    for (int k = 0; k < blocks; ++k) {
        file += measurement_block(wavelengths);
    }
    return file;
}

// Velkoran.cfg for a blank prefix, the three names and the counts, the
// title chosen by the sample number.
inline std::string configuration(std::string_view measurements, std::string_view me_table,
                                 std::string_view cin_table, int wavelengths, int measurement_count) {
    char counts[16];
    std::snprintf(counts, sizeof counts, "%2d%3d 1", wavelengths, measurement_count);
    return "\n" + std::string(measurements) + "\n" + std::string(me_table) + "\n" + std::string(cin_table) +
           "\n" + counts + "\n";
}

}  // namespace velkoran::test_support
