// Record layouts in the fixed-column field notation, e.g. "(I4, 2X, A19, $)".
//
// A layout is written once, as text, at the place that reads or writes the
// record, as a template argument: write_formatted<"(I4, 2X, A19)">(...). It
// is parsed while the program compiles into constant data, and checked
// against the items passed with it: a syntax error, a field whose kind does
// not fit its item, or a count of fields that differs from the count of
// items does not build. Nothing of it is parsed or built when the program
// runs.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversions/characters.h"
#include "conversions/fields.h"
#include "layout/text.h"

namespace velkoran {

// Text as a template argument: a string literal names it.
template <std::size_t N>
struct FixedText {
    char chars[N]{};

    consteval FixedText(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
        std::copy_n(text, N, chars);
    }
    [[nodiscard]] constexpr std::string_view view() const { return {chars, N - 1}; }
};

// The notation as a template argument.
template <std::size_t N>
struct LayoutText : FixedText<N> {
    consteval LayoutText(const char (&text)[N])
        : FixedText<N>(text) {}  // NOLINT(google-explicit-constructor)
};

enum class ElementKind : std::uint8_t { Integer, Real, Text, Blanks, Literal, RecordBreak };

struct Element {
    ElementKind kind{};
    std::uint8_t decimals = 0;  // Real only
    std::uint16_t width = 0;    // columns; for a literal its length
    std::uint16_t column = 0;   // where it starts in its record, from 0, were no comma to shift it
    std::uint16_t literal = 0;  // where a literal starts in the layout's text
    std::uint16_t item = 0;     // a data field's item, from 0

    [[nodiscard]] constexpr bool is_data_field() const {
        return kind == ElementKind::Integer || kind == ElementKind::Real || kind == ElementKind::Text;
    }
};

inline constexpr std::size_t MAX_LAYOUT_ELEMENTS = 32;
// No layout of the system needs more columns than this in one record; a
// layout that would is rejected when it is compiled, so records live in
// fixed buffers and no record costs an allocation.
inline constexpr std::size_t RECORD_CAPACITY = 256;
static_assert(RECORD_CAPACITY <= MAX_FIELD_WIDTH, "no field of a record may be too wide to convert");

struct Layout {
    std::array<Element, MAX_LAYOUT_ELEMENTS> elements{};
    std::size_t count = 0;
    std::size_t data_fields = 0;
    std::size_t record_breaks = 0;
    std::size_t last_record_columns = 0;  // of the record after the last `/`
    bool keeps_line_open = false;         // closing `$`
};

// Called only where a layout is malformed: being neither constexpr nor
// defined, each turns the mistake into a compile error that names it.
void layout_syntax_error();
void layout_has_too_many_elements();
void layout_record_is_too_long();
void layout_field_does_not_fit_its_item();
void layout_field_count_differs_from_item_count();
void layout_is_not_an_input_layout();

namespace layout_parsing {

class Parser {
public:
    explicit constexpr Parser(std::string_view text) : text_(text) {}

    constexpr Layout parse() {
        skip_blanks();
        expect('(');
        skip_blanks();
        if (peek() != ')') {
            parse_element_list();
        }
        expect(')');
        skip_blanks();
        if (pos_ != text_.size()) {
            layout_syntax_error();
        }
        layout_.last_record_columns = columns_;
        return layout_;
    }

private:
    constexpr void parse_element_list() {
        for (;;) {
            skip_blanks();
            parse_element();
            skip_blanks();
            if (peek() != ',') {
                return;
            }
            ++pos_;
        }
    }

    constexpr void parse_element() {
        if (layout_.keeps_line_open) {
            layout_syntax_error();  // `$` closes the layout
        }
        const char c = peek();
        if (c == '/') {
            while (peek() == '/') {
                ++pos_;
                add({.kind = ElementKind::RecordBreak});
            }
        } else if (c == '$') {
            ++pos_;
            layout_.keeps_line_open = true;
        } else if (c == '"') {
            parse_literal();
        } else {
            parse_field();
        }
    }

    constexpr void parse_literal() {
        ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            ++pos_;
        }
        expect('"');
        const std::size_t length = pos_ - 1 - start;
        if (length > 0) {
            add({.kind = ElementKind::Literal,
                 .width = static_cast<std::uint16_t>(length),
                 .literal = static_cast<std::uint16_t>(start)});
        }
    }

