// Compiled with one LAYOUT_CASE_ defined: only the accepted case may build.
#include <cstdint>

#include "layout/input_items.h"
#include "layout/record_writer.h"

namespace velkoran {

std::int32_t number = 0;
double real = 0;
Text<19> text{};

template <LayoutText T, class... Items>
void builds(Items&... items) {
    take_items<T>([] { return std::string_view(); }, [](const FieldFailure&) { return false; }, items...);
}
template <LayoutText T, class... Items>
void builds_output(const Items&... items) {
    build_records<T>([](std::string_view /*record*/) {}, items...);
}

void check() {
#if defined(LAYOUT_CASE_accepted)
    builds<"(I4, 2X, A19, F8.4)">(number, text, real);
    builds_output<R"(("N = ", I3, $))">(number);
    // A layout is constant data, each element placed at its column and
    // numbered with its item while the program compiles.
    constexpr Layout layout = LAYOUT<R"(("ab", I4, /, 3X, F6.2, $))">;
    static_assert(layout.count == 5 && layout.data_fields == 2 && layout.record_breaks == 1);
    static_assert(layout.elements[1].column == 2 && layout.elements[1].item == 0);
    static_assert(layout.elements[4].column == 3 && layout.elements[4].item == 1);
    static_assert(layout.last_record_columns == 9 && layout.keeps_line_open);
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
#elif defined(LAYOUT_CASE_too_many_elements)
    builds_output<"(33A1)">();
#endif
}

}  // namespace velkoran
