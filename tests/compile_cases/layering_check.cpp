// A file planted in a layer of its own, compiled with one LAYERING_CASE_
// defined, for the cases of cases.cmake: the layer stands on the layer that
// PLANTED_ON_ names, sees and may call that one and those below it, and
// nothing above.
#if defined(PLANTED_ON_os)
#include "os/platform.h"
#elif defined(PLANTED_ON_layout)
#include "layout/layout.h"
#else
#include "units/text_unit.h"
#endif

#if defined(LAYERING_CASE_upward_include)
#if defined(PLANTED_ON_os)
#include "layout/layout.h"
#elif defined(PLANTED_ON_layout)
#include "units/units.h"
#else
#include "store/measurement_set.h"
#endif
#endif

#include <string_view>

namespace velkoran {

#if defined(LAYERING_CASE_upward_call) || defined(LAYERING_CASE_call_from_above)
// Declared by hand, as a file that reaches up without an include would.
#if defined(PLANTED_ON_units) || defined(PLANTED_ON_store)
struct MeasurementSet;
MeasurementSet* reserve_measurement_set();
void reach_up() { (void)reserve_measurement_set(); }
#else
std::string_view name_to_open(std::string_view given);
void reach_up() { (void)name_to_open("a call up"); }
#endif
#endif

void planted() {
#if defined(LAYERING_CASE_accepted) && defined(PLANTED_ON_units)
    (void)name_to_open("a call down");
#elif defined(LAYERING_CASE_upward_call) || defined(LAYERING_CASE_call_from_above)
    reach_up();
#endif
}

}  // namespace velkoran
