#include "run/run_program.h"

#include <cstdint>
#include <new>

#include "check/check.h"
#include "check/init.h"
#include "input/measurement_file.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "store/measurement_set.h"
#include "tables/tables.h"
#include "units/failure.h"
#include "units/text_unit.h"
#include "units/unit_table.h"

namespace velkoran {
namespace {

// Memory that cannot be had ends the run with failure 41, wherever it was
// asked for. No request then fails by throwing, which needs memory as well:
// with none left for the exception, that would end in std::terminate. The
// report itself asks for none.
[[noreturn]] void report_memory_exhausted() { report_failure(FailureNumber::InsufficientVirtualMemory); }

}  // namespace

void run_program(Platform& system, std::span<const std::string_view> arguments) {
    connect_platform(system);
    std::set_new_handler(report_memory_exhausted);
    if (const Platform::MissingStream missing = platform().prepare_process(); missing.error != 0) {
        // No run without its standard streams: its files would take their place.
        const bool input = missing.stream == platform().standard_input();
        report_failure(FailureNumber::OpenFailure,
                       {.number = input ? CONSOLE_INPUT_UNIT : CONSOLE_OUTPUT_UNIT,
                        .name = missing.stand_in,
                        .detail = platform().describe(missing.error)});
    }
    const CommandLine command = read_command_line(arguments);
    switch (command.request) {
    case Request::Help:
        show_help();
    case Request::Version:
        show_version();
    case Request::Unknown:
        reject_argument(command.unknown);
    case Request::Check: {
        Findings findings(Findings::console_style());
        check_folder(findings, "");
        findings.sum_up();
        stop_run(findings.status());
    }
    case Request::Init:
        stop_run(write_configuration(command.init_file, command.title_kind));
    case Request::Run:
    case Request::RunWithoutWaiting:
        break;
    }
    MeasurementSet& set = reserve_measurement_set();
    read_configuration(set);
    open_file_set(set);
    read_measurements(set);
    write_tables(set);
    if (command.request == Request::RunWithoutWaiting) {
        stop_run(NORMAL_END);
    }
    finish_run();
}

void finish_run() {
    write_list_directed("");
    write_formatted<R"(("Press RETURN to terminate the program !", $))">(CONSOLE_OUTPUT_UNIT);
    Text<1> answer{};
    read_formatted<"(A1)">(CONSOLE_INPUT_UNIT, answer);
    stop_run(NORMAL_END);
}

void reject_configuration(std::string_view message, std::string_view location) {
    write_list_directed(message);
    report_line(location);
    stop_run(CONFIGURATION_REJECTED);
}

void stop_run(int status) { close_units_and_end(static_cast<std::uint32_t>(status)); }

}  // namespace velkoran
