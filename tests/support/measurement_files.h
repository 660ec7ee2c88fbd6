// A small measurement file and its configuration, as tests write them: one
// block as the instrument writes it, repeated. Its records are built with
// the layouts that a run reads them with, so they keep the declared shapes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "layout/record_writer.h"
#include "store/records.h"

namespace velkoran::test_support {

template <std::size_t L>
constexpr Text<L> text_of(std::string_view chars) {
    Text<L> filled{};
    filled.fill(' ');
    std::copy_n(chars.begin(), std::min(chars.size(), L), filled.begin());
    return filled;
}

// What every block holds.
inline constexpr MeasurementHeader HEADER{
    101, text_of<19>("2026-07-14 07:30:00"), text_of<8>("09:30:00"), 47.376888, 8.541694, 556};
inline constexpr auto COLUMN_HEADER =
    text_of<std::tuple_size_v<decltype(MeasurementSet::column_header_line)>>(
        "  lambda     c-val    m-val   e-val    in");
inline constexpr double WAVELENGTH = 0.34;
inline constexpr WavelengthRecord WAVELENGTH_VALUES{0.5522, 3.8637, 0.1321, 1};
// The lines of a block that the reads skip, in order.
inline constexpr auto FREE_TEXT =
    std::to_array<std::string_view>({"scan", "site", "operator", "----", "", "Channel data", "----"});

// Calls `use` with the items of an object's record as a read layout takes
// them: a whole number that the store keeps as a real, as the file holds it.
template <class Fields, class Object, class Use, class... Leading>
void with_read_items(const Object& object, const Use& use, const Leading&... leading) {
    Fields::with_items(
        object,
        [&](const auto&... items) {
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                use(std::tuple_element_t<I, typename Fields::read_items>(items)...);
            }
            (std::make_index_sequence<sizeof...(items)>());
        },
        leading...);
}

// Hands the records of read layout T, built from the items, to `line`, each
// with "\n" and without its trailing blanks, as the instrument writes its
// lines (a field read past a line's end reads as blanks); for each record
// that the layout skips, calls `free_text()`, which writes a line of its own.
template <LayoutText T, class Line, class FreeText, class... Items>
void write_read_records(const Line& line, const FreeText& free_text, const Items&... items) {
    build_records<T>(
        [&](std::string_view record) {
            record.remove_suffix(LINE_END.size());
            if (record.empty()) {
                free_text();
                return;
            }
            line(std::string(record.substr(0, record.find_last_not_of(' ') + 1)) + "\n");
        },
        items...);
}

// One block, its lines in the order a run reads them: its records to
// `line`, and `free_text()` called for each line that the reads skip.
template <class Line, class FreeText>
void write_block(int wavelengths, const Line& line, const FreeText& free_text) {
    with_read_items<HeaderFields>(
        HEADER, [&](const auto&... items) { write_read_records<HEADER_READ>(line, free_text, items...); });
    write_read_records<COLUMN_HEADER_READ>(line, free_text, COLUMN_HEADER);
    for (int j = 0; j < wavelengths; ++j) {
        with_read_items<WavelengthFields>(
            WAVELENGTH_VALUES,
            [&](const auto&... items) { write_read_records<WAVELENGTH_READ>(line, free_text, items...); },
            WAVELENGTH);
    }
}

inline std::string measurement_block(int wavelengths) {
    std::string block;
    std::size_t skipped = 0;
    write_block(
        wavelengths, [&](std::string_view line) { block += line; },
        [&] { block += std::string(FREE_TEXT.at(skipped++)) + "\n"; });
    return block;
}

inline std::string measurement_file(int wavelengths, int blocks) {
    std::string file;
    for (int k = 0; k < blocks; ++k) {
        file += measurement_block(wavelengths);
    }
    return file;
}

// Velkoran.cfg for a blank prefix, the three names and the counts, the
// title chosen by the sample number.
inline std::string configuration(std::string_view measurements, std::string_view me_table,
                                 std::string_view cin_table, int wavelengths, int measurement_count) {
    std::string lines;
    for (const std::string_view name :
         std::array<std::string_view, NameLineFields::count>{"", measurements, me_table, cin_table}) {
        lines += std::string(name) + "\n";
    }
    Configuration counts;
    counts.wavelength_count = wavelengths;
    counts.measurement_count = measurement_count;
    counts.title_index = 1;
    with_read_items<CountFields>(counts, [&](const auto&... items) {
        write_read_records<COUNTS_READ>([&](std::string_view line) { lines += line; }, [] {}, items...);
    });
    return lines;
}

}  // namespace velkoran::test_support
