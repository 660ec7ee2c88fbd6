#include "check/measurement_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/text_kind.h"
#include "conversions/characters.h"
#include "store/records.h"
#include "units/failure.h"

namespace velkoran {
namespace {

// The names of each read's fields, by item.
constexpr auto HEADER_FIELDS = HeaderFields::names;
constexpr auto COLUMN_HEADER_FIELDS = ColumnHeaderFields::names;
constexpr auto RECORD_FIELDS = WavelengthFields::names;

// Where a block's lines are, from 1, as the reads take them: the header
// record is the last line of its read, the wavelength records follow the
// column-header read.
constexpr std::size_t HEADER_LINE = LAYOUT<HEADER_READ>.record_breaks + 1;
constexpr std::size_t LINES_BEFORE_RECORDS = HEADER_LINE + LAYOUT<COLUMN_HEADER_READ>.record_breaks + 1;
constexpr std::size_t LINES_BEFORE_HEADER = HEADER_LINE - 1;
constexpr std::size_t WAVELENGTH_COLUMNS = LAYOUT<WAVELENGTH_READ>.elements[0].width;
// The column-header line, counted from the header record (its read skips
// the lines before its field), and the field's width.
constexpr std::size_t COLUMN_HEADER_ELEMENT = element_of_item(LAYOUT<COLUMN_HEADER_READ>, 0);
constexpr std::size_t COLUMN_HEADER_FIELDS_LINE = 1 + COLUMN_HEADER_ELEMENT;
constexpr std::size_t COLUMN_HEADER_COLUMNS =
    LAYOUT<COLUMN_HEADER_READ>.elements[COLUMN_HEADER_ELEMENT].width;
static_assert(LAYOUT<WAVELENGTH_READ>.record_breaks == 0, "a wavelength record is one line");

// Lines kept of a measurement file: every block a run can read, and one
// more to tell where they end.
constexpr std::size_t KEPT_LINES = (MAX_MEASUREMENTS + 1) * (LINES_BEFORE_RECORDS + MAX_WAVELENGTHS);

// What a line looks like, to tell where blocks really stand.
// A line that is no record as a run reads it but has no words either is a
// record with a field spoilt (Spoilt), or a ruler of dashes.
enum class Looks : std::uint8_t { Blank, Text, Header, Record, Spoilt, Unknown };

// Letters enough for a word: a number has one at most, its exponent's.
bool holds_words(std::string_view line) {
    constexpr std::ptrdiff_t WORD = 3;
    return std::ranges::count_if(line, [](char c) {
               const auto lower = static_cast<char>(c | 0x20);
               return lower >= 'a' && lower <= 'z';
           }) >= WORD;
}

bool holds_digit(std::string_view text) { return std::ranges::any_of(text, is_digit); }

std::string_view field_of(std::string_view record, const FieldColumns& field) {
    return record.substr(std::min(field.first, record.size()), field.width);
}

// Whether every numeric field of the line's last record of layout T holds
// digits, and no comma ended one early: a line of another kind read by the
// layout rarely has both, as blanks and commas make almost anything a number.
template <LayoutText T>
bool numeric_fields_whole(std::string_view line) {
    constexpr Layout layout = LAYOUT<T>;
    const auto columns = element_columns<T>(line);
    for (std::size_t i = item_taking::last_record_start(layout); i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        const bool numeric = element.kind == ElementKind::Integer || element.kind == ElementKind::Real;
        if (numeric && (columns[i].width != element.width || !holds_digit(field_of(line, columns[i])))) {
            return false;
        }
    }
    return true;
}

// Whether the line reads as a header record: as the header read takes it,
// were it the read's last line, every field a number and the first digits.
bool reads_as_header(std::string_view line) {
    // Its last field holds digits: a shorter line is none, and most lines are.
    if (line.size() <= LAYOUT<HEADER_READ>.elements[LAYOUT<HEADER_READ>.count - 1].column) {
        return false;
    }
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
    return numbers && numeric_fields_whole<HEADER_READ>(line);
}

bool reads_as_record(std::string_view line) {
    double wavelength = 0;
    WavelengthRecord v{};
    bool numbers = true;
    WavelengthFields::with_items(
        v,
        [&](auto&... items) {
            take_items<WAVELENGTH_READ>([&] { return line; },
                                        [&](const FieldFailure&) {
                                            numbers = false;
                                            return false;
                                        },
                                        items...);
        },
        wavelength);
    return numbers && holds_digit(field_of(line, element_columns<WAVELENGTH_READ>(line)[0]));
}

// What a line that a wavelength read took looks like.
Looks looks_of_read(const CheckedRead& read) {
    if (read.record.find_first_not_of(" \t\r") == std::string_view::npos) {
        return Looks::Blank;
    }
    if (read.fields_hold_numbers() &&
        holds_digit(field_of(read.record, element_columns<WAVELENGTH_READ>(read.record)[0]))) {
        return Looks::Record;
    }
    return holds_words(read.record) ? Looks::Text : Looks::Spoilt;
}

// What a line that does not read as a header record looks like.
Looks looks_of(std::string_view line) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
        return Looks::Blank;
    }
    if (reads_as_record(line)) {
        return Looks::Record;
    }
    return holds_words(line) ? Looks::Text : Looks::Spoilt;
}

