#include "check/measurement_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>

#include "check/checked_file.h"
#include "check/checked_read.h"
#include "conversions/characters.h"
#include "store/records.h"
#include "units/failure.h"

namespace velkoran {
namespace {

// Where a block's lines are, from 1, as the reads take them: the header
// record is the last line of its read, the wavelength records follow the
// column-header read.
constexpr std::size_t HEADER_LINE = LAYOUT<HEADER_READ>.record_breaks + 1;
constexpr std::size_t LINES_BEFORE_RECORDS = HEADER_LINE + LAYOUT<COLUMN_HEADER_READ>.record_breaks + 1;
static_assert(LAYOUT<WAVELENGTH_READ>.record_breaks == 0, "a wavelength record is one line");

constexpr std::size_t MAX_BLOCK_LINES = LINES_BEFORE_RECORDS + MAX_WAVELENGTHS;
constexpr std::size_t MAX_LINES = MAX_MEASUREMENTS * MAX_BLOCK_LINES;

bool holds_digit(std::string_view record, const FieldColumns& field) {
    const std::string_view text = record.substr(std::min(field.first, record.size()), field.width);
    return std::ranges::any_of(text, is_digit);
}

// Letters enough for a word: a number has one at most, its exponent's.
bool holds_words(std::string_view line) {
    constexpr std::ptrdiff_t WORD = 3;
    return std::ranges::count_if(line, [](char c) {
               const auto lower = static_cast<char>(c | 0x20);
               return lower >= 'a' && lower <= 'z';
           }) >= WORD;
}

// Whether a read of layout T took a record: every field held a number, and
// the first field digits.
template <LayoutText T>
bool took_a_record(std::string_view record, bool fields_hold_numbers) {
    constexpr std::size_t first_field = item_taking::last_record_start(LAYOUT<T>);
    return fields_hold_numbers && holds_digit(record, element_columns<T>(record)[first_field]);
}

// Whether a line reads as a header record: as the header read takes it,
// were it the read's last line. Most other lines fail at a first field.
bool reads_as_header(std::string_view line) {
    MeasurementHeader h{};
    std::size_t asked = 0;
    bool numbers = true;
    HeaderFields::with_items(h, [&](auto&... items) {
        take_items<HEADER_READ>(
            [&] { return ++asked <= LAYOUT<HEADER_READ>.record_breaks ? std::string_view() : line; },
            [&](const FieldFailure&) {
                numbers = false;
                return false;
            },
            items...);
    });
    return took_a_record<HEADER_READ>(line, numbers);
}

// What a line looks like, to tell where blocks really begin.
enum class Looks : std::uint8_t { Other, HeaderRecord, WavelengthRecord };

std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

class MeasurementCheck {
public:
    MeasurementCheck(CheckedFile& file, const BlockCounts& counts, Findings& findings)
        : file_(file),
          findings_(findings),
          wavelengths_(static_cast<std::size_t>(counts.wavelengths)),
          measurements_(static_cast<std::size_t>(counts.measurements)) {}

    void run() {
        file_.show_records_to([this](std::size_t line, std::string_view record) {
            if (line <= measurements_ * block_lines()) {
                note_looks(line, record);
            }
        });
        std::size_t k = 1;
        while (k <= measurements_ && read_block(k)) {
            ++k;
        }
        lines_read_ = file_.line();
        file_.show_records_to(nullptr);
        look_for_shifts();
        if (k > measurements_) {
            compare_wavelengths();
            look_past_the_last_block();
        }
    }

private:
    [[nodiscard]] std::size_t block_lines() const { return LINES_BEFORE_RECORDS + wavelengths_; }
    // The line of block k (from 1) at `line` of the block (from 1).
    [[nodiscard]] std::size_t line_of(std::size_t k, std::size_t line) const {
        return (k - 1) * block_lines() + line;
    }

    template <LayoutText T, class... Items>
    std::optional<CheckedRead> read(std::size_t k, std::span<const std::string_view> names, Items&... items) {
        const CheckedRead read = checked_read<T>(file_, names, findings_, items...);
        if (!read.complete) {
            if (!file_.failed()) {
                findings_.error(file_.name(), read.missing_line, 1,
                                file_ends_before(read.missing_line) + ", which block " + std::to_string(k) +
                                    " needs: " + counted(measurements_, "block") + " of " +
                                    std::to_string(block_lines()) + " lines take " +
                                    std::to_string(measurements_ * block_lines()) + " lines");
            }
            return std::nullopt;
        }
        return read;
    }

    // Every line of the blocks is looked at for a header record, to tell
    // where blocks begin after all; the wavelength records, by their reads.
    void note_looks(std::size_t line, std::string_view record) {
        looks_[line - 1] = reads_as_header(record) ? Looks::HeaderRecord : Looks::Other;
    }

