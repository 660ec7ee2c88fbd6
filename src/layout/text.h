// Fixed-length text, the kind of item that `Aw` fields read and write.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velkoran {

template <std::size_t L>
using Text = std::array<char, L>;

template <std::size_t L>
constexpr std::string_view view_of(const Text<L>& text) {
    return {text.data(), L};
}

}  // namespace velkoran
