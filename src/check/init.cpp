/*
 * Writes Velkoran.cfg for one measurement file. It refuses, with a "--init:" line, when the
 * configuration exists, a table name is too long, the file cannot be opened or is not text, or no
 * blocks are found. The counts come from blocks_of, which finds them from where the header records
 * stand. The text is then created, written and closed, shown line by line on the console, and
 * checked by check_folder, whose status is returned.
 */
#include "check/init.h"

#include <string>

#include "check/check.h"
#include "check/file_lines.h"
#include "check/findings.h"
#include "check/measurement_check.h"
#include "check/text_kind.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// This is the width of the name line's field: the longest name, table names included, that the
// configuration can hold.
constexpr std::size_t NAME_COLUMNS = LAYOUT<NAME_LINE_READ>.elements[0].width;

// The tables of `scans.txt` are `scans_me.csv` and `scans_cin.csv`, beside it.
std::string table_name(std::string_view measurement_file, std::string_view table) {
    // For "data/scans.txt", folder_end is 5, the stem is "scans" and the result is
    // "data/scans_me.csv". A leaf whose last point is its first character, such as ".scans", is
    // kept whole.
    const auto folder_end = measurement_file.find_last_of("/\\") + 1;  // 0 where there is no folder
    const std::string_view leaf = measurement_file.substr(folder_end);
    const auto point = leaf.find_last_of('.');
    const std::string_view stem =
        point == std::string_view::npos || point == 0 ? leaf : leaf.substr(0, point);
    return std::string(measurement_file.substr(0, folder_end)) + std::string(stem) + "_" +
           std::string(table) + ".csv";
}

int refuse(Platform& system, const std::string& why) {
    report_line(system, "--init: " + why);
    return NOTHING_TO_INIT;
}

}  // namespace

int write_configuration(Units& units, std::string_view measurement_file, std::int32_t title_kind) {
    Platform& system = units.platform();
    const std::string configuration(CONFIGURATION_FILE_NAME);
    if (system.look_up(configuration).exists) {
        report_line(system,
                    "--init: Velkoran.cfg exists already and is kept; remove it first to write a new one");
        return CONFIGURATION_KEPT;
    }
    const std::string name(measurement_file);
    const std::string me_table = table_name(name, "me");
    const std::string cin_table = table_name(name, "cin");
    // Only the cin table's name is measured: it is one letter longer than the me table's, so when
    // it fits, both do.
    if (cin_table.size() > NAME_COLUMNS || name_to_open(name).empty()) {
        return refuse(system, shown_name(name) + ": a name of Velkoran.cfg has " +
                                  std::to_string(NAME_COLUMNS) + " columns at most; give a shorter one");
    }
    const FileLines lines =
        FileLines::read(system, name, kept_lines(), FileLines::ByteOrderMark::PartOfLine1);
    if (!lines.opened()) {
        return refuse(system,
                      shown_name(name) + ": " +
                          (lines.refusal().error == Platform::OpenError::NotFound
                               ? std::string("file not found")
                               : "the file cannot be opened: " + system.describe(lines.refusal().code)));
    }
    if (const auto what = not_text(lines.first_bytes())) {
        return refuse(system, shown_name(name) + ": " + *what);
    }
    const std::optional<FileBlocks> blocks = blocks_of(lines);
    if (!blocks || blocks->blocks == 0) {
        return refuse(
            system, shown_name(name) +
                        ": no blocks found: no line reads as a header record followed by wavelength records");
    }
    // Too many wavelengths are refused, but too many blocks only cap the count at
    // MAX_MEASUREMENTS, so a run reads the first ones.
    if (blocks->wavelengths > MAX_WAVELENGTHS) {
        return refuse(system, shown_name(name) + ": its blocks have " + std::to_string(blocks->wavelengths) +
                                  " wavelengths, and a run reads " + std::to_string(MAX_WAVELENGTHS) +
                                  " at most");
    }
    // The text starts with a line end, so the configuration's first line is empty. The file and
    // its two tables follow, each on its own line, and the counts records come after them.
    std::string text = std::string(LINE_END) + name + std::string(LINE_END) + me_table +
                       std::string(LINE_END) + cin_table + std::string(LINE_END);
    const auto count = [](std::size_t value) { return static_cast<std::int32_t>(value); };
    build_records<COUNTS_READ>([&](std::string_view record) { text += record; }, count(blocks->wavelengths),
                               count(std::min<std::size_t>(blocks->blocks, MAX_MEASUREMENTS)), title_kind);
    const Platform::OpenedFile created = system.create_new(configuration);
    if (created.error != Platform::OpenError::None) {
        report_line(system, "--init: Velkoran.cfg cannot be created: " + system.describe(created.code));
        return CONFIGURATION_KEPT;
    }
    const Platform::Transfer written = system.write_all(created.handle, text);
    const Platform::ErrorCode closed = system.close_file(created.handle);
    // When both a write error and a close error occur, the write error is the one described.
    if (written.error != 0 || closed != 0) {
        report_line(system, "--init: Velkoran.cfg could not be written whole: " +
                                system.describe(written.error != 0 ? written.error : closed));
        return NOTHING_TO_INIT;
    }
    const ConsoleStyle style = Findings::console_style(system);
    std::string shown =
        "velkoran --init: wrote Velkoran.cfg for " + shown_name(name) + ":" + std::string(style.line_end);
    // Each line is shown after "  | ", with the console's line ends. Because text ends in
    // LINE_END, the last find stops exactly at its end.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(LINE_END, start);
        shown += "  | " + shown_name(text.substr(start, end - start)) + std::string(style.line_end);
        start = end + LINE_END.size();
    }
    write_record(units, CONSOLE_OUTPUT_UNIT, shown);
    Findings findings(units, style);
    // The check uses fresh findings, so the exit status is the check's own: 0 when nothing was
    // found.
    check_folder(system, findings, "");
    findings.sum_up();
    return findings.status();
}

}  // namespace velkoran
