/*
 * Checks a folder's Velkoran.cfg and the measurement file it names without creating anything.
 * check_folder opens the configuration and rejects a missing or non-text file. It then passes the
 * file to check_configuration, which reads the name lines and the counts line as a run does and
 * collects errors and warnings. What it returns decides the next steps: the run's opens are
 * weighed only when all lines were read, and the measurement file is checked only when its
 * wavelength and measurement counts are in range. Every path ends in Findings::write.
 */
#include "check/check.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "check/checked_read.h"
#include "check/file_lines.h"
#include "check/measurement_check.h"
#include "check/open_check.h"
#include "check/text_kind.h"
#include "store/file_names.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// Width of the single name field; long-name warnings measure from here.
constexpr std::size_t NAME_COLUMNS = LAYOUT<NAME_LINE_READ>.elements[0].width;
// Positions of the two counts that shape the measurement file, used to look up counts_in_range.
constexpr std::size_t WAVELENGTHS = CountFields::index_of<&Configuration::wavelength_count>();
constexpr std::size_t MEASUREMENTS = CountFields::index_of<&Configuration::measurement_count>();

// The configuration's lines, as a run reads them into the set.
struct CheckedConfiguration {
    // Set only once every name line and the counts line were read, even if a count fails to
    // convert.
    bool complete = false;
    Configuration values{};
    // Per count field: true only if it converted and lies within its accepted range.
    std::array<bool, CountFields::count> counts_in_range{};
    // Views the counts line held by the file's FileLines, so it is valid only while those lines
    // live.
    std::string_view counts_record;
};

// A name line longer than the field: a run reads its first 80 columns.
void warn_of_long_name(const CheckedFile& file, const CheckedRead& read, Findings& findings) {
    // Columns are 1-based: a 90-character line with an 80-column field is marked from column 81,
    // 10 wide.
    if (read.record.size() > NAME_COLUMNS) {
        findings.warning(
            file.number,
            {.line = read.line, .column = NAME_COLUMNS + 1, .width = read.record.size() - NAME_COLUMNS},
            read.record,
            "the line goes on past column " + std::to_string(NAME_COLUMNS) + ", and a run reads its first " +
                std::to_string(NAME_COLUMNS) +
                " columns only: " + quoted(trim_trailing_blanks(read.record.substr(0, NAME_COLUMNS))));
    }
}

// Text after the counts' fields, which a run does not read.
void warn_of_text_after_counts(const CheckedFile& file, const CheckedRead& read, Findings& findings) {
    const FieldColumns last = element_columns<COUNTS_READ>(read.record)[LAYOUT<COUNTS_READ>.count - 1];
    // end is the 0-based index just past the last field, which is also that field's 1-based last
    // column. For " 2  2 3  12", end is 7 and the first non-blank after it is at index 9, so the
    // warning points to column 10.
    const std::size_t end = last.first + last.width;
    const std::size_t text = read.record.find_first_not_of(' ', end);
    if (end < read.record.size() && text != std::string_view::npos) {
        findings.warning(file.number,
                         {.line = read.line, .column = text + 1, .width = read.record.size() - text},
                         read.record,
                         "text after column " + std::to_string(end) +
                             ", which a run does not read: do the counts stand in the columns they should?");
    }
}

