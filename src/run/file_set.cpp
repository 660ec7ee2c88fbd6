/*
 * Opens a run's four units in turn: the measurement file for reading, then the two table files and
 * the protocol for writing, each path built from the set's prefix and a name.
 */
#include "run/file_set.h"

#include "store/file_units.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {

void open_file_set(Units& units, const MeasurementSet& set) {
    const std::string_view prefix = view_of(set.path_prefix);
    open_unit(units, MEASUREMENT_UNIT, build_file_name(prefix, view_of(set.measurement_file_name)),
              Platform::Direction::Reading);
    open_unit(units, ME_TABLE_UNIT, build_file_name(prefix, view_of(set.me_table_file_name)),
              Platform::Direction::Writing);
    open_unit(units, CIN_TABLE_UNIT, build_file_name(prefix, view_of(set.cin_table_file_name)),
              Platform::Direction::Writing);
    // The protocol's name is fixed; the other three names come from the set.
    open_unit(units, PROTOCOL_UNIT, build_file_name(prefix, PROTOCOL_FILE_NAME),
              Platform::Direction::Writing);
}

}  // namespace velkoran
