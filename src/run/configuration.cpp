#include "run/configuration.h"

#include <array>
#include <cstdint>

#include "run/run_program.h"
#include "store/file_units.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// Where line 5, just read, holds a count: the line after the report of a
// count out of range.
std::string count_location(Units& units, std::size_t count) {
    const std::string_view record = last_record(units, CONFIGURATION_UNIT);
    const FieldColumns field =
        element_columns<COUNTS_READ>(record)[element_of_item(LAYOUT<COUNTS_READ>, count)];
    return field_location(last_line(units, CONFIGURATION_UNIT), field.first, field.width, record);
}

// The counts in the order a run tests them: the first out of range ends it.
bool counts_accepted(Units& units, const MeasurementSet& set) {
    std::array<std::int32_t, CountFields::count> counts{};
    CountFields::with_items(set, [&](const auto&... count) { counts = {count...}; });
    for (std::size_t count = 0; count < counts.size(); ++count) {
        const Accepted& accepted = *CountFields::accepted[count];
        if (counts[count] < accepted.min || counts[count] > accepted.max) {
            reject_configuration(units, accepted.message, count_location(units, count));
            return false;
        }
    }
    return true;
}

}  // namespace

void open_configuration(Units& units, std::string_view name) {
    open_unit(units, CONFIGURATION_UNIT, name, Platform::Direction::Reading);
    skip_byte_order_mark(units, CONFIGURATION_UNIT);
}

bool read_configuration(Units& units, MeasurementSet& set) {
    open_configuration(units, CONFIGURATION_FILE_NAME);
    NameLineFields::with_items(
        set, [&](auto&... name) { (read_formatted<NAME_LINE_READ>(units, CONFIGURATION_UNIT, name), ...); });
    CountFields::with_items(
        set, [&](auto&... count) { read_formatted<COUNTS_READ>(units, CONFIGURATION_UNIT, count...); });
    return counts_accepted(units, set);
}

}  // namespace velkoran
