#include "store/measurement_set.h"

namespace velkoran {

std::unique_ptr<MeasurementSet> reserve_measurement_set() {
    // Left as the allocation finds it: nothing in it is looked at before it
    // is written.
    return std::unique_ptr<MeasurementSet>(new MeasurementSet);  // NOLINT(cppcoreguidelines-owning-memory)
}

}  // namespace velkoran
