// Compiled by the tests with one LAYOUT_CASE_ defined: only the accepted
// case may build.
#include <cstdint>

#include "records/input_items.h"
#include "records/record_writer.h"

namespace velkoran {

std::int32_t number = 0;
double real = 0;
Text<19> text{};

// Instantiating take_items or build_records with layout T against the items is what makes a bad
// layout fail to compile; the record source and sink do nothing.
template <LayoutText T, class... Items>
void builds(Items&... items) {
    take_items<T>([] { return std::string_view(); }, items...);
}
template <LayoutText T, class... Items>
void builds_output(const Items&... items) {
    build_records<T>([](std::string_view /*record*/) {}, items...);
}

// Each LAYOUT_CASE_ macro selects one use. The cases are an unclosed parenthesis, an integer item
// where F8.4 wants a real, one item too few, a quoted literal in an input layout, and an output
// layout of 300 skipped columns.
void check() {
#if defined(LAYOUT_CASE_accepted)
    builds<"(I4, 2X, A19, F8.4)">(number, text, real);
    builds_output<R"(("N = ", I3, $))">(number);
#elif defined(LAYOUT_CASE_syntax)
    builds<"(I4, 2X, A19, F8.4">(number, text, real);
#elif defined(LAYOUT_CASE_kind)
    builds<"(I4, 2X, A19, F8.4)">(number, text, number);
#elif defined(LAYOUT_CASE_count)
    builds<"(I4, 2X, A19, F8.4)">(number, text);
#elif defined(LAYOUT_CASE_literal_in_input)
    builds<R"(("N = ", I3))">(number);
#elif defined(LAYOUT_CASE_too_long)
    builds_output<"(200X, 100X)">();
#endif
}

}  // namespace velkoran