std::string shortest(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

// "a, b and c".
std::string listed(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            list += i + 1 == names.size() ? " and " : ", ";
        }
        list += names[i];
    }
    return list;
}

// How a run reading by the counts fails, where it does.
struct RunFailure {
    std::size_t line = 0;
    std::string text;
};

// Where the blocks of a file stand, found from where its header records
// stand: what each line looks like, the header records (those whose fields
// do not read too, a whole number of blocks from the others) and the
// wavelength records that most header records are followed by.
//
// Every line is asked whether it is a header record; what the others look
// like is found when first asked, and in a file that fits its counts few
// are asked.
class LineLooks {
public:
    explicit LineLooks(const FileLines& lines) : lines_(&lines), looks_(lines.kept(), Looks::Unknown) {}
    void note_header(std::size_t line) { looks_[line - 1] = Looks::Header; }
    Looks operator()(std::size_t line) const {
        if (line < 1 || line > looks_.size()) {
            return Looks::Blank;
        }
        Looks& looks = looks_[line - 1];
        if (looks == Looks::Unknown) {
            looks = looks_of(*lines_->line(line));
        }
        return looks;
    }

private:
    const FileLines* lines_;
    mutable std::vector<Looks> looks_;
};

struct Structure {
    explicit Structure(const FileLines& lines) : looks(lines) {}
    LineLooks looks;
    std::vector<std::size_t> headers;
    std::size_t wavelengths = 0;
};

// Where as many blocks have the `preferred` count as any other, it stands.
std::size_t wavelengths_of_blocks(const Structure& structure, std::size_t preferred) {
    std::map<std::size_t, std::size_t> runs;
    const auto is_record = [&](std::size_t line) {
        const Looks looks = structure.looks(line);
        return looks == Looks::Record || looks == Looks::Spoilt;
    };
    for (const std::size_t header : structure.headers) {
        const std::size_t first = header + LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER;
        // Most blocks have the count they are expected to have: their
        // last record and the line after it say so.
        if (preferred > 0 && is_record(first + preferred - 1) && !is_record(first + preferred)) {
            ++runs[preferred];
            continue;
        }
        std::size_t records = 0;
        while (is_record(first + records)) {
            ++records;
        }
        ++runs[records];
    }
    const auto most = std::ranges::max_element(runs, {}, [](const auto& run) { return run.second; });
    const std::size_t found = most->first;
    const bool preferred_ties = runs[preferred] == most->second;
    return found > 0 && !preferred_ties ? found : preferred;
}

// A header record whose fields do not read (a letter for a digit) still
// stands a whole number of blocks from its neighbours.
std::vector<std::size_t> with_unreadable_headers(const std::vector<std::size_t>& headers, std::size_t length,
                                                 std::size_t lines) {
    std::vector<std::size_t> all;
    for (std::size_t line = headers.front(); line > length && line - length >= HEADER_LINE;) {
        line -= length;
        all.push_back(line);
    }
    std::ranges::reverse(all);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        all.push_back(headers[i]);
        const std::size_t next = i + 1 < headers.size() ? headers[i + 1] : lines + 1;
        const bool whole = (next - headers[i]) % length == 0 || i + 1 == headers.size();
        for (std::size_t line = headers[i] + length; whole && line < next; line += length) {
            all.push_back(line);
        }
    }
    return all;
}

