// A file planted in a layer of its own, compiled with one LAYERING_CASE_
// defined, for the cases of cases.cmake: as a file of the records layer, it
// sees and may call records and the conversions below, nothing above.
#include "units/text_unit.h"

#if defined(LAYERING_CASE_upward_include)
#include "store/measurement_set.h"
#endif

namespace velkoran {

#if defined(LAYERING_CASE_upward_call) || defined(LAYERING_CASE_call_from_above)
// Declared by hand, as a file that reaches up without an include would.
struct MeasurementSet;
MeasurementSet& reserve_measurement_set();
#endif

void planted() {
#if defined(LAYERING_CASE_accepted)
    write_list_directed("a call down");
#else
    (void)reserve_measurement_set();
#endif
}

}  // namespace velkoran
