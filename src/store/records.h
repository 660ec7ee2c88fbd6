// Every record that a run reads or writes, declared once: its layouts, in
// the notation, beside the fields they take or write (the name each has in
// messages, the member of the store it fills or comes from, and for a count
// the values a run accepts). The run, the check, the echo, the tables, the
// plot, the fuzzers and the tests all take their shapes from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "layout/declaration.h"
#include "layout/layout.h"
#include "layout/record_writer.h"
#include "store/measurement_set.h"

namespace velkoran {

// ---- Handing built records on

// Where a record that is built goes, each as it is finished; a reference
// to any callable, so that a table of functions can build into it.
class RecordSink {
public:
    template <class Emit>
    explicit RecordSink(const Emit& emit)
        : context_(&emit), call_([](const void* context, std::string_view record) {
              (*static_cast<const Emit*>(context))(record);
          }) {}
    void operator()(std::string_view record) const { call_(context_, record); }

private:
    const void* context_;
    void (*call_)(const void*, std::string_view);
};

// The columns a number takes written in full, its minus sign included: the
// width of a measurement's labels, 1, 2 or 3 for k = 1 to 500.
constexpr int label_width(std::int32_t number) {
    int columns = number < 0 ? 2 : 1;
    for (std::int32_t rest = number / 10; rest != 0; rest /= 10) {
        ++columns;
    }
    return columns;
}

// ---- The measurement file: blocks of 9 + wavelength_count lines

// Four lines skipped and the header record; two lines skipped, the
// column-header line and one more skipped; one wavelength record.
inline constexpr LayoutText HEADER_READ = "(////, I4, 2X, A19, 2X, A8, 2X, F10.6, 2X, F11.6, 2X, I4)";
inline constexpr LayoutText COLUMN_HEADER_READ = "(//, A80, /)";
inline constexpr LayoutText WAVELENGTH_READ = "(F8.4, 4X, F8.4, 2X, 2F8.4, I4)";

using HeaderFields =
    RecordFields<MeasurementHeader, Field<"the sample number", &MeasurementHeader::sample_number>,
                 Field<"the date and time", &MeasurementHeader::date_time>,
                 Field<"the clock time", &MeasurementHeader::clock_time>,
                 Field<"the position", &MeasurementHeader::position_a>,
                 Field<"the longitude", &MeasurementHeader::longitude>,
                 WholeNumberField<"the altitude", &MeasurementHeader::altitude>>;
using ColumnHeaderFields =
    RecordFields<MeasurementSet, Field<"the column-header line", &MeasurementSet::column_header_line>>;
// The wavelength is the block's, kept once for the run: the caller passes it.
using WavelengthFields = RecordFields<
    WavelengthRecord, LeadingField<"the wavelength", double>,
    Field<"the c value", &WavelengthRecord::c_value>, Field<"the m value", &WavelengthRecord::m_value>,
    Field<"the e value", &WavelengthRecord::e_value>, Field<"the in value", &WavelengthRecord::in_value>>;

// Every member of a wavelength record is a field of it: a value added to
// the store without its line here would be read, echoed and checked by no
// one, and does not build.
static_assert(sizeof(WavelengthRecord) == WavelengthFields::member_bytes,
              "a member of WavelengthRecord is no field of WavelengthFields");

// ---- The console echo and the protocol line of each block

inline constexpr LayoutText HEADER_ECHO = "(I3, 2X, A19, 2X, A8, 2X, F10.6, 2X, F11.6, 2X, F5.0)";
// The labels are kept as the first users' scripts read them, the position
// called " Altitude = " and the longitude "Longitude = =": mended, they
// would break every protocol reader written since.
inline constexpr LayoutText HEADER_PROTOCOL =
    R"(("N = ", I3, 2X, "Date_time ", A19, 2X, "Time = ", A8, 2X, " Altitude = ", F10.6, 2X, "Longitude = =", F11.6, 2X, "Altitude = ", F5.0, $))";
inline constexpr LayoutText COLUMN_HEADER_ECHO = "(A70, /)";
inline constexpr LayoutText COLUMN_HEADER_PROTOCOL = "(A80)";
// The wavelength's number j, then the record as it was read.
inline constexpr LayoutText WAVELENGTH_ECHO = "(I4, F8.4, 4X, F8.4, 2X, 2F8.4, I4)";

// ---- Velkoran.cfg

inline constexpr std::string_view CONFIGURATION_FILE_NAME = "Velkoran.cfg";
inline constexpr std::string_view PROTOCOL_FILE_NAME = "prtotocol.dat";

// ---- The tables' title row: one title kind per value of title_index

// One choice of the header field that labels each measurement in the
// title row: its number is its place in TITLE_KINDS, from 1.
struct TitleKind {
    std::string_view name;  // as the help and the guide list it
    // Builds measurement k's record of the title row, its label in both cells.
    void (*build)(int k, const MeasurementHeader& h, RecordSink sink);
    // The label alone, as each cell shows it.
    std::string (*label)(int k, const MeasurementHeader& h);
};

namespace title_labels {

template <LayoutText T, auto Member>
void build(int /*k*/, const MeasurementHeader& h, RecordSink sink) {
    build_records<T>(sink, h.*Member, h.*Member);
}

// The label is the record's first field, and stands again in its second.
template <LayoutText T, auto Member>
std::string label(int k, const MeasurementHeader& h) {
    constexpr Element field = LAYOUT<T>.elements[element_of_item(LAYOUT<T>, 0)];
    std::string text;
    const auto keep = [&](std::string_view record) { text = record.substr(field.column, field.width); };
    build<T, Member>(k, h, RecordSink(keep));
    return text;
}

template <LayoutText T, auto Member>
constexpr TitleKind kind(std::string_view name) {
    return {name, build<T, Member>, label<T, Member>};
}

// By the width of the field, from 1 to that of the file's field: no sample
// number needs more.
inline constexpr std::array SAMPLE_LABELS{
    kind<R"((" , ", I1, " , ", I1, $))", &MeasurementHeader::sample_number>(""),
    kind<R"((" , ", I2, " , ", I2, $))", &MeasurementHeader::sample_number>(""),
    kind<R"((" , ", I3, " , ", I3, $))", &MeasurementHeader::sample_number>(""),
    kind<R"((" , ", I4, " , ", I4, $))", &MeasurementHeader::sample_number>(""),
};
static_assert(SAMPLE_LABELS.size() ==
                  LAYOUT<HEADER_READ>.elements[element_of_item(LAYOUT<HEADER_READ>, 0)].width,
              "a label for every width of sample number the file can hold");

// As wide as the measurement's number, and wider where the sample number
// would not fit: a label of asterisks would tell the user nothing.
inline const TitleKind& sample_label(int k, const MeasurementHeader& h) {
    const int width = std::max(label_width(k), label_width(h.sample_number));
    return SAMPLE_LABELS[static_cast<std::size_t>(width - 1)];
}

}  // namespace title_labels

// By title_index, from 1. The date alone is an A10 field of the whole date
// and time, which shows its first ten characters.
inline constexpr std::array TITLE_KINDS{
    TitleKind{"sample number",
              [](int k, const MeasurementHeader& h, RecordSink sink) {
                  title_labels::sample_label(k, h).build(k, h, sink);
              },
              [](int k, const MeasurementHeader& h) { return title_labels::sample_label(k, h).label(k, h); }},
    title_labels::kind<R"((" , ", A19, " , ", A19, $))", &MeasurementHeader::date_time>("date and time"),
    title_labels::kind<R"((" , ", A8, " , ", A8, $))", &MeasurementHeader::clock_time>("clock time"),
    title_labels::kind<R"((" , ", F10.6, " , ", F10.6, $))", &MeasurementHeader::position_a>("position"),
    title_labels::kind<R"((" , ", F11.6, " , ", F11.6, $))", &MeasurementHeader::longitude>("longitude"),
    title_labels::kind<R"((" , ", F5.0, " , ", F5.0, $))", &MeasurementHeader::altitude>("altitude"),
    title_labels::kind<R"((" , ", A10, " , ", A10, $))", &MeasurementHeader::date_time>("date"),
};
inline constexpr auto TITLE_KIND_COUNT = static_cast<std::int32_t>(TITLE_KINDS.size());

// The label of measurement k in the title row of the set's tables.
inline std::string title_label(const MeasurementSet& set, int k) {
    return TITLE_KINDS[static_cast<std::size_t>(set.title_index - 1)].label(k, set.header(k));
}

// ---- Velkoran.cfg, continued: its five lines

// Lines 1 to 4, the prefix and the three names, each a line of its own.
inline constexpr LayoutText NAME_LINE_READ = "(A80)";
using NameLineFields =
    RecordFields<Configuration, Field<"the prefix", &MeasurementSet::path_prefix>,
                 Field<"the name of the measurement file", &MeasurementSet::measurement_file_name>,
                 Field<"the name of the m/e table", &MeasurementSet::me_table_file_name>,
                 Field<"the name of the c/in table", &MeasurementSet::cin_table_file_name>>;
// Line 5, the three counts; a run tests them in this order.
inline constexpr LayoutText COUNTS_READ = "(I2, I3, I2)";
using CountFields = RecordFields<
    Configuration,
    CountField<"the wavelengths per block", &MeasurementSet::wavelength_count, 1, MAX_WAVELENGTHS,
               "Number of wavelengths is out of range 1-16 !">,
    CountField<"the blocks to read", &MeasurementSet::measurement_count, 1, MAX_MEASUREMENTS,
               "Number of measurements is out of range [1-500] !">,
    CountField<"the title index", &MeasurementSet::title_index, 1, TITLE_KIND_COUNT, "Wrong title index !">>;
inline constexpr std::size_t COUNTS_LINE = NameLineFields::count + 1;

// ---- The tables' wavelength rows

// A row begins with the wavelength's number and the wavelength; then a
// pair of cells per measurement, the last without a separator after it.
inline constexpr LayoutText ROW_START = R"((I4, " , ", F6.4, " , ", $))";
inline constexpr LayoutText ME_PAIR = R"((F6.4, " , ", F6.4, " , ", $))";
inline constexpr LayoutText ME_LAST_PAIR = R"((F6.4, " , ", F6.4))";
inline constexpr LayoutText CIN_PAIR = R"((F6.4, " , ", I1, " , ", $))";
inline constexpr LayoutText CIN_LAST_PAIR = R"((F6.4, " , ", I1))";
using MePairFields = RecordFields<WavelengthRecord, Field<"m", &WavelengthRecord::m_value>,
                                  Field<"e", &WavelengthRecord::e_value>>;
using CinPairFields = RecordFields<WavelengthRecord, Field<"c", &WavelengthRecord::c_value>,
                                   Field<"in", &WavelengthRecord::in_value>>;

// Which fields of a record of layout T show asterisks, the value too wide
// for the field: by item.
template <LayoutText T, class Fields, class Object>
std::array<bool, LAYOUT<T>.data_fields> fields_overflowing(const Object& object) {
    std::array<bool, LAYOUT<T>.data_fields> overflowing{};
    const auto look = [&](std::string_view record) {
        for (std::size_t i = 0; i < LAYOUT<T>.count; ++i) {
            const Element& field = LAYOUT<T>.elements[i];
            if (field.is_data_field()) {
                overflowing[field.item] =
                    record.substr(field.column, field.width).find('*') != std::string_view::npos;
            }
        }
    };
    Fields::with_items(object, [&](const auto&... items) { build_records<T>(look, items...); });
    return overflowing;
}

// ---- Every layout declared here, for what looks at all of them (the
// fuzzers): the program writes with these, and reads with these.

template <LayoutText... T>
struct LayoutList {};
using OUTPUT_LAYOUTS = LayoutList<HEADER_ECHO, HEADER_PROTOCOL, COLUMN_HEADER_ECHO, COLUMN_HEADER_PROTOCOL,
                                  WAVELENGTH_ECHO, ROW_START, ME_PAIR, ME_LAST_PAIR, CIN_PAIR, CIN_LAST_PAIR>;
using INPUT_LAYOUTS =
    LayoutList<HEADER_READ, COLUMN_HEADER_READ, WAVELENGTH_READ, NAME_LINE_READ, COUNTS_READ>;

// Calls visit.template operator()<E>() for each element E of each layout.
template <class Visit, LayoutText... T>
void for_each_element(LayoutList<T...> /*layouts*/, Visit&& visit) {
    const auto of_layout = [&]<LayoutText L>() {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (visit.template operator()<LAYOUT<L>.elements[I]>(), ...);
        }
        (std::make_index_sequence<LAYOUT<L>.count>());
    };
    (of_layout.template operator()<T>(), ...);
}

