// Writing the two tables record by record, the m/e record first.
#pragma once

#include <string_view>

#include "store/file_units.h"
#include "units/text_unit.h"

namespace velkoran {

// One record, handed to the m/e table and then to the c/in table.
inline void write_to_both_tables(std::string_view record) {
    write_record(ME_TABLE_UNIT, record);
    write_record(CIN_TABLE_UNIT, record);
}

// The same records, items and all, on both tables: built once.
template <LayoutText T, class... Items>
void write_both_tables(const Items&... items) {
    build_records<T>([](std::string_view record) { write_to_both_tables(record); }, items...);
}

}  // namespace velkoran
