/*
 * Appends escaped text and locale-free numbers to a string that is building an SVG document.
 * append_xml_text keeps valid UTF-8 sequences whole, turns the five markup characters into
 * entities and writes every other byte that XML cannot carry as a visible \xNN escape, so any
 * label gives well-formed XML. The number writers all go through std::to_chars: fixed forms with
 * trailing zeros trimmed, coordinates rounded to tenths, and scientific forms.
 */
#include "plot/svg_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace velkoran {
namespace {

// The length of the valid UTF-8 sequence that starts `text`, or 0 where
// it starts with none: no overlong forms, no surrogates, nothing past
// U+10FFFF, and none of the two noncharacters that XML refuses.
std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // Leads C0, C1 and F5 to FF never start a valid sequence, and lone continuation bytes 80 to BF
    // fall to the else as well.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07U;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U) {
            return 0;
        }
        code = (code << 6U) | (byte(i) & 0x3FU);
    }
    // Indexed by length, this gives the least code each length may carry, so E0 80 80, which
    // decodes to 0, is overlong and rejected.
    constexpr std::array<char32_t, 5> LEAST{0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= LEAST[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                       code != 0xFFFE && code != 0xFFFF;
    return valid ? length : 0;
}

void append_byte_escape(std::string& out, std::uint8_t byte) {
    constexpr char DIGITS[] = "0123456789abcdef";
    out += "\\x";
    // Lower-case hex, so 0xE9 gives \xe9.
    out += DIGITS[byte >> 4U];
    out += DIGITS[byte & 0xFU];
}

// Writes what to_chars gives for the call into `out`.
template <class... Format>
void append_chars(std::string& out, double value, Format... format) {
    // The longest fixed form of a double with 17 decimals: 309 digits
    // before the point, the point, the decimals and a sign.
    std::array<char, 330> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    out.append(buffer.data(), result.ptr);
}

}  // namespace

void append_xml_text(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80) {
            const std::size_t length = utf8_sequence_length(text.substr(i));
            // Only the bad lead byte is escaped and its followers are looked at afresh, so
            // "caf\xe9 " gives caf\xe9 followed by the blank.
            if (length == 0) {
                append_byte_escape(out, byte);
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Tab, newline and carriage return are escaped like the other control bytes.
            if (byte < 0x20 || byte == 0x7F) {
                append_byte_escape(out, byte);
            } else {
                out += c;
            }
        }
        ++i;
    }
}

void append_number(std::string& out, double value, int decimals) {
    const std::size_t start = out.size();
    // NaN and infinities are written as 0.
    append_fixed(out, std::isfinite(value) ? value : 0.0, decimals);
    // Trims only where a point was written: 2.50 gives 2.5 and 3.00 gives 3, while 300 at zero
    // decimals has no point and keeps its zeros.
    if (out.find('.', start) != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.') {
            out.pop_back();
        }
    }
}

void append_coordinate(std::string& out, double value) {
    constexpr double LARGEST = 1e12;  // far beyond any page; the tenths fit 64 bits
    // NaN fails this comparison too, so it goes to append_number, which writes it as 0.
    if (!(std::abs(value) < LARGEST)) {
        append_number(out, value, 1);
        return;
    }
    // For example, 12.34 gives 123 tenths, written 12.3; -7.96 gives -80, written -8; -0.04 rounds
    // to 0 and gets no sign.
    const long long tenths = std::llround(value * 10);
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    if (tenths < 0) {
        out += '-';
    }
    std::array<char, 24> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude / 10).ptr;
    out.append(digits.data(), end);
    if (magnitude % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + magnitude % 10);
    }
}

void append_fixed(std::string& out, double value, int decimals) {
    const std::size_t start = out.size();
    append_chars(out, value, std::chars_format::fixed, decimals);
    // A value that rounds to zero loses its sign.
    if (out[start] == '-' && out.find_first_of("123456789", start) == std::string::npos) {
        out.erase(start, 1);
    }
}

void append_scientific(std::string& out, double value) {
    append_chars(out, value, std::chars_format::scientific);
}

}  // namespace velkoran