    void note_wavelength_record(const CheckedRead& read, const FieldColumns& first_field) {
        if (looks_[read.line - 1] != Looks::HeaderRecord && read.fields_hold_numbers() &&
            holds_digit(read.record, first_field)) {
            looks_[read.line - 1] = Looks::WavelengthRecord;
        }
        contents_[read.line - 1] = read.record.find_first_not_of(" \t") == std::string_view::npos
                                       ? Content::Blank
                                   : holds_words(read.record) ? Content::Words
                                                              : Content::Numbers;
    }

    bool read_block(std::size_t k) {
        MeasurementHeader h{};
        std::optional<CheckedRead> header;
        HeaderFields::with_items(
            h, [&](auto&... items) { header = read<HEADER_READ>(k, HeaderFields::names, items...); });
        if (!header) {
            return false;
        }
        warn_of_columns<HEADER_READ>(file_, *header, element_columns<HEADER_READ>(header->record),
                                     HeaderFields::names, findings_);
        Text<80> column_header{};
        if (!read<COLUMN_HEADER_READ>(k, ColumnHeaderFields::names, column_header)) {
            return false;
        }
        for (std::size_t j = 1; j <= wavelengths_; ++j) {
            double& wavelength = block_wavelengths_[k - 1][j - 1];
            WavelengthRecord values{};
            std::optional<CheckedRead> record;
            WavelengthFields::with_items(
                values,
                [&](auto&... items) { record = read<WAVELENGTH_READ>(k, WavelengthFields::names, items...); },
                wavelength);
            if (!record) {
                return false;
            }
            const auto columns = element_columns<WAVELENGTH_READ>(record->record);
            note_wavelength_record(*record, columns[item_taking::last_record_start(LAYOUT<WAVELENGTH_READ>)]);
            warn_of_columns<WAVELENGTH_READ>(file_, *record, columns, WavelengthFields::names, findings_);
            if (record->fields_hold_numbers()) {
                warn_of_overflows(*record, columns, values);
            }
            wavelengths_read_[k - 1] &= record->fields_hold_numbers();
        }
        return true;
    }

    // A value too wide for its cell shows as asterisks in the tables.
    void warn_of_overflows(const CheckedRead& read,
                           const std::array<FieldColumns, LAYOUT<WAVELENGTH_READ>.count>& columns,
                           const WavelengthRecord& values) {
        const FieldsOverflowing overflowing = overflowing_cells(values);
        for (std::size_t item = 0; item < overflowing.size(); ++item) {
            if (!overflowing[item]) {
                continue;
            }
            const FieldColumns& field = columns[element_of_item(LAYOUT<WAVELENGTH_READ>, item)];
            findings_.warning(
                file_.name(), read.line, field.first + 1,
                std::string(WavelengthFields::names[item]) + " " +
                    quoted(read.record.substr(std::min(field.first, read.record.size()), field.width)) +
                    " is too wide for its column in the " + std::string(table_of(item)) +
                    " table, which shows asterisks instead");
        }
    }

    // A block that does not begin where the counts put it: a block before it
    // has more or fewer lines than the counts say, and every line after the
    // change is read in the wrong place.
    void look_for_shifts() {
        std::ptrdiff_t shift = 0;
        for (std::size_t k = 1; k <= measurements_ && line_of(k, HEADER_LINE) <= lines_read_; ++k) {
            warn_of_text_among_records(k);
            const std::size_t expected = line_of(k, HEADER_LINE);
            if (looks_[expected - 1] == Looks::HeaderRecord) {
                shift = 0;
                continue;
            }
            const std::optional<std::ptrdiff_t> found = nearest_header(expected);
            if (!found || *found == shift) {
                continue;
            }
            shift = *found;
            const auto lines = static_cast<std::size_t>(shift < 0 ? -shift : shift);
            findings_.warning(file_.name(), expected, 1,
                              "block " + std::to_string(k) +
                                  " does not begin where the counts put it: its header "
                                  "record looks to be line " +
                                  std::to_string(expected + static_cast<std::size_t>(shift)) + ", not line " +
                                  std::to_string(expected) + ", so a block before it has " +
                                  counted(lines, "line") + (shift > 0 ? " more" : " fewer") + " than " +
                                  std::to_string(block_lines()) + where_the_shift_begins(k));
        }
    }

    // The header record nearest to where one was expected, as lines from
    // there; none within a block's length.
    [[nodiscard]] std::optional<std::ptrdiff_t> nearest_header(std::size_t expected) const {
        for (std::size_t distance = 1; distance < block_lines(); ++distance) {
            if (expected > distance && looks_[expected - distance - 1] == Looks::HeaderRecord) {
                return -static_cast<std::ptrdiff_t>(distance);
            }
            if (expected + distance <= lines_read_ &&
                looks_[expected + distance - 1] == Looks::HeaderRecord) {
                return static_cast<std::ptrdiff_t>(distance);
            }
        }
        return std::nullopt;
    }

