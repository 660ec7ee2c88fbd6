#include "units/run_end.h"

#include <string_view>

#include "os/transfer.h"

namespace velkoran {

std::uint32_t end_failed_run(Units& units, const RunFailure& failure) {
    report_failure(units.platform(), failure);
    units.close_all();
    return exit_status_of(failure.failure);
}

std::uint32_t end_failed_run(Units& units, FailureNumber failure) {
    report_failure(units.platform(), failure);
    units.close_all();
    return exit_status_of(failure);
}

// Waits for the line without asking for memory: the report may be of
// memory that could not be had.
void hold_the_window(Platform& system) {
    constexpr std::string_view PROMPT = "velkoran: press RETURN to close this window\n";
    (void)write_when_ready(system, system.standard_error(), PROMPT);
    char typed = '\0';
    while (typed != '\n') {
        const Platform::Transfer transfer = read_when_ready(system, system.standard_input(), {&typed, 1});
        if (transfer.error != 0 || transfer.bytes == 0) {
            return;
        }
    }
}

}  // namespace velkoran
