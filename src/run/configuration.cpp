#include "run/configuration.h"

#include "records/text_unit.h"
#include "run/run_program.h"
#include "store/units.h"
#include "tables/tables.h"

namespace velkoran {

void open_configuration(std::string_view name) {
    open_unit(CONFIGURATION_UNIT, name);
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
        reject_configuration("Number of wavelengths is out of range 1-16 !");
    }
    if (set.measurement_count < 1 || set.measurement_count > MAX_MEASUREMENTS) {
        reject_configuration("Number of measurements is out of range [1-500] !");
    }
    if (set.title_index < 1 || set.title_index > TITLE_KINDS) {
        reject_configuration("Wrong title index !");
    }
}

}  // namespace velkoran
