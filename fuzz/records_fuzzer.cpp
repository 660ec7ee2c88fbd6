// Any bytes as a file the program reads: the product's RecordReader splits
// them into records, and every input layout of the program takes its items
// from every record (or run of records) it could be handed. The same bytes
// are also items for every output layout of the program, whose records
// must be what walking the layout element by element gives.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "layout/input_items.h"
#include "layout/layout.h"
#include "layout/record_writer.h"
#include "os/platform_posix.h"
#include "store/records.h"
#include "support/fields.h"
#include "units/failure.h"
#include "units/record_reader.h"

namespace velkoran {
namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The records as the reader must make them: lines end at LF, one CR right
// before an LF is dropped (a CR at the very end stays), a Ctrl-Z line ends
// the file, and no layout looks past
// RECORD_CAPACITY columns.
std::vector<std::string> expected_records(std::string_view bytes) {
    std::vector<std::string> records;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line == "\x1a") {
            break;
        }
        records.emplace_back(line.substr(0, RECORD_CAPACITY));
    }
    return records;
}

std::vector<std::string> read_records(std::string_view bytes, std::size_t chunk, bool mark_skipped) {
    const int fd = ::memfd_create("records", 0);
    require(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::lseek(fd, 0, SEEK_SET) == 0);
    static RecordReader reader;  // 64 KiB: kept off the stack
    static PosixPlatform system;
    reader.reset(chunk);
    if (mark_skipped) {
        reader.skip_byte_order_mark();
    }
    std::vector<std::string> records;
    for (;;) {
        const RecordReader::Result result = reader.next(system, fd);
        require(result.status != RecordReader::Status::Error);
        if (result.status == RecordReader::Status::EndOfFile) {
            // The end is no record: it leaves the count of lines as it was.
            require(reader.records_read() == records.size());
            break;
        }
        records.emplace_back(reader.record());
        // However far it has read ahead, the reader counts the lines it handed out.
        require(reader.records_read() == records.size());
    }
    ::close(fd);
    return records;
}

template <class T>
void check_item(const T& item) {
    if constexpr (std::is_same_v<T, double>) {
        require(std::isfinite(item));  // no field spells an infinity or a NaN
    }
}

// The field that failed lies within the columns a record can hold, the
// fault's column within the field, and its report shows it in printable
// characters alone.
void check_failure(const FieldFailure& failure, std::size_t line, std::string_view record) {
    const FieldColumns& field = failure.field;
    require(field.first + field.width <= RECORD_CAPACITY);
    require(failure.fault != FieldFault::None && failure.column >= field.first &&
            failure.column < field.first + field.width);
    const std::string location = field_location(line, field.first, field.width, record);
    require(std::ranges::all_of(location, [](char c) { return c >= ' ' && c <= '~'; }));
}

// Takes the layout's items from every run of records long enough for it.
template <LayoutText T, class... Items>
void take_from_every_record(std::span<const std::string> records) {
    const std::size_t needed = 1 + LAYOUT<T>.record_breaks;
    for (std::size_t first = 0; first + needed <= records.size(); ++first) {
        // As a run takes them, stopping at a field that fails, and as the
        // check of a file does, going on after each.
        for (const bool go_on : {false, true}) {
            std::tuple<Items...> items{};
            std::apply(
                [&](auto&... item) {
                    std::size_t next = first;
                    std::size_t failures = 0;
                    take_items<T>([&] { return std::string_view(records[next++]); },
                                  [&](const FieldFailure& failure) {
                                      check_failure(failure, next, records[next - 1]);
                                      ++failures;
                                      return go_on;
                                  },
                                  item...);
                    // A layout asks for its records only, and for none after a
                    // field that stops it.
                    require(failures == 0 || go_on ? next == first + needed : next <= first + needed);
                    require(go_on || failures <= 1);
                    if (failures == 0) {
                        (check_item(item), ...);
                    }
                },
                items);
        }
    }
}

// Items made from the input's bytes in turn; zeros past their end.
class ItemSource {
public:
    explicit ItemSource(std::string_view bytes) : bytes_(bytes) {}

    template <class T>
    T next() {
        T item{};
        const std::size_t taken = std::min(sizeof item, bytes_.size());
        std::memcpy(&item, bytes_.data(), taken);
        bytes_.remove_prefix(taken);
        return item;
    }

private:
    std::string_view bytes_;
};

