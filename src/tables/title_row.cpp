#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "tables/lockstep.h"
#include "tables/tables.h"

namespace velkoran {
namespace {

using LabelWriter = void (*)(int k, const MeasurementHeader& h);

// The one header field, as both items of its title record.
template <LayoutText T, auto Field>
void write_label(int /*k*/, const MeasurementHeader& h) {
    write_both_tables<T>(h.*Field, h.*Field);
}

// By the width of the field, from 1 to 4: sample numbers come from a
// 4-column field, so none needs more than I4.
constexpr std::array<LabelWriter, 4> SAMPLE_LABELS{
    write_label<R"((" , ", I1, " , ", I1, $))", &MeasurementHeader::sample_number>,
    write_label<R"((" , ", I2, " , ", I2, $))", &MeasurementHeader::sample_number>,
    write_label<R"((" , ", I3, " , ", I3, $))", &MeasurementHeader::sample_number>,
    write_label<R"((" , ", I4, " , ", I4, $))", &MeasurementHeader::sample_number>,
};

// As wide as the measurement's number, and wider where the sample number
// would not fit: a label of asterisks would tell the user nothing.
void write_sample_label(int k, const MeasurementHeader& h) {
    const int width = std::max(label_width(k), label_width(h.sample_number));
    SAMPLE_LABELS[static_cast<std::size_t>(width - 1)](k, h);
}

// By TitleKind, from SampleNumber on. The date alone is an A10 field of
// the whole date and time, which shows its first ten characters.
constexpr std::array<LabelWriter, TITLE_KINDS> TITLE_LABELS{
    write_sample_label,
    write_label<R"((" , ", A19, " , ", A19, $))", &MeasurementHeader::date_time>,
    write_label<R"((" , ", A8, " , ", A8, $))", &MeasurementHeader::clock_time>,
    write_label<R"((" , ", F10.6, " , ", F10.6, $))", &MeasurementHeader::position_a>,
    write_label<R"((" , ", F11.6, " , ", F11.6, $))", &MeasurementHeader::longitude>,
    write_label<R"((" , ", F5.0, " , ", F5.0, $))", &MeasurementHeader::altitude>,
    write_label<R"((" , ", A10, " , ", A10, $))", &MeasurementHeader::date_time>,
};

}  // namespace

void write_title_row(const MeasurementSet& set) {
    const LabelWriter write_label_of = TITLE_LABELS[static_cast<std::size_t>(set.title_index - 1)];
    write_both_tables<R"((" - , microns ", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        write_label_of(k, set.header(k));
    }
    write_both_tables<R"((""))">();
}

}  // namespace velkoran