Structure structure_of(const FileLines& lines, std::size_t preferred_wavelengths) {
    Structure structure(lines);
    for (std::size_t line = 1; line <= lines.kept(); ++line) {
        if (!reads_as_header(*lines.line(line))) {
            continue;
        }
        structure.looks.note_header(line);
        // A header record right after another is a copy of it, not a block.
        if (structure.headers.empty() || line - structure.headers.back() >= LINES_BEFORE_RECORDS) {
            structure.headers.push_back(line);
        }
    }
    if (structure.headers.empty()) {
        return structure;
    }
    structure.wavelengths = wavelengths_of_blocks(structure, preferred_wavelengths);
    if (structure.wavelengths > 0) {
        structure.headers =
            with_unreadable_headers(structure.headers, block_lines(structure.wavelengths), lines.count());
    }
    return structure;
}

class MeasurementCheck {
public:
    MeasurementCheck(const FileLines& lines, CheckedFile file, const CountsLine& counts, Findings& findings)
        : lines_(lines), file_(file), counts_(counts), findings_(findings) {}

    // Errors are what a run fails on. Where a run reads the file to its end
    // by the counts of line 5, what the check finds reading the blocks where
    // they really stand is what a run would meet once the counts or the
    // blocks are mended: a warning.
    void run() {
        check_where_blocks_stand();
        if (!run_failure()) {
            findings_.errors_become_warnings(file_.number);
        }
    }

private:
    void check_where_blocks_stand() {
        structure_ = std::make_unique<Structure>(structure_of(lines_, configured_wavelengths()));
        headers_ = std::move(structure_->headers);
        wavelengths_ = structure_->wavelengths;
        if (headers_.empty()) {
            say_no_block_stands();
            return;
        }
        if (wavelengths_ != configured_wavelengths()) {
            say_count_wrong(CountFields::index_of<&Configuration::wavelength_count>(), wavelengths_,
                            "the blocks of " + name() + " have " + counted(wavelengths_, "wavelength") +
                                ", not " + std::to_string(configured_wavelengths()),
                            run_failure() ? Severity::Error : Severity::Warning, where_a_run_ends());
        }
        find_reference();
        weigh_block_count();
        if (headers_.front() != HEADER_LINE) {
            say_shift(1, 1, headers_.front() - 1, LINES_BEFORE_HEADER, true);
        }
        const std::size_t blocks = std::min(measurements(), headers_.size());
        for (std::size_t k = 1; k <= blocks; ++k) {
            if (!check_block(k)) {
                break;
            }
        }
        compare_wavelengths(blocks);
    }

    [[nodiscard]] std::size_t configured_wavelengths() const {
        return static_cast<std::size_t>(counts_.wavelengths);
    }
    [[nodiscard]] std::size_t measurements() const { return static_cast<std::size_t>(counts_.measurements); }
    [[nodiscard]] std::size_t block_length() const { return block_lines(wavelengths_); }
    [[nodiscard]] std::string name() const { return shown_name(findings_.name(file_.number)); }
    [[nodiscard]] Findings::Source source(std::size_t line) const { return lines_.line(line); }
    [[nodiscard]] Looks looks(std::size_t line) const { return structure_->looks(line); }

    // A block of the file's length, to compare shifted lines with.
    void find_reference() {
        for (std::size_t i = 0; i + 1 < headers_.size(); ++i) {
            if (headers_[i + 1] - headers_[i] == block_length() && headers_[i + 1] + block_length() > 0 &&
                headers_[i] + block_length() <= lines_.kept()) {
                reference_ = headers_[i];
                return;
            }
        }
    }

    // What a line is, as far as telling one block's lines from another's
    // goes: numbers of a text line (a scan's number, a date) do not count.
    [[nodiscard]] std::size_t signature(std::size_t line) const {
        const auto text = lines_.line(line);
        if (!text) {
            return 0;
        }
        std::string key(1, static_cast<char>('0' + static_cast<int>(looks(line))));
        if (looks(line) == Looks::Record) {
            key += field_of(*text, element_columns<WAVELENGTH_READ>(*text)[0]);
        } else if (looks(line) == Looks::Text || looks(line) == Looks::Spoilt) {
            std::ranges::copy_if(*text, std::back_inserter(key), [](char c) { return !is_digit(c); });
        }
        return std::hash<std::string>{}(key);
    }