// One data field of a layout, written by the field conversions alone.
template <class Item>
std::string rendered(const Item& item, const Element& field) {
    std::string out(field.width, '?');
    if constexpr (std::is_same_v<Item, double>) {
        test_support::render_fixed_with(item, field.decimals, out);
    } else if constexpr (std::is_integral_v<Item>) {
        render_integer(item, out);
    } else {
        render_text(view_of(item), out);
    }
    return out;
}

// The records of layout T built from items of the input, against the
// records that the layout's elements give one by one.
template <LayoutText T, class... Items>
void build_from_input(ItemSource& source) {
    const std::tuple<Items...> items{source.next<Items>()...};
    std::vector<std::string> built;
    std::apply(
        [&](const auto&... item) {
            build_records<T>([&](std::string_view record) { built.emplace_back(record); }, item...);
        },
        items);

    constexpr Layout layout = LAYOUT<T>;
    std::vector<std::string> expected(1);
    for (std::size_t i = 0; i < layout.count; ++i) {
        const Element& element = layout.elements[i];
        switch (element.kind) {
        case ElementKind::Literal:
            expected.back() += T.view().substr(element.literal, element.width);
            break;
        case ElementKind::Blanks:
            expected.back() += std::string(element.width, ' ');
            break;
        case ElementKind::RecordBreak:
            expected.back() += "\r\n";
            expected.emplace_back();
            break;
        default:
            std::apply(
                [&](const auto&... item) {
                    std::size_t k = 0;
                    ((k++ == element.item ? void(expected.back() += rendered(item, element)) : void()), ...);
                },
                items);
        }
    }
    if (!layout.keeps_line_open) {
        expected.back() += "\r\n";
    }
    require(built == expected);
}

// A declared record's layout with the items its fields take, or write
// (after the leading items that the caller passes).
template <LayoutText T, class Fields>
void take_declared(std::span<const std::string> records) {
    [&]<class... Items>(std::tuple<Items...>*) {
        take_from_every_record<T, Items...>(records);
    }(static_cast<typename Fields::read_items*>(nullptr));
}
template <LayoutText T, class Fields, class... Leading>
void build_declared(ItemSource& source) {
    [&]<class... Items>(std::tuple<Items...>*) {
        build_from_input<T, Leading..., Items...>(source);
    }(static_cast<typename Fields::written_items*>(nullptr));
}

// Read sizes from one byte at a time to the reader's whole buffer, so
// records cross every kind of boundary between reads.
constexpr std::array<std::size_t, 8> CHUNKS{1, 2, 3, 7, 64, 255, 4096, READ_AHEAD_BYTES};

}  // namespace
}  // namespace velkoran

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkoran;
    if (size == 0) {
        return 0;
    }
    // The first byte: bits 0-2 the read size; bit 3 the reader leaves out a
    // byte order mark at the start, as it does for the configuration.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    const std::size_t chunk = CHUNKS[data[0] % CHUNKS.size()];
    const bool mark_skipped = (data[0] & 8U) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> records = read_records(bytes, chunk, mark_skipped);
    const bool marked = mark_skipped && bytes.starts_with(BYTE_ORDER_MARK);
    require(records == expected_records(marked ? bytes.substr(BYTE_ORDER_MARK.size()) : bytes));

    take_declared<HEADER_READ, HeaderFields>(records);
    take_declared<COLUMN_HEADER_READ, ColumnHeaderFields>(records);
    take_declared<WAVELENGTH_READ, WavelengthFields>(records);
    take_from_every_record<NAME_LINE_READ, NameLineFields::field<0>::read_item>(records);
    take_declared<COUNTS_READ, CountFields>(records);
    take_from_every_record<"(A1)", Text<1>>(records);

    ItemSource source(bytes);
    build_declared<HEADER_ECHO, HeaderFields>(source);
    build_declared<HEADER_PROTOCOL, HeaderFields>(source);
    build_declared<COLUMN_HEADER_ECHO, ColumnHeaderFields>(source);
    build_declared<COLUMN_HEADER_PROTOCOL, ColumnHeaderFields>(source);
    build_declared<WAVELENGTH_ECHO, WavelengthFields, std::int32_t>(source);
    build_from_input<ROW_START, std::int32_t, double>(source);
    build_declared<ME_PAIR, MePairFields>(source);
    build_declared<CIN_LAST_PAIR, CinPairFields>(source);
    build_from_input<R"((" , ", A10, " , ", A10, $))", Text<19>, Text<19>>(source);
    build_from_input<R"((" , m", I3, " , e", I3, $))", std::int32_t, std::int32_t>(source);
    build_from_input<R"(("Press RETURN to terminate the program !", $))">(source);
    build_from_input<R"((""))">(source);
    return 0;
}
