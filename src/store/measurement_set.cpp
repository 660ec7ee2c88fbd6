#include "store/measurement_set.h"

#include <memory>
#include <new>

#include "units/failure.h"

namespace velkoran {

MeasurementSet& reserve_measurement_set() {
    // Kept until the process ends: nothing in it is ever released.
    static const std::unique_ptr<MeasurementSet> set(new (std::nothrow) MeasurementSet);
    if (!set) {
        report_failure(FailureNumber::InsufficientVirtualMemory);
    }
    return *set;
}

}  // namespace velkoran