    // The first of `count` lines from `first` that is not what a block of
    // the file's length has there; `offset` is where `first` stands in a
    // block, counted from its header record.
    [[nodiscard]] std::size_t first_unlike(std::size_t first, std::size_t count, std::size_t offset) const {
        const std::size_t length = block_length();
        for (std::size_t t = 0; t < count; ++t) {
            const std::size_t expected = *reference_ + (offset + t) % length;
            if (expected > lines_.kept() || first + t > lines_.kept() ||
                signature(first + t) != signature(expected)) {
                return first + t;
            }
        }
        return first + std::min(count, length);
    }

    // Whether `count` lines from `first` are those of a block of the file's
    // length from `offset` (from its header record) on.
    [[nodiscard]] bool matches_from(std::size_t first, std::size_t offset, std::size_t count) const {
        return first_unlike(first, count, offset) >= first + std::min(count, block_length());
    }

    // The number the counts' field would need, as it is to be written there.
    void say_count_wrong(std::size_t item, std::size_t value, const std::string& what,
                         Severity severity = Severity::Error, const std::string& after = {}) {
        const std::size_t width =
            LAYOUT<COUNTS_READ>.elements[element_of_item(LAYOUT<COUNTS_READ>, item)].width;
        std::string written = std::to_string(value);
        written.insert(0, width > written.size() ? width - written.size() : 0, ' ');
        const std::size_t first =
            LAYOUT<COUNTS_READ>.elements[element_of_item(LAYOUT<COUNTS_READ>, item)].column;
        findings_.report(severity, counts_.file.number,
                         {.line = COUNTS_LINE, .column = first + 1, .width = width}, counts_.record,
                         what + ": write " + "'" + written + "'" + " in columns " +
                             std::to_string(first + 1) + "-" + std::to_string(first + width) + after);
    }
    // The blocks between two header records that stand about a whole number
    // of blocks apart, a line or two more or less (one lost its header
    // record, and lines besides).
    [[nodiscard]] std::size_t blocks_held() const {
        const std::size_t length = block_length();
        std::size_t held = 1;
        for (std::size_t i = 0; i + 1 < headers_.size(); ++i) {
            held += std::max<std::size_t>((headers_[i + 1] - headers_[i] + length / 2) / length, 1);
        }
        return held;
    }

    void weigh_block_count() {
        const std::size_t held = blocks_held();
        const bool last_whole =
            headers_.back() + LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER + wavelengths_ - 1 <= lines_.count();
        const std::size_t whole = last_whole ? held : held - 1;
        if (measurements() > held) {
            say_count_wrong(
                CountFields::index_of<&Configuration::measurement_count>(), held,
                name() + " holds " + counted(held, "block") + ", not " + std::to_string(measurements()),
                Severity::Error, where_a_run_ends());
        } else if (measurements() < whole) {
            say_count_wrong(CountFields::index_of<&Configuration::measurement_count>(),
                            std::min<std::size_t>(whole, MAX_MEASUREMENTS),
                            name() + " holds " + counted(whole, "block") + ": a run reads the first " +
                                std::to_string(measurements()) + " and leaves " +
                                std::to_string(whole - measurements()) + " unread",
                            Severity::Warning,
                            whole > MAX_MEASUREMENTS ? " (a run reads 500 at most)" : " to read them all");
        }
    }

    // After a count that does not fit the file: where a run reading by it
    // fails, which follows from it.
    std::string where_a_run_ends() {
        const std::optional<RunFailure> failure = run_failure();
        return failure ? "; read as it is, a run ends at line " + std::to_string(failure->line) + ": " +
                             failure->text
                       : "";
    }

    // How a run that reads by the counts of line 5 first fails, if it does.
    std::optional<RunFailure> run_failure() {
        if (!run_failure_) {
            run_failure_ = first_run_failure();
        }
        return *run_failure_;
    }

