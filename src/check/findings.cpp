#include "check/findings.h"

#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {

void Findings::report(Severity severity, std::string_view file, std::size_t line, std::size_t column,
                      std::string_view text) {
    ++(severity == Severity::Error ? errors_ : warnings_);
    std::string finding = shown_name(file);
    finding += ':' + std::to_string(line) + ':' + std::to_string(column) + ": ";
    finding += severity == Severity::Error ? "error: " : "warning: ";
    finding += text;
    finding += NATIVE_LINE_END;
    write_record(units_, CONSOLE_OUTPUT_UNIT, finding);
}

void Findings::sum_up(std::string_view files) const {
    write_record(units_, CONSOLE_OUTPUT_UNIT,
                 "velkoran --check: " + counted(errors_, "error") + " and " + counted(warnings_, "warning") +
                     " in " + shown_name(files) + std::string(NATIVE_LINE_END));
}

std::string file_ends_before(std::size_t line) {
    return line == 1 ? "the file is empty" : "the file ends before line " + std::to_string(line);
}

std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace velkoran
