// How wide a measurement's label is written.
#pragma once

#include <cstdint>

namespace velkoran {

// The characters of a number written in full: its digits, and a minus sign.
constexpr int characters_of(std::int32_t number) {
    int characters = number < 0 ? 2 : 1;
    for (std::int32_t rest = number / 10; rest != 0; rest /= 10) {
        ++characters;
    }
    return characters;
}

}  // namespace velkoran
