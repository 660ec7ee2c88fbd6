#include "run/check.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "check/check.h"
#include "check/checked_file.h"
#include "check/checked_read.h"
#include "check/findings.h"
#include "check/measurement_check.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/run_program.h"
#include "store/records.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// The configuration's lines, as a run reads them into the set.
struct CheckedConfiguration {
    bool complete = false;
    Configuration values{};
    std::array<bool, CountFields::count> counts_in_range{};
};

// TEMPORARY, until the check of a folder moves to src/check with its own
// way of naming files: the name in the folder, as the findings show it.
std::string in_folder(std::string_view folder, std::string_view name) {
    const bool absolute =
        name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (folder.empty() || absolute) {
        return std::string(name);
    }
    const bool separated = folder.ends_with('/') || folder.ends_with('\\');
    return std::string(folder) + (separated ? "" : "/") + std::string(name);
}

CheckedConfiguration check_configuration(Platform& system, Findings& findings, std::string_view folder) {
    CheckedConfiguration configuration;
    CheckedFile file(system);
    const std::string path = in_folder(folder, CONFIGURATION_FILE_NAME);
    if (!file.open(path, path, findings)) {
        return configuration;
    }
    file.skip_byte_order_mark();
    const auto ended = [&](const CheckedRead& read) {
        if (!read.complete && !file.failed()) {
            findings.error(file.name(), read.missing_line, 1,
                           file_ends_before(read.missing_line) +
                               ": it needs 5 lines, the prefix, three names and the counts");
        }
        return !read.complete;
    };
    bool names_complete = true;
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
    CountFields::with_items(std::as_const(configuration.values),
                            [&](const auto&... count) { counts = {count...}; });
    const auto columns = element_columns<COUNTS_READ>(read.record);
    for (std::size_t count = 0; count < counts.size(); ++count) {
        const Accepted& accepted = *CountFields::accepted[count];
        const std::int32_t value = counts[count];
        const bool converted = (read.failed_items >> count & 1U) == 0;
        configuration.counts_in_range[count] = converted && value >= accepted.min && value <= accepted.max;
        if (converted && !configuration.counts_in_range[count]) {
            findings.error(
                file.name(), COUNTS_LINE, columns[element_of_item(LAYOUT<COUNTS_READ>, count)].first + 1,
                std::string(CountFields::names[count]) + ", " + std::to_string(value) + ", is out of range " +
                    std::to_string(accepted.min) + "-" + std::to_string(accepted.max));
        }
    }
    return configuration;
}

// The files of the folder checked; the names of the files checked.
std::string check_in(Platform& system, Findings& findings, std::string_view folder) {
    const CheckedConfiguration configuration = check_configuration(system, findings, folder);
    std::string files = in_folder(folder, CONFIGURATION_FILE_NAME);
    constexpr std::size_t WAVELENGTHS = CountFields::index_of<&Configuration::wavelength_count>();
    constexpr std::size_t MEASUREMENTS = CountFields::index_of<&Configuration::measurement_count>();
    if (configuration.complete && configuration.counts_in_range[WAVELENGTHS] &&
        configuration.counts_in_range[MEASUREMENTS]) {
        const Configuration& values = configuration.values;
        const std::string built =
            build_file_name(view_of(values.path_prefix), view_of(values.measurement_file_name));
        // In a folder, the name the open takes, without its leading blanks.
        const std::string name = folder.empty() ? built : in_folder(folder, name_to_open(built));
        check_measurement_file(
            system, name, name,
            {.wavelengths = values.wavelength_count, .measurements = values.measurement_count}, findings);
        files += " and " + name;
    }
    return files;
}

}  // namespace

// TEMPORARY stand-in for the check of one folder in src/check.
void check_folder(Platform& system, Findings& findings, std::string_view folder) {
    (void)check_in(system, findings, folder);
}

std::uint32_t check_files(Units& units) {
    Findings findings(units);
    const std::string files = check_in(units.platform(), findings, "");
    findings.sum_up(files);
    return findings.none() ? NORMAL_END : CHECK_FOUND_PROBLEMS;
}

std::uint32_t check_folders(Units& units, std::span<const Folder> folders) {
    Findings findings(units);
    for (const Folder& folder : folders) {
        check_folder(units.platform(), findings, folder.path);
    }
    findings.sum_up(counted(folders.size(), "folder"));
    return findings.none() ? NORMAL_END : CHECK_FOUND_PROBLEMS;
}

}  // namespace velkoran
