#include "check/text_kind.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace velkoran {
namespace {

constexpr std::string_view SAVE_AS_TEXT = "save it as plain text (ANSI or UTF-8)";

// The share of bytes at each position modulo `period` that are NUL.
template <std::size_t Period>
std::array<std::size_t, Period> nuls_by_position(std::string_view bytes) {
    std::array<std::size_t, Period> nuls{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        nuls[i % Period] += bytes[i] == '\0' ? 1U : 0U;
    }
    return nuls;
}

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tabs, line ends, form and page feeds, escape and Ctrl-Z are found in text.
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v' &&
            byte != 0x1B && byte != 0x1A) ||
           byte == 0x7F;
}

// Most of the bytes at a position: 3 in 4, as text of one byte a character
// makes them in UTF-16 and UTF-32.
bool mostly(std::size_t count, std::size_t of) { return of > 0 && count * 4 >= of * 3; }

std::string encoded(std::string_view encoding, std::string_view order, bool with_mark) {
    return "the file is saved as " + std::string(encoding) + " (" + std::string(order) + ", " +
           (with_mark ? "with" : "without") +
           " a byte order mark), two or four bytes a character: velkoran reads one byte a character, "
           "and would read every field as garbage; " +
           std::string(SAVE_AS_TEXT);
}

}  // namespace

std::optional<std::string> not_text(std::string_view bytes) {
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
        return encoded("UTF-32", "little-endian", true);
    }
    if (bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return encoded("UTF-32", "big-endian", true);
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return encoded("UTF-16 (\"Unicode\")", "little-endian", true);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return encoded("UTF-16 (\"Unicode\")", "big-endian", true);
    }
    // Whole characters only: a file cut short may end in the middle of one.
    const std::string_view even = bytes.substr(0, bytes.size() & ~std::size_t{3});
    if (even.size() >= 4) {
        const auto by_four = nuls_by_position<4>(even);
        const std::size_t quarter = even.size() / 4;
        if (mostly(by_four[1] + by_four[2] + by_four[3], 3 * quarter) && by_four[0] * 4 < quarter) {
            return encoded("UTF-32", "little-endian", false);
        }
        if (mostly(by_four[0] + by_four[1] + by_four[2], 3 * quarter) && by_four[3] * 4 < quarter) {
            return encoded("UTF-32", "big-endian", false);
        }
        const auto by_two = nuls_by_position<2>(even);
        const std::size_t half = even.size() / 2;
        if (mostly(by_two[1], half) && by_two[0] * 4 < half) {
            return encoded("UTF-16 (\"Unicode\")", "little-endian", false);
        }
        if (mostly(by_two[0], half) && by_two[1] * 4 < half) {
            return encoded("UTF-16 (\"Unicode\")", "big-endian", false);
        }
    }
    // A few bytes say too little: they get the findings of their lines.
    constexpr std::size_t ENOUGH = 64;
    if (bytes.size() < ENOUGH) {
        return std::nullopt;
    }
    // One byte in ten: a stray one in text is a warning of its own field.
    const auto nuls = static_cast<std::size_t>(std::ranges::count(bytes, '\0'));
    if (nuls * 10 >= bytes.size()) {
        return "the file holds NUL bytes throughout (" + std::to_string(nuls) + " of its first " +
               std::to_string(bytes.size()) +
               " bytes): it is no text file, or one saved in an encoding that velkoran does not read; " +
               std::string(SAVE_AS_TEXT);
    }
    const auto controls = static_cast<std::size_t>(std::ranges::count_if(bytes, is_control));
    // Three bytes in ten: text with a few stray ones has findings at them.
    if (controls * 10 >= bytes.size() * 3) {
        return "the file holds no text: " + std::to_string(controls) + " of its first " +
               std::to_string(bytes.size()) + " bytes are control bytes; is it the file meant?";
    }
    return std::nullopt;
}

}  // namespace velkoran
