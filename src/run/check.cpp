#include "run/check.h"

#include <array>
#include <cstdint>
#include <string>

#include "check/check.h"
#include "check/checked_file.h"
#include "check/checked_read.h"
#include "check/findings.h"
#include "check/measurement_check.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/run_program.h"
#include "store/measurement_set.h"
#include "tables/tables.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

constexpr std::array<std::string_view, 1> NAME_LINE_FIELDS{"the name"};
constexpr std::array<std::string_view, 3> COUNT_FIELDS{"the wavelengths per block", "the blocks to read",
                                                       "the title index"};
static_assert(COUNT_FIELDS.size() == LAYOUT<COUNTS_READ>.data_fields);

struct Count {
    std::size_t field;  // of COUNTS_READ
    std::int32_t min;
    std::int32_t max;
};
constexpr std::array<Count, 3> COUNTS{{
    {WAVELENGTH_COUNT, 1, MAX_WAVELENGTHS},
    {MEASUREMENT_COUNT, 1, MAX_MEASUREMENTS},
    {TITLE_INDEX, 1, TITLE_KINDS},
}};

// The configuration's lines, as a run reads them into the set.
struct CheckedConfiguration {
    bool complete = false;
    std::array<Text<80>, 4> names{};
    std::array<std::int32_t, 3> counts{};
    std::array<bool, 3> counts_in_range{};
};

constexpr std::size_t COUNTS_LINE = 5;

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

CheckedConfiguration check_configuration(Findings& findings, std::string_view folder) {
    CheckedConfiguration configuration;
    CheckedFile file;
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
    for (Text<80>& name : configuration.names) {
        if (ended(checked_read<NAME_LINE_READ>(file, NAME_LINE_FIELDS, findings, name))) {
            return configuration;
        }
    }
    std::array<std::int32_t, 3>& counts = configuration.counts;
    const CheckedRead read =
        checked_read<COUNTS_READ>(file, COUNT_FIELDS, findings, counts[0], counts[1], counts[2]);
    if (ended(read)) {
        return configuration;
    }
    configuration.complete = true;
    const auto columns = element_columns<COUNTS_READ>(read.record);
    for (const Count& count : COUNTS) {
        const std::int32_t value = counts[count.field];
        const bool converted = (read.failed_items >> count.field & 1U) == 0;
        configuration.counts_in_range[count.field] = converted && value >= count.min && value <= count.max;
        if (converted && !configuration.counts_in_range[count.field]) {
            findings.error(file.name(), COUNTS_LINE, columns[count.field].first + 1,
                           std::string(COUNT_FIELDS[count.field]) + ", " + std::to_string(value) +
                               ", is out of range " + std::to_string(count.min) + "-" +
                               std::to_string(count.max));
        }
    }
    return configuration;
}

// The files checked, as the summary names them.
std::string check_in(Findings& findings, std::string_view folder) {
    const CheckedConfiguration configuration = check_configuration(findings, folder);
    std::string files = in_folder(folder, CONFIGURATION_FILE_NAME);
    if (configuration.complete && configuration.counts_in_range[WAVELENGTH_COUNT] &&
        configuration.counts_in_range[MEASUREMENT_COUNT]) {
        const std::string built =
            build_file_name(view_of(configuration.names[0]), view_of(configuration.names[1]));
        // In a folder, the name the open takes, without its leading blanks.
        const std::string name = folder.empty() ? built : in_folder(folder, name_to_open(built));
        check_measurement_file(name, name,
                               {.wavelengths = configuration.counts[WAVELENGTH_COUNT],
                                .measurements = configuration.counts[MEASUREMENT_COUNT]},
                               findings);
        files += " and " + name;
    }
    return files;
}

}  // namespace

// TEMPORARY stand-in for the check of one folder in src/check.
void check_folder(Findings& findings, std::string_view folder) { (void)check_in(findings, folder); }

void check_files() {
    Findings findings;
    const std::string files = check_in(findings, "");
    findings.sum_up(files);
    stop_run(findings.none() ? NORMAL_END : CHECK_FOUND_PROBLEMS);
}

void check_folders(std::span<const Folder> folders) {
    Findings findings;
    for (const Folder& folder : folders) {
        check_folder(findings, folder.path);
    }
    findings.sum_up(counted(folders.size(), "folder"));
    stop_run(findings.none() ? NORMAL_END : CHECK_FOUND_PROBLEMS);
}

}  // namespace velkoran
