// A record declared once: the name that messages give each of its fields,
// the member each field fills or comes from, and for a count the values a
// run accepts. Its layouts stand beside it; a layout whose items are not
// the declared fields (in kind or in number) does not compile, so a field
// added here and forgotten in a layout, or the reverse, is found while the
// program is built.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "layout/layout.h"

namespace velkoran {

// The values a run accepts in a count, and the console's words for one
// outside them.
struct Accepted {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::string_view message;
};

namespace declaration {

// Every number that the message shows is one of the bounds: a limit
// raised without its message does not build.
consteval bool message_shows_bounds(std::string_view message, std::int32_t min, std::int32_t max) {
    for (std::size_t i = 0; i < message.size();) {
        if (!is_digit(message[i])) {
            ++i;
            continue;
        }
        std::int32_t number = 0;
        for (; i < message.size() && is_digit(message[i]); ++i) {
            number = number * 10 + (message[i] - '0');
        }
        if (number != min && number != max) {
            return false;
        }
    }
    return true;
}

// What a field puts among the items of a layout, taken from the object.
template <class Member>
struct Reference {
    Member& member;
    [[nodiscard]] std::tuple<Member&> items() const { return {member}; }
    void commit() const {}
};

// A whole number read from an integer field into a member of another type.
template <class Read, class Member>
struct Converted {
    Member& member;
    Read value{};
    std::tuple<Read&> items() { return {value}; }
    void commit() const { member = static_cast<Member>(value); }
};

struct NoItems {
    [[nodiscard]] static std::tuple<> items() { return {}; }
    static void commit() {}
};

template <class MemberPointer>
struct MemberOf;
template <class Class, class Member>
struct MemberOf<Member Class::*> {
    using type = Member;
};

}  // namespace declaration

// A field of a record and the member of the record that holds it.
template <FixedText Name, auto Member>
struct Field {
    static constexpr std::string_view name = Name.view();
    static constexpr auto member = Member;
    static constexpr std::optional<Accepted> accepted{};
    // The item a layout takes it into, and the one it writes it from.
    using read_item = typename declaration::MemberOf<decltype(Member)>::type;
    using written_item = read_item;

    template <class Object>
    static auto slot(Object& object) {
        return declaration::Reference<std::remove_reference_t<decltype(object.*Member)>>{object.*Member};
    }
    template <class Object>
    static std::tuple<const std::remove_cvref_t<decltype(std::declval<Object>().*Member)>&> items_of(
        const Object& object) {
        return {object.*Member};
    }
};

// A field that the file holds as a whole number and the store as another
// type.
template <FixedText Name, auto Member, class Read = std::int32_t>
struct WholeNumberField : Field<Name, Member> {
    using read_item = Read;
    template <class Object>
    static auto slot(Object& object) {
        using Member_ = std::remove_cvref_t<decltype(object.*Member)>;
        return declaration::Converted<Read, Member_>{object.*Member};
    }
};

// A count that a run accepts between two bounds only.
template <FixedText Name, auto Member, std::int32_t Min, std::int32_t Max, FixedText Message>
struct CountField : Field<Name, Member> {
    static_assert(declaration::message_shows_bounds(Message.view(), Min, Max),
                  "the message shows a bound that is not the count's");
    static constexpr std::optional<Accepted> accepted = Accepted{Min, Max, Message.view()};
};

// A field of the record's lines that no member of the object holds: the
// caller passes its item, ahead of the members' (the wavelength of a
// record, kept once for every block).
template <FixedText Name, class Item>
struct LeadingField {
    static constexpr std::string_view name = Name.view();
    static constexpr std::optional<Accepted> accepted{};
    using read_item = Item;
    using written_item = Item;

    template <class Object>
    static declaration::NoItems slot(Object& /*object*/) {
        return {};
    }
    template <class Object>
    static std::tuple<> items_of(const Object& /*object*/) {
        return {};
    }
};

template <class F>
inline constexpr bool IS_LEADING = false;
template <FixedText Name, class Item>
inline constexpr bool IS_LEADING<LeadingField<Name, Item>> = true;

// The fields of a record of `Object`, in the order of the items of its
// layouts. Leading fields come first.
template <class Object, class... Fields>
struct RecordFields {
    static constexpr std::size_t count = sizeof...(Fields);
    static constexpr std::size_t leading = (std::size_t{IS_LEADING<Fields>} + ... + 0);
    static constexpr std::array<std::string_view, count> names{Fields::name...};
    static constexpr std::array<std::optional<Accepted>, count> accepted{Fields::accepted...};
    template <std::size_t I>
    using field = std::tuple_element_t<I, std::tuple<Fields...>>;
    // The bytes of the object's members that the fields hold.
    static constexpr std::size_t member_bytes =
        ((IS_LEADING<Fields> ? 0 : sizeof(typename Fields::written_item)) + ...);
    // The items a layout of the record takes, and those it writes.
    using read_items = std::tuple<typename Fields::read_item...>;
    using written_items = std::tuple<typename Fields::written_item...>;
    static_assert(
        [] {
            constexpr std::array<bool, count> is_leading{IS_LEADING<Fields>...};
            return std::is_sorted(is_leading.begin(), is_leading.end(), std::greater<>());
        }(),
        "leading fields come first");

    // The field (from 0) whose member is `Member`.
    template <auto Member>
    static constexpr std::size_t index_of() {
        constexpr std::array<bool, count> matches{member_is<Fields, Member>()...};
        constexpr std::size_t index =
            static_cast<std::size_t>(std::find(matches.begin(), matches.end(), true) - matches.begin());
        static_assert(index < count, "no field of the record holds that member");
        return index;
    }

    // Calls `use` with the items that the leading fields take and then the
    // object's members, as a layout of the record takes them: a field that
    // the file holds as another type is converted once `use` has taken it.
    template <class Use, class... Leading>
    static void with_items(Object& object, Use&& use, Leading&... leading_items) {
        std::tuple<decltype(Fields::slot(object))...> slots{Fields::slot(object)...};
        std::apply(
            [&](auto&... slot) {
                std::apply(use, std::tuple_cat(std::tuple<Leading&...>(leading_items...), slot.items()...));
                (slot.commit(), ...);
            },
            slots);
    }
    // The same items, as a layout of the record writes them.
    template <class Use, class... Leading>
    static void with_items(const Object& object, Use&& use, const Leading&... leading_items) {
        std::apply(use, std::tuple_cat(std::tuple<const Leading&...>(leading_items...),
                                       Fields::items_of(object)...));
    }

private:
    template <class F, auto Member>
    static constexpr bool member_is() {
        if constexpr (IS_LEADING<F>) {
            return false;
        } else if constexpr (std::is_same_v<std::remove_cv_t<decltype(F::member)>, decltype(Member)>) {
            return F::member == Member;
        } else {
            return false;
        }
    }
};

}  // namespace velkoran
