#include "run/configuration.h"

#include "run/run_program.h"
#include "store/units.h"
#include "tables/tables.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// Where line 5, just read, holds a count: the line after the report of a
// count out of range.
std::string count_location(std::size_t count) {
    const std::string_view record = last_record(CONFIGURATION_UNIT);
    const FieldColumns field = element_columns<COUNTS_READ>(record)[count];
    return field_location(last_line(CONFIGURATION_UNIT), field.first, field.width, record);
}

}  // namespace

void open_configuration(std::string_view name) {
    open_unit(CONFIGURATION_UNIT, name, Platform::Direction::Reading);
    skip_byte_order_mark(CONFIGURATION_UNIT);
}

void read_configuration(MeasurementSet& set) {
    open_configuration(CONFIGURATION_FILE_NAME);
    read_formatted<NAME_LINE_READ>(CONFIGURATION_UNIT, set.path_prefix);
    read_formatted<NAME_LINE_READ>(CONFIGURATION_UNIT, set.measurement_file_name);
    read_formatted<NAME_LINE_READ>(CONFIGURATION_UNIT, set.me_table_file_name);
    read_formatted<NAME_LINE_READ>(CONFIGURATION_UNIT, set.cin_table_file_name);
    read_formatted<COUNTS_READ>(CONFIGURATION_UNIT, set.wavelength_count, set.measurement_count,
                                set.title_index);

    if (set.wavelength_count < 1 || set.wavelength_count > MAX_WAVELENGTHS) {
        reject_configuration("Number of wavelengths is out of range 1-16 !",
                             count_location(WAVELENGTH_COUNT));
    }
    if (set.measurement_count < 1 || set.measurement_count > MAX_MEASUREMENTS) {
        reject_configuration("Number of measurements is out of range [1-500] !",
                             count_location(MEASUREMENT_COUNT));
    }
    if (set.title_index < 1 || set.title_index > TITLE_KINDS) {
        reject_configuration("Wrong title index !", count_location(TITLE_INDEX));
    }
}

}  // namespace velkoran
