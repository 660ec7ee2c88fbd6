#include <algorithm>
#include <cstdint>

#include "tables/labels.h"
#include "tables/lockstep.h"
#include "tables/tables.h"

namespace velkoran {
namespace {

// As wide as the measurement's number, and wider where the sample number
// would not fit: a label of asterisks would tell the user nothing. Sample
// numbers come from a 4-column field, so none needs more than I4.
void write_sample_label(int k, std::int32_t sample_number) {
    switch (std::max(label_width(k), characters_of(sample_number))) {
    case 1:
        write_both_tables<R"((" , ", I1, " , ", I1, $))">(sample_number, sample_number);
        break;
    case 2:
        write_both_tables<R"((" , ", I2, " , ", I2, $))">(sample_number, sample_number);
        break;
    case 3:
        write_both_tables<R"((" , ", I3, " , ", I3, $))">(sample_number, sample_number);
        break;
    default:
        write_both_tables<R"((" , ", I4, " , ", I4, $))">(sample_number, sample_number);
        break;
    }
}

void write_label(TitleKind kind, int k, const MeasurementHeader& h) {
    switch (kind) {
    case TitleKind::SampleNumber:
        write_sample_label(k, h.sample_number);
        break;
    case TitleKind::DateTime:
        write_both_tables<R"((" , ", A19, " , ", A19, $))">(h.date_time, h.date_time);
        break;
    case TitleKind::ClockTime:
        write_both_tables<R"((" , ", A8, " , ", A8, $))">(h.clock_time, h.clock_time);
        break;
    case TitleKind::PositionA:
        write_both_tables<R"((" , ", F10.6, " , ", F10.6, $))">(h.position_a, h.position_a);
        break;
    case TitleKind::Longitude:
        write_both_tables<R"((" , ", F11.6, " , ", F11.6, $))">(h.longitude, h.longitude);
        break;
    case TitleKind::Altitude:
        write_both_tables<R"((" , ", F5.0, " , ", F5.0, $))">(h.altitude, h.altitude);
        break;
    case TitleKind::DatePart:
        // The date's ten characters in one field: an A10 field of the whole
        // date and time shows its first ten.
        write_both_tables<R"((" , ", A10, " , ", A10, $))">(h.date_time, h.date_time);
        break;
    }
}

}  // namespace

void write_title_row(const MeasurementSet& set) {
    const auto kind = static_cast<TitleKind>(set.title_index);
    write_both_tables<R"((" - , microns ", $))">();
    for (int k = 1; k <= set.measurement_count; ++k) {
        write_label(kind, k, set.header(k));
    }
    write_both_tables<R"((""))">();
}

}  // namespace velkoran
