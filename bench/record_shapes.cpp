// The records that a run reads, as they are declared: one line each, its
// name, its layout in the notation and the names of its fields, separated
// by tabs. workload.py writes the benchmark's files in these shapes.
#include <cstdio>
#include <string>
#include <string_view>

#include "store/records.h"

namespace {

using namespace velkoran;

template <LayoutText T, class Fields>
void print_shape(std::string_view name) {
    std::string line = std::string(name) + '\t' + std::string(T.view());
    for (const std::string_view field : Fields::names) {
        line += '\t';
        line += field;
    }
    std::puts(line.c_str());
}

}  // namespace

int main() {
    print_shape<HEADER_READ, HeaderFields>("HEADER_READ");
    print_shape<COLUMN_HEADER_READ, ColumnHeaderFields>("COLUMN_HEADER_READ");
    print_shape<WAVELENGTH_READ, WavelengthFields>("WAVELENGTH_READ");
    print_shape<NAME_LINE_READ, NameLineFields>("NAME_LINE_READ");
    print_shape<COUNTS_READ, CountFields>("COUNTS_READ");
    return std::fflush(stdout) == 0 ? 0 : 1;
}