CheckedConfiguration check_configuration(const CheckedFile& file, Findings& findings) {
    CheckedConfiguration configuration;
    const FileLines& lines = file.lines;
    // Reports the first line the file lacks and returns true when the read stopped short.
    const auto ended = [&](const CheckedRead& read) {
        if (!read.complete) {
            findings.error(file.number, {.line = read.missing_line}, std::nullopt,
                           file_ends_before(read.missing_line) +
                               ": it needs 5 lines, the prefix, three names and the counts; a run ends with "
                               "failure 24");
        }
        return !read.complete;
    };
    bool names_complete = true;
    NameLineFields::with_items(configuration.values, [&](auto&... name) {
        std::ptrdiff_t line = 0;
        ((names_complete = names_complete &&
                           [&] {
                               const CheckedRead read = checked_read<NAME_LINE_READ>(lines, ++line, name);
                               if (!ended(read)) {
                                   warn_of_long_name(file, read, findings);
                               }
                               return read.complete;
                           }()),
         ...);
    });
    if (!names_complete) {
        // complete stays false, so check_folder skips both the opens and the measurement file.
        return configuration;
    }
    CheckedRead read;
    CountFields::with_items(configuration.values, [&](auto&... count) {
        read = checked_read<COUNTS_READ>(lines, COUNTS_LINE, count...);
    });
    if (ended(read)) {
        return configuration;
    }
    configuration.complete = true;
    configuration.counts_record = read.record;
    // Copies the counts out in field order so the range loop can index them next to read.failed.
    std::array<std::int32_t, CountFields::count> counts{};
    CountFields::with_items(std::as_const(configuration.values),
                            [&](const auto&... count) { counts = {count...}; });
    LineFindings found;
    // Its fields may abut, and commas may end them: only what does not read is said.
    add_field_errors(read, CountFields::names, WHOLE_NUMBERS<COUNTS_READ>, found);
    const auto columns = element_columns<COUNTS_READ>(read.record);
    for (std::size_t count = 0; count < counts.size(); ++count) {
        const Accepted& accepted = *CountFields::accepted[count];
        const std::int32_t value = counts[count];
        const bool converted = !read.failed(count);
        configuration.counts_in_range[count] = converted && value >= accepted.min && value <= accepted.max;
        if (converted && !configuration.counts_in_range[count]) {
            // The error is placed on the field's own columns. In " 2501 9", 501 starts at index 2
            // and is reported at column 3. A width of at least 1 keeps a marker under an empty
            // field.
            const FieldColumns& field = columns[element_of_item(LAYOUT<COUNTS_READ>, count)];
            found.add({.severity = Severity::Error,
                       .place = {.column = field.first + 1, .width = std::max<std::size_t>(field.width, 1)},
                       .text = std::string(CountFields::names[count]) + ", " + std::to_string(value) +
                               ", is out of range " + std::to_string(accepted.min) + "-" +
                               std::to_string(accepted.max)});
        }
    }
    // The line's collected findings go out together, with the counts record shown under them.
    found.settle_into(findings, file, COUNTS_LINE, read.record);
    warn_of_text_after_counts(file, read, findings);
    return configuration;
}

}  // namespace

std::string in_folder(std::string_view folder, std::string_view name) {
    // A leading slash or backslash, or a drive letter followed by ':', marks a path that is kept
    // as it is.
    const bool absolute =
        name.starts_with('/') || name.starts_with('\\') || (name.size() > 1 && name[1] == ':');
    if (folder.empty() || absolute) {
        return std::string(name);
    }
    std::string path(folder);
    // Adds a '/' only when the folder lacks a separator: "data" plus "scans.txt" gives
    // "data/scans.txt", and "data\" plus the same name gives "data\scans.txt".
    if (!path.ends_with('/') && !path.ends_with('\\')) {
        path += '/';
    }
    return path + std::string(name);
}

void check_folder(Platform& system, Findings& findings, std::string_view folder) {
    const std::string configuration_name = in_folder(folder, CONFIGURATION_FILE_NAME);
    const FileLines lines =
        FileLines::read(system, configuration_name, COUNTS_LINE, FileLines::ByteOrderMark::Skipped);
    const CheckedFile file{lines, findings.add_file(configuration_name)};
    if (!lines.opened()) {
        // Only NotFound gets the text about what a run does; any other refusal is described from
        // its system code.
        const bool missing = lines.refusal().error == Platform::OpenError::NotFound;
        findings.error(file.number, {}, std::nullopt,
                       missing
                           ? "file not found: a run creates an empty Velkoran.cfg and ends with failure 24"
                           : "the file cannot be opened: " + system.describe(lines.refusal().code));
        findings.write();
        return;
    }
    // not_text returns a description only when the first bytes are not plain text. One finding is
    // then enough, so checking stops there.
    if (const auto what = not_text(lines.first_bytes())) {
        findings.error(file.number, {}, std::nullopt, *what);
        findings.write();
        return;
    }
    const CheckedConfiguration configuration = check_configuration(file, findings);
    const Configuration& values = configuration.values;
    if (configuration.complete) {
        check_opens(system, file, values, folder, findings);
    }
    // Only the two counts that shape the file must be in range; an out-of-range title index is
    // still reported, but the file is read.
    if (configuration.complete && configuration.counts_in_range[WAVELENGTHS] &&
        configuration.counts_in_range[MEASUREMENTS]) {
        const std::string name =
            build_file_name(view_of(values.path_prefix), view_of(values.measurement_file_name));
        CountsLine counts{.file = file,
                          .record = configuration.counts_record,
                          .wavelengths = values.wavelength_count,
                          .measurements = values.measurement_count,
                          .title_index = values.title_index};
        // Falls back to the built name when the joined name is empty.
        const std::string shown = in_folder(folder, name_to_open(name));
        check_measurement_file(system, shown.empty() ? name : shown, in_folder(folder, name_to_open(name)),
                               counts, findings);
    }
    findings.write();
}

}  // namespace velkoran
