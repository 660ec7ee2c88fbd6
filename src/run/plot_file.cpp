#include "run/plot_file.h"

#include <string>
#include <vector>

#include "os/transfer.h"
#include "plot/picture.h"
#include "run/file_set.h"
#include "store/file_units.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"
#include "units/units.h"

namespace velkoran {
namespace {

// The measurements' labels as the title row of the tables shows them.
std::vector<std::string> labels_of(const MeasurementSet& set) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(set.measurement_count));
    for (int k = 1; k <= set.measurement_count; ++k) {
        labels.push_back(title_label(set, k));
    }
    return labels;
}

// A name that a unit holds is the run's own file: the picture must
// neither take its place nor, half written, stand in its way.
[[noreturn]] void fail_held(const std::string& shown, const TextUnit& holder) {
    const std::string held = "the file is already connected to unit " + std::to_string(holder.number);
    raise_failure(FailureNumber::OpenFailure, {.number = PLOT_UNIT, .name = shown, .detail = held});
}

void refuse_if_held(Units& units, const std::string& name, const std::string& shown) {
    Platform::FileIdentity identity;
    if (units.platform().identify(name, identity) && identity.one_unit_only()) {
        if (const TextUnit* holder = units.holding(identity)) {
            fail_held(shown, *holder);
        }
    }
}

// How writing the picture's file went: why it failed, if it did, and
// whether the file is this run's, to be removed after a failure.
struct Written {
    std::string refusal;
    bool ours = false;
};

// Writes `bytes` to the file `name`, claimed as a run's files are: one that
// another run claimed stays as it is; one left by a run that ended early
// is written over and cut.
Written write_claimed_file(Platform& system, const std::string& name, std::string_view bytes) {
    const Platform::OpenedFile opened = system.open_file(name, Platform::Direction::Writing);
    if (opened.error != Platform::OpenError::None) {
        return {.refusal = system.describe(opened.code)};
    }
    if (!system.claim_for_writing(opened.handle)) {
        // Nothing written: the claim is the report. A file that this open
        // made is still this run's own.
        (void)system.close_file(opened.handle);
        return {.refusal = std::string(CLAIMED_BY_ANOTHER_RUN), .ours = opened.created};
    }
    Platform::ErrorCode code = write_when_ready(system, opened.handle, bytes);
    if (code == 0) {
        code = system.cut(opened.handle);
    }
    const Platform::ErrorCode closed = system.close_file(opened.handle);
    code = code != 0 ? code : closed;
    return {.refusal = code != 0 ? system.describe(code) : std::string(), .ours = true};
}

}  // namespace

void write_plot_file(Units& units, const MeasurementSet& set) {
    Platform& system = units.platform();
    const std::string name(name_to_open(build_file_name(view_of(set.path_prefix), PLOT_FILE_NAME)));
    const std::string partial = name + std::string(PARTIAL_PLOT_SUFFIX);
    const std::string shown = system.absolute_name(name);
    refuse_if_held(units, name, shown);
    refuse_if_held(units, partial, shown);
    const std::string measurement_file(name_to_open(view_of(set.measurement_file_name)));
    const std::string svg = spectra_svg(set, labels_of(set), measurement_file);
    Written written = write_claimed_file(system, partial, svg);
    if (written.refusal.empty()) {
        if (const Platform::ErrorCode code = system.replace_file(partial, name); code != 0) {
            written.refusal = system.describe(code);
        }
    }
    if (!written.refusal.empty()) {
        if (written.ours) {
            (void)system.remove_file(partial);
        }
        raise_failure(FailureNumber::ErrorDuringWrite,
                      {.number = PLOT_UNIT, .name = shown, .detail = written.refusal});
    }
}

}  // namespace velkoran