    constexpr void parse_field() {
        const bool has_count = is_digit(peek());
        const unsigned count = has_count ? number() : 1;
        const char letter = peek();
        ++pos_;
        if (letter == 'X') {
            if (!has_count) {
                layout_syntax_error();
            }
            add({.kind = ElementKind::Blanks, .width = static_cast<std::uint16_t>(count)});
            return;
        }
        Element field;
        if (letter == 'I') {
            field.kind = ElementKind::Integer;
        } else if (letter == 'F') {
            field.kind = ElementKind::Real;
        } else if (letter == 'A') {
            field.kind = ElementKind::Text;
        } else {
            layout_syntax_error();
        }
        field.width = static_cast<std::uint16_t>(number());
        if (field.kind == ElementKind::Real) {
            expect('.');
            field.decimals = static_cast<std::uint8_t>(number());
            if (field.decimals >= field.width) {
                layout_syntax_error();
            }
        }
        if (count == 0 || field.width == 0) {
            layout_syntax_error();
        }
        for (unsigned i = 0; i < count; ++i) {
            add(field);
        }
    }

    constexpr unsigned number() {
        if (!is_digit(peek())) {
            layout_syntax_error();
        }
        unsigned value = 0;
        while (is_digit(peek())) {
            value = value * 10 + static_cast<unsigned>(text_[pos_++] - '0');
            if (value > RECORD_CAPACITY) {
                layout_record_is_too_long();
            }
        }
        return value;
    }

    // Places the element in its record and numbers its item.
    constexpr void add(Element element) {
        if (layout_.count == MAX_LAYOUT_ELEMENTS) {
            layout_has_too_many_elements();
        }
        element.column = static_cast<std::uint16_t>(columns_);
        if (element.kind == ElementKind::RecordBreak) {
            columns_ = 0;
            ++layout_.record_breaks;
        } else {
            columns_ += element.width;
            if (columns_ > RECORD_CAPACITY) {
                layout_record_is_too_long();
            }
        }
        if (element.is_data_field()) {
            element.item = static_cast<std::uint16_t>(layout_.data_fields++);
        }
        layout_.elements[layout_.count++] = element;
    }

    constexpr void expect(char c) {
        if (peek() != c) {
            layout_syntax_error();
        }
        ++pos_;
    }

    [[nodiscard]] constexpr char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    constexpr void skip_blanks() {
        while (peek() == ' ') {
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t columns_ = 0;
    Layout layout_;
};

}  // namespace layout_parsing

// The element of a layout that takes item `item` (from 0); the element
// count where there is none.
constexpr std::size_t element_of_item(const Layout& layout, std::size_t item) {
    for (std::size_t i = 0; i < layout.count; ++i) {
        if (layout.elements[i].is_data_field() && layout.elements[i].item == item) {
            return i;
        }
    }
    return layout.count;
}

// The parsed layout of a notation: constant data, made once per notation.
template <LayoutText T>
inline constexpr Layout LAYOUT = layout_parsing::Parser(T.view()).parse();

enum class ItemKind : std::uint8_t { Int32, Int64, Real64, Text };

template <class T>
struct ItemTraits;
template <>
struct ItemTraits<std::int32_t> {
    static constexpr ItemKind kind = ItemKind::Int32;
};
template <>
struct ItemTraits<std::int64_t> {
    static constexpr ItemKind kind = ItemKind::Int64;
};
template <>
struct ItemTraits<double> {
    static constexpr ItemKind kind = ItemKind::Real64;
};
template <std::size_t L>
struct ItemTraits<Text<L>> {
    static constexpr ItemKind kind = ItemKind::Text;
};

constexpr bool field_fits_item(ElementKind field, ItemKind item) {
    switch (field) {
    case ElementKind::Integer:
        return item == ItemKind::Int32 || item == ItemKind::Int64;
    case ElementKind::Real:
        return item == ItemKind::Real64;
    case ElementKind::Text:
        return item == ItemKind::Text;
    default:
        return false;
    }
}

enum class Direction : std::uint8_t { Input, Output };

namespace layout_checking {

template <Direction D, class... Items>
consteval bool check(const Layout& layout) {
    constexpr std::array<ItemKind, sizeof...(Items)> kinds{ItemTraits<Items>::kind...};
    if (layout.data_fields != kinds.size()) {
        layout_field_count_differs_from_item_count();
    }
    for (std::size_t i = 0; i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        if (element.is_data_field() && !field_fits_item(element.kind, kinds[element.item])) {
            layout_field_does_not_fit_its_item();
        }
        if (D == Direction::Input && element.kind == ElementKind::Literal) {
            layout_is_not_an_input_layout();
        }
    }
    if (D == Direction::Input && layout.keeps_line_open) {
        layout_is_not_an_input_layout();
    }
    return true;
}

}  // namespace layout_checking

// True for a layout that fits its items; any other does not compile.
template <LayoutText T, Direction D, class... Items>
inline constexpr bool LAYOUT_FITS = layout_checking::check<D, Items...>(LAYOUT<T>);

}  // namespace velkoran
