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
std::string count_location(std::size_t count) {
    const std::string_view record = last_record(CONFIGURATION_UNIT);
    const FieldColumns field =
        element_columns<COUNTS_READ>(record)[element_of_item(LAYOUT<COUNTS_READ>, count)];
    return field_location(last_line(CONFIGURATION_UNIT), field.first, field.width, record);
}

// The counts in the order a run tests them: the first out of range ends it.
void test_counts(const MeasurementSet& set) {
    std::array<std::int32_t, CountFields::count> counts{};
    CountFields::with_items(set, [&](const auto&... count) { counts = {count...}; });
    for (std::size_t count = 0; count < counts.size(); ++count) {
        const Accepted& accepted = *CountFields::accepted[count];
        if (counts[count] < accepted.min || counts[count] > accepted.max) {
            reject_configuration(accepted.message, count_location(count));
        }
    }
}

}  // namespace

void open_configuration(std::string_view name) {
    open_unit(CONFIGURATION_UNIT, name);
    skip_byte_order_mark(CONFIGURATION_UNIT);
}

void read_configuration(MeasurementSet& set) {
    open_configuration(CONFIGURATION_FILE_NAME);
    NameLineFields::with_items(
        set, [](auto&... name) { (read_formatted<NAME_LINE_READ>(CONFIGURATION_UNIT, name), ...); });
    CountFields::with_items(
        set, [](auto&... count) { read_formatted<COUNTS_READ>(CONFIGURATION_UNIT, count...); });
    test_counts(set);
}

}  // namespace velkoran