// Whether each field of a wavelength record (by field of WavelengthFields)
// shows as asterisks in the tables, its value too wide for its cell.
using FieldsOverflowing = std::array<bool, WavelengthFields::count>;

namespace table_cells {

// Marks the fields of a last pair of the tables that overflow.
template <LayoutText T, class PairFields>
void mark(const WavelengthRecord& values, FieldsOverflowing& marks) {
    const auto overflowing = fields_overflowing<T, PairFields>(values);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((marks[WavelengthFields::index_of<PairFields::template field<I>::member>()] |= overflowing[I]), ...);
    }
    (std::make_index_sequence<PairFields::count>());
}

template <class PairFields>
constexpr bool shows(std::size_t field) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((WavelengthFields::index_of<PairFields::template field<I>::member>() == field) || ...);
    }
    (std::make_index_sequence<PairFields::count>());
}

}  // namespace table_cells

inline FieldsOverflowing overflowing_cells(const WavelengthRecord& values) {
    FieldsOverflowing marks{};
    table_cells::mark<ME_LAST_PAIR, MePairFields>(values, marks);
    table_cells::mark<CIN_LAST_PAIR, CinPairFields>(values, marks);
    return marks;
}

// The table whose cells show a field of the wavelength record: "m/e",
// "c/in", or none.
constexpr std::string_view table_of(std::size_t field) {
    return table_cells::shows<MePairFields>(field)    ? "m/e"
           : table_cells::shows<CinPairFields>(field) ? "c/in"
                                                      : "";
}

}  // namespace velkoran