    // The first line among the previous block's wavelength records that is
    // none: where lines are missing or in excess.
    [[nodiscard]] std::string where_the_shift_begins(std::size_t k) const {
        if (k == 1) {
            return "";
        }
        const std::size_t first = line_of(k - 1, LINES_BEFORE_RECORDS + 1);
        const std::size_t last = line_of(k, HEADER_LINE) - 1;
        for (std::size_t line = first; line <= last; ++line) {
            if (looks_[line - 1] != Looks::WavelengthRecord) {
                return "; the shift probably begins at line " + std::to_string(line);
            }
        }
        return "; the shift begins between lines " + std::to_string(first) + " and " + std::to_string(last);
    }

    // A line among a block's wavelength records that is text or empty.
    void warn_of_text_among_records(std::size_t k) {
        for (std::size_t j = 1; j <= wavelengths_ && line_of(k, LINES_BEFORE_RECORDS + j) <= lines_read_;
             ++j) {
            const std::size_t line = line_of(k, LINES_BEFORE_RECORDS + j);
            if (looks_[line - 1] == Looks::WavelengthRecord || contents_[line - 1] == Content::Numbers) {
                continue;
            }
            findings_.warning(file_.name(), line, 1,
                              std::string(contents_[line - 1] == Content::Blank ? "an empty line" : "text") +
                                  " where block " + std::to_string(k) + " should have wavelength record " +
                                  std::to_string(j) + ": does the block have fewer records than " +
                                  std::to_string(wavelengths_) + "?");
            return;
        }
    }

    // The tables label every row with the last block's wavelengths.
    void compare_wavelengths() {
        const auto& last = block_wavelengths_[measurements_ - 1];
        if (!wavelengths_read_[measurements_ - 1]) {
            return;
        }
        for (std::size_t k = 1; k < measurements_; ++k) {
            if (!wavelengths_read_[k - 1]) {
                continue;
            }
            for (std::size_t j = 1; j <= wavelengths_; ++j) {
                const double wavelength = block_wavelengths_[k - 1][j - 1];
                if (wavelength != last[j - 1]) {
                    findings_.warning(
                        file_.name(), line_of(k, LINES_BEFORE_RECORDS + j), 1,
                        "wavelength " + std::to_string(j) + " of block " + std::to_string(k) + ", " +
                            shortest(wavelength) + ", is not the last block's, " + shortest(last[j - 1]) +
                            ": the tables show the last block's wavelengths for every measurement");
                    break;
                }
            }
        }
    }

    // Lines after the last block that look like further blocks: the count
    // of blocks may be too small.
    void look_past_the_last_block() {
        const std::size_t first_extra = file_.line() + 1;
        std::size_t blocks = 0;
        for (std::size_t extra = 1;; ++extra) {
            const auto line = file_.next();
            if (!line) {
                break;
            }
            const bool header_line = (extra - 1) % block_lines() + 1 == HEADER_LINE;
            if (header_line && reads_as_header(*line)) {
                ++blocks;
            }
        }
        if (blocks > 0) {
            findings_.warning(file_.name(), first_extra, 1,
                              "the file goes on after its " + counted(measurements_, "block") +
                                  " with what looks like " + counted(blocks, "more block") +
                                  ": is the count of blocks in line 5 of Velkoran.cfg too small?");
        }
    }

    // What a line holds besides numbers: nothing, or words.
    enum class Content : std::uint8_t { Numbers, Blank, Words };

    CheckedFile& file_;
    Findings& findings_;
    std::size_t wavelengths_;
    std::size_t measurements_;
    std::size_t lines_read_ = 0;
    // Kept for every line a run reads, and every block: fixed, whatever the
    // file holds.
    std::array<Looks, MAX_LINES> looks_{};
    std::array<Content, MAX_LINES> contents_{};
    std::array<std::array<double, MAX_WAVELENGTHS>, MAX_MEASUREMENTS> block_wavelengths_{};
    std::array<bool, MAX_MEASUREMENTS> wavelengths_read_ = [] {
        std::array<bool, MAX_MEASUREMENTS> read{};
        read.fill(true);
        return read;
    }();
};

}  // namespace

void check_measurement_file(std::string_view shown, std::string_view given, const BlockCounts& counts,
                            Findings& findings) {
    CheckedFile file;
    if (!file.open(shown, given, findings)) {
        return;
    }
    // Some 100 KiB: kept off the stack.
    static std::optional<MeasurementCheck> check;
    check.emplace(file, counts, findings).run();
}

}  // namespace velkoran
