/*
 * Checks the configuration and measurement files without stopping at the first problem: each
 * problem goes to Findings. check_configuration reads the name lines one at a time with
 * NAME_LINE_READ, then the counts line with COUNTS_READ, and checks each converted count against
 * its accepted range. check_files checks the measurement file only when the configuration is
 * complete and both the wavelength and measurement counts are in range. It then sums up the
 * findings, naming the files it checked, and stops the run with NORMAL_END or
 * CHECK_FOUND_PROBLEMS.
 */
#include "run/check.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "check/checked_file.h"
#include "check/checked_read.h"
#include "check/findings.h"
#include "check/measurement_check.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/run_program.h"
#include "store/records.h"

namespace velkoran {
namespace {

// The configuration's lines, as a run reads them into the set.
struct CheckedConfiguration {
    // Set only once every line has been read; until then values may be partly filled.
    bool complete = false;
    Configuration values{};
    // One flag per count, true only when the count converted and lies within its accepted minimum
    // and maximum.
    std::array<bool, CountFields::count> counts_in_range{};
};

CheckedConfiguration check_configuration(Findings& findings) {
    CheckedConfiguration configuration;
    CheckedFile file;
    if (!file.open(CONFIGURATION_FILE_NAME, CONFIGURATION_FILE_NAME, findings)) {
        return configuration;
    }
    file.skip_byte_order_mark();
    // A read cut short because the file failed is not also reported as ending early. The lambda
    // returns true when the read is incomplete.
    const auto ended = [&](const CheckedRead& read) {
        if (!read.complete && !file.failed()) {
            findings.error(file.name(), read.missing_line, 1,
                           file_ends_before(read.missing_line) +
                               ": it needs 5 lines, the prefix, three names and the counts");
        }
        return !read.complete;
    };
    bool names_complete = true;
    // The fold's && short-circuits, so no name line is read after the first incomplete one.
    // subspan(line++, 1) passes each item its own name for reports.
    NameLineFields::with_items(configuration.values, [&](auto&... name) {
        std::size_t line = 0;
        ((names_complete = names_complete &&
                           !ended(checked_read<NAME_LINE_READ>(
                               file, std::span(NameLineFields::names).subspan(line++, 1), findings, name))),
         ...);
    });
    if (!names_complete) {
        return configuration;
    }
    CheckedRead read;
    CountFields::with_items(configuration.values, [&](auto&... count) {
        read = checked_read<COUNTS_READ>(file, CountFields::names, findings, count...);
    });
    if (ended(read)) {
        return configuration;
    }
    configuration.complete = true;
    std::array<std::int32_t, CountFields::count> counts{};
    // Copied in CountFields order, so each index matches names, accepted and the bits of
    // failed_items.
    CountFields::with_items(std::as_const(configuration.values),
                            [&](const auto&... count) { counts = {count...}; });
    const auto columns = element_columns<COUNTS_READ>(read.record);
    for (std::size_t count = 0; count < counts.size(); ++count) {
        const Accepted& accepted = *CountFields::accepted[count];
        const std::int32_t value = counts[count];
        // Bit i of failed_items is set when item i did not convert; for example, 0b10 marks the
        // second count, which is then neither in range nor reported as out of range.
        const bool converted = (read.failed_items >> count & 1U) == 0;
        configuration.counts_in_range[count] = converted && value >= accepted.min && value <= accepted.max;
        if (converted && !configuration.counts_in_range[count]) {
            // element_of_item maps the item to its layout element, columns gives that element's
            // starting column, and +1 makes it 1-based.
            findings.error(
                file.name(), COUNTS_LINE, columns[element_of_item(LAYOUT<COUNTS_READ>, count)].first + 1,
                std::string(CountFields::names[count]) + ", " + std::to_string(value) + ", is out of range " +
                    std::to_string(accepted.min) + "-" + std::to_string(accepted.max));
        }
    }
    return configuration;
}

}  // namespace

void check_files() {
    Findings findings;
    const CheckedConfiguration configuration = check_configuration(findings);
    std::string files(CONFIGURATION_FILE_NAME);
    constexpr std::size_t WAVELENGTHS = CountFields::index_of<&Configuration::wavelength_count>();
    constexpr std::size_t MEASUREMENTS = CountFields::index_of<&Configuration::measurement_count>();
    // Only these two counts decide whether the measurement file is checked.
    if (configuration.complete && configuration.counts_in_range[WAVELENGTHS] &&
        configuration.counts_in_range[MEASUREMENTS]) {
        const Configuration& values = configuration.values;
        const std::string name =
            build_file_name(view_of(values.path_prefix), view_of(values.measurement_file_name));
        check_measurement_file(
            name, name, {.wavelengths = values.wavelength_count, .measurements = values.measurement_count},
            findings);
        // The summary names the configuration file followed by " and " and the measurement file's
        // name.
        files += " and " + name;
    }
    findings.sum_up(files);
    stop_run(findings.none() ? NORMAL_END : CHECK_FOUND_PROBLEMS);
}

}  // namespace velkoran