    template <LayoutText T, std::size_t N>
    static std::optional<RunFailure> failure_of(const CheckedRead& read,
                                                const std::array<std::string_view, N>& names) {
        if (!read.complete) {
            return RunFailure{read.missing_line, "failure 24: " + file_ends_before(read.missing_line)};
        }
        if (!read.fields_hold_numbers()) {
            const FieldFailure& f = read.failures.front();
            return RunFailure{read.line, "failure 64: " + no_number(names[f.item], is_whole_number<T>(f.item),
                                                                    f, read.record)};
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<RunFailure> first_run_failure() const {
        const std::size_t length = block_lines(configured_wavelengths());
        for (std::size_t k = 1; k <= measurements(); ++k) {
            const auto base = static_cast<std::ptrdiff_t>((k - 1) * length);
            MeasurementHeader h{};
            if (auto failure = failure_of<HEADER_READ>(read_header(base + 1, h), HEADER_FIELDS)) {
                return failure;
            }
            if (auto failure = failure_of<COLUMN_HEADER_READ>(
                    read_column_header(base + static_cast<std::ptrdiff_t>(HEADER_LINE) + 1),
                    COLUMN_HEADER_FIELDS)) {
                return failure;
            }
            for (std::size_t j = 1; j <= configured_wavelengths(); ++j) {
                double wavelength = 0;
                WavelengthRecord v{};
                if (auto failure = failure_of<WAVELENGTH_READ>(
                        read_record(base + static_cast<std::ptrdiff_t>(LINES_BEFORE_RECORDS + j), v,
                                    wavelength),
                        RECORD_FIELDS)) {
                    return failure;
                }
            }
        }
        return std::nullopt;
    }

    // The lines from `first`, `count` of them, stand where a block of the
    // file's length has `expected` lines: said once, at the line where they
    // first differ, in the block that has it.
    void say_shift(std::size_t block, std::size_t first, std::size_t count, std::size_t expected,
                   bool front) {
        const std::size_t length = block_length();
        const std::size_t offset = front ? length - LINES_BEFORE_HEADER : 0;
        std::size_t at = first + std::min(count, expected);
        if (reference_) {
            at = first_unlike(first, count, offset);
        } else if (count < expected) {
            at = first + (front ? 0 : LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER);
            while (looks(at) == Looks::Record) {
                ++at;
            }
        }
        // The lines before a header record are its block's.
        const bool next_block = !front && at - first >= length - LINES_BEFORE_HEADER;
        const std::size_t named = next_block ? block + 1 : block;
        const std::size_t has = length + count - expected;
        const std::size_t off = count > expected ? count - expected : expected - count;
        std::string text = "block " + std::to_string(named) + " has " + std::to_string(has) +
                           " lines, it should have " + std::to_string(length) + ": ";
        text += count < expected
                    ? counted(off, "line") + (off == 1 ? " is" : " are") + " missing here"
                    : "this line is one too many" +
                          std::string(off == 1 ? "" : " (" + counted(off, "line") + " too many)");
        text += ", and a run reads every line after it " + std::to_string(off) +
                (count < expected ? " line early" : " line late");
        const std::optional<RunFailure> failure = run_failure();
        // Lines before the first block are checked as no block's: a run
        // that fails on them, reading them as one, fails for the shift.
        const bool before_first_block = front && failure && failure->line < first + count;
        if (failure && (failure->line + 1 >= at || before_first_block)) {
            text += ": it ends at line " + std::to_string(failure->line) + " with " + failure->text;
        } else if (!failure) {
            text += ", and takes values from the wrong lines without a word";
        }
        // An error where a run fails for it; else what it reads is wrong, without a word.
        findings_.report(failure ? Severity::Error : Severity::Warning, file_.number,
                         {.line = at, .column = 1, .width = 1}, source(at), std::move(text));
        shifts_.push_back({.block = named, .line = at});
        lines_missing_before_ = lines_missing_before_ || count < expected;
    }

    [[nodiscard]] bool shifted(std::size_t k) const {
        return std::ranges::find(shifts_, k, &Shift::block) != shifts_.end();
    }

    // The line of block k from which its shift was said: the lines before
    // it stand where a run reads them.
    [[nodiscard]] std::size_t shifted_from(std::size_t k) const {
        return std::ranges::find(shifts_, k, &Shift::block)->line;
    }

    // Block k where it really stands; false where the file ends in it.
    bool check_block(std::size_t k) {
        const std::size_t header = headers_[k - 1];
        const std::size_t length = block_length();
        const bool last = k == headers_.size();
        const std::size_t next = last ? header + length : headers_[k];
        if (next - header != length) {
            say_shift(k, header, next - header, length, false);
        }
        // The last block has no header record after it to tell its length:
        // a line missing from it, or one too many, shows as its lines
        // differing from a block of the file's length from there on, and
        // matching it again one line off.
        const std::size_t present = lines_.count() - header + 1;
        const std::size_t needed = length - LINES_BEFORE_HEADER;
        if (last && reference_ && !lines_missing_before_) {
            const std::size_t unlike = first_unlike(header, std::min(present, needed), 0);
            if (present < needed && unlike <= lines_.count()) {
                say_shift(k, header, present + LINES_BEFORE_HEADER, length, false);
            } else if (present >= needed && unlike < header + needed &&
                       matches_from(unlike + 1, unlike - header, header + needed - unlike)) {
                say_shift(k, header, length + 1, length, false);
            }
        }
        const bool regular = !shifted(k);
        MeasurementHeader h{};
        const CheckedRead header_read =
            read_header(static_cast<std::ptrdiff_t>(header - LINES_BEFORE_HEADER), h);
        LineFindings found;
        warn_of_titled_comma(header_read, k, h, found);
        warn_of_cut_record<HEADER_READ>(header_read, HEADER_FIELDS, found);
        report_line<HEADER_READ>(header_read, file_, HEADER_FIELDS, findings_, std::move(found));
        const CheckedRead column_read = read_column_header(static_cast<std::ptrdiff_t>(header + 1));
        if (!column_read.complete) {
            say_file_ends(k, column_read.missing_line);
            return false;
        }
        check_column_header_line(header + COLUMN_HEADER_FIELDS_LINE);
        const std::size_t first_record = header + LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER;
        const std::size_t end = regular ? first_record + wavelengths_ : next - LINES_BEFORE_HEADER;
        bool blank_said = false;
        bool failure_said = false;
        std::vector<double> wavelengths;
        for (std::size_t line = first_record; line < end; ++line) {
            if (line > lines_.count()) {
                if (!shifted(k) && !shifted(k + 1) && !lines_missing_before_) {
                    say_file_ends(k, line);
                }
                return false;
            }
            double wavelength = 0;
            WavelengthRecord values{};
            const CheckedRead read = read_record(static_cast<std::ptrdiff_t>(line), values, wavelength);
            const Looks kind = looks_of_read(read);
            if (!regular && kind != Looks::Record && line >= shifted_from(k)) {
                continue;  // the shift said it
            }
            // A wavelength that the line ends in is no wavelength to compare.
            const bool whole_wavelength = read.record.find_last_not_of(' ') + 1 >= WAVELENGTH_COLUMNS;
            wavelengths.push_back(read.fields_hold_numbers() && whole_wavelength ? wavelength : -1);
            if (kind == Looks::Blank || kind == Looks::Text) {
                // Once a block, but a line that a run fails on is said after
                // one that it only reads as 0: the run ends there.
                const bool fails = !read.fields_hold_numbers();
                if (!blank_said || (fails && !failure_said)) {
                    say_not_a_record(k, line - first_record + 1, read, kind);
                    blank_said = true;
                    failure_said = fails;
                }
                continue;
            }
            LineFindings line_found;
            if (read.fields_hold_numbers()) {
                warn_of_overflows(read, values, line_found);
            }
            warn_of_cut_record<WAVELENGTH_READ>(read, RECORD_FIELDS, line_found);
            report_line<WAVELENGTH_READ>(read, file_, RECORD_FIELDS, findings_, std::move(line_found));
        }
        if (regular) {
            block_wavelengths_.emplace_back(k, std::move(wavelengths));
        }
        return true;
    }

    // The column-header line is one text field, which the console shows.
    void check_column_header_line(std::size_t line) {
        CheckedRead read;
        read.record = *lines_.line(line);
        read.line = line;
        const std::array<ElementPlace, 1> places{
            {{.columns = {0, COLUMN_HEADER_COLUMNS}, .text = true, .width = COLUMN_HEADER_COLUMNS}}};
        LineFindings found;
        line_findings(read, places, COLUMN_HEADER_FIELDS, WHOLE_NUMBERS<COLUMN_HEADER_READ>, found);
        found.settle_into(findings_, file_, line, read.record);
    }

    void say_file_ends(std::size_t k, std::size_t line) {
        const std::string cut =
            lines_.ends_with_line_end() ? "" : ", whose last line has no line end: is it cut?";
        findings_.error(file_.number, {.line = line, .column = 1, .width = 1}, source(line),
                        file_ends_before(line) + ", which block " + std::to_string(k) + " needs" +
                            (cut.empty() ? ": is it cut, or is a line missing?" : cut));
    }

    void say_not_a_record(std::size_t k, std::size_t j, const CheckedRead& read, Looks kind) {
        std::string text = std::string(kind == Looks::Blank ? "an empty line" : "text") + " where block " +
                           std::to_string(k) + " should have wavelength record " + std::to_string(j);
        if (!read.fields_hold_numbers()) {
            const FieldFailure& f = read.failures.front();
            text +=
                "; a run fails on it: " +
                no_number(RECORD_FIELDS[f.item], is_whole_number<WAVELENGTH_READ>(f.item), f, read.record);
        } else {
            text += ": a run reads its values as 0";
        }
        findings_.report(
            read.fields_hold_numbers() ? Severity::Warning : Severity::Error, file_.number,
            {.line = read.line, .column = 1, .width = std::max<std::size_t>(read.record.size(), 1)},
            read.record, std::move(text));
    }

    // A comma in the text that the title row shows adds a cell to the row.
    void warn_of_titled_comma(const CheckedRead& read, std::size_t k, const MeasurementHeader& h,
                              LineFindings& found) const {
        const auto kind = static_cast<std::size_t>(counts_.title_index);
        if (kind < 1 || kind > TITLE_KINDS.size() || !read.fields_hold_numbers() ||
            TITLE_KINDS[kind - 1].label(static_cast<int>(k), h).find(',') == std::string::npos) {
            return;
        }
        const std::size_t comma = read.record.find(',');
        found.add({.place = {.column = comma + 1, .width = 1},
                   .text = "a comma in the " + std::string(TITLE_KINDS[kind - 1].name) +
                           ", which the title row of the tables shows: that row gets one cell more there"});
    }

    // A record that ends before the columns of its last fields: a run reads
    // them as 0, as it reads every missing column as a blank.
    template <LayoutText T, std::size_t N>
    void warn_of_cut_record(const CheckedRead& read, const std::array<std::string_view, N>& names,
                            LineFindings& found) const {
        if (!read.complete || read.record.find_first_not_of(' ') == std::string_view::npos) {
            return;
        }
        // Blanks at the end are no more there than the columns after them.
        const std::size_t end = read.record.find_last_not_of(' ') + 1;
        const auto places = places_of<T>(read.record);
        std::vector<std::string_view> missing;
        for (const ElementPlace& place : places) {
            if (!place.gap && place.columns.first >= end) {
                missing.push_back(names[place.item]);
            }
        }
        if (missing.empty()) {
            return;
        }
        std::string text = "the line ends at column " + std::to_string(end) + ": " + listed(missing) +
                           (missing.size() == 1 ? " is" : " are") + " read as 0";
        if (read.line == lines_.count() && !lines_.ends_with_line_end()) {
            text += "; it is the file's last line and has no line end: is the file cut?";
        }
        found.add({.place = {.column = end + 1, .width = 1}, .text = std::move(text)});
    }

    // A value too wide for its cell shows as asterisks in the tables.
    static void warn_of_overflows(const CheckedRead& read, const WavelengthRecord& values,
                                  LineFindings& found) {
        const FieldsOverflowing overflows = overflowing_cells(values);
        if (std::ranges::none_of(overflows, std::identity())) {
            return;
        }
        const auto columns = element_columns<WAVELENGTH_READ>(read.record);
        for (std::size_t field = 0; field < overflows.size(); ++field) {
            if (!overflows[field]) {
                continue;
            }
            const FieldColumns& columns_of_field = columns[element_of_item(LAYOUT<WAVELENGTH_READ>, field)];
            found.add({.place = {.column = columns_of_field.first + 1, .width = columns_of_field.width},
                       .text = std::string(RECORD_FIELDS[field]) + " " +
                               quoted(field_of(read.record, columns_of_field)) +
                               " is too wide for its column in the " + std::string(table_of(field)) +
                               " table, which shows asterisks instead"});
        }
    }

    // The run's reads, from a line on.
    CheckedRead read_header(std::ptrdiff_t first_line, MeasurementHeader& h) const {
        CheckedRead read;
        HeaderFields::with_items(
            h, [&](auto&... items) { read = checked_read<HEADER_READ>(lines_, first_line, items...); });
        return read;
    }
    CheckedRead read_column_header(std::ptrdiff_t first_line) const {
        // The line is one member of the whole set: read into one of its kind.
        decltype(MeasurementSet::column_header_line) line{};
        return checked_read<COLUMN_HEADER_READ>(lines_, first_line, line);
    }
    CheckedRead read_record(std::ptrdiff_t line, WavelengthRecord& values, double& wavelength) const {
        CheckedRead read;
        WavelengthFields::with_items(
            values, [&](auto&... items) { read = checked_read<WAVELENGTH_READ>(lines_, line, items...); },
            wavelength);
        return read;
    }

    // The tables label every row with the last block's wavelengths.
    void compare_wavelengths(std::size_t blocks) {
        if (block_wavelengths_.empty() || block_wavelengths_.back().first != blocks) {
            return;
        }
        const std::vector<double>& last = block_wavelengths_.back().second;
        for (const auto& [k, wavelengths] : block_wavelengths_) {
            for (std::size_t j = 0; j < std::min(wavelengths.size(), last.size()); ++j) {
                if (wavelengths[j] >= 0 && last[j] >= 0 && wavelengths[j] != last[j]) {
                    const std::size_t line = headers_[k - 1] + LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER + j;
                    findings_.warning(
                        file_.number, {.line = line, .column = 1, .width = 8}, source(line),
                        "wavelength " + std::to_string(j + 1) + " of block " + std::to_string(k) + ", " +
                            shortest(wavelengths[j]) + ", is not the last block's, " + shortest(last[j]) +
                            ": the tables show the last block's wavelengths for every measurement");
                    break;
                }
            }
        }
    }

    // No line reads as a header record: the file is not what the counts
    // take it for. Said once, where a run fails.
    void say_no_block_stands() {
        const std::optional<RunFailure> failure = run_failure();
        const std::size_t line = failure ? failure->line : HEADER_LINE;
        findings_.report(
            failure ? Severity::Error : Severity::Warning, file_.number,
            {.line = line, .column = 1, .width = 1}, source(line),
            "no line of " + name() +
                " reads as a header record (line 5 of each block): is it the measurement file?" +
                (failure ? " a run ends at line " + std::to_string(failure->line) + " with " + failure->text
                         : ""));
    }

    const FileLines& lines_;
    CheckedFile file_;
    const CountsLine& counts_;
    Findings& findings_;
    std::unique_ptr<Structure> structure_;
    std::vector<std::size_t> headers_;
    std::size_t wavelengths_ = 0;
    std::optional<std::size_t> reference_;
    std::optional<std::optional<RunFailure>> run_failure_;
    struct Shift {
        std::size_t block;
        std::size_t line;  // where it was said
    };
    std::vector<Shift> shifts_;
    // The file then ends before a run's last line: said with the shift.
    bool lines_missing_before_ = false;
    std::vector<std::pair<std::size_t, std::vector<double>>> block_wavelengths_;
};

}  // namespace

std::size_t block_lines(std::size_t wavelengths) { return LINES_BEFORE_RECORDS + wavelengths; }

std::optional<FileBlocks> blocks_of(const FileLines& lines) {
    const Structure structure = structure_of(lines, 0);
    if (structure.headers.empty() || structure.wavelengths == 0) {
        return std::nullopt;
    }
    // A last block that the file ends in is no block a run could read.
    const bool last_whole =
        structure.headers.back() + LINES_BEFORE_RECORDS - LINES_BEFORE_HEADER + structure.wavelengths - 1 <=
        lines.count();
    return FileBlocks{.wavelengths = structure.wavelengths,
                      .blocks = structure.headers.size() - (last_whole ? 0 : 1)};
}

std::size_t kept_lines() { return KEPT_LINES; }

void check_measurement_file(Platform& system, std::string_view shown, std::string_view given,
                            const CountsLine& counts, Findings& findings) {
    const FileLines lines = FileLines::read(system, given, KEPT_LINES, FileLines::ByteOrderMark::PartOfLine1);
    const CheckedFile file{lines, findings.add_file(shown)};
    if (!lines.opened()) {
        return;
    }
    if (lines.read_error()) {
        findings.error(file.number, {.line = lines.count() + 1}, std::nullopt,
                       "the file cannot be read: " + *lines.read_error());
        return;
    }
    if (const auto what = not_text(lines.first_bytes())) {
        findings.error(file.number, {.line = 1}, std::nullopt, *what);
        return;
    }
    if (lines.count() == 0) {
        findings.error(file.number, {.line = 1}, std::nullopt,
                       "the file is empty: a run ends with failure 24");
        return;
    }
    MeasurementCheck(lines, file, counts, findings).run();
}

}  // namespace velkoran
