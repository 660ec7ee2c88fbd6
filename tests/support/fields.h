// The field conversions as tests and fuzzers vary them: the decimals known
// only when the test runs, and a parsed value as an optional.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "conversions/fields.h"

namespace velkoran::test_support {

// What a layout's Fw.d field writes, for decimals chosen at run time: the
// conversion of our own up to MAX_EXACT_DECIMALS, the library's beyond.
inline void render_fixed_with(double value, int decimals, std::span<char> out) {
    using Renderer = void (*)(double, std::span<char>);
    static constexpr auto RENDERERS = []<int... D>(std::integer_sequence<int, D...>) {
        return std::array<Renderer, sizeof...(D)>{&render_fixed<D>...};
    }
    (std::make_integer_sequence<int, MAX_EXACT_DECIMALS + 1>{});
    if (decimals >= 0 && decimals <= MAX_EXACT_DECIMALS) {
        RENDERERS[static_cast<std::size_t>(decimals)](value, out);
    } else {
        render_fixed_by_library(value, decimals, out);
    }
}

// The value, or nothing where the field holds none.
template <class T>
std::optional<T> value_of(const Parsed<T>& parsed) {
    return parsed.ok() ? std::optional<T>(parsed.value) : std::nullopt;
}

}  // namespace velkoran::test_support
