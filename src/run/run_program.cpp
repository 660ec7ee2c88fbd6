#include "run/run_program.h"

#include <cassert>
#include <cstdint>
#include <new>

#include "input/measurement_file.h"
#include "run/check.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/folder_arguments.h"
#include "run/folder_runs.h"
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

// A blank line and the prompt, and the answer read.
void wait_for_return() {
    write_list_directed("");
    write_formatted<R"(("Press RETURN to terminate the program !", $))">(CONSOLE_OUTPUT_UNIT);
    Text<1> answer{};
    read_formatted<"(A1)">(CONSOLE_INPUT_UNIT, answer);
}

// Every argument is looked at before anything runs; a check of the folders
// runs here, in this process, as it writes nothing. A call that ends
// normally asks for RETURN once, at its end, as a run does; one that
// failed ends as the first failed run did.
[[noreturn]] void run_in_folders_and_end(Platform& system, Processes& processes, const CommandLine& command) {
    const FolderArguments arguments = look_at_folders(system, processes, command.folders);
    if (!arguments.refusal.empty()) {
        refuse_command_line(arguments.refusal);
    }
    if (command.check) {
        check_folders(arguments.folders);
    }
    const std::uint32_t status = run_in_folders(system, processes, arguments.folders, command);
    if (status == 0 && !command.no_wait) {
        finish_run();
    }
    stop_run(static_cast<int>(status));
}

}  // namespace

void run_program(Platform& system, std::span<const std::string_view> arguments, Processes* processes) {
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
    if (!command.refusal.empty()) {
        refuse_command_line(command.refusal);
    }
    if (command.help) {
        show_help();
    }
    if (command.version) {
        show_version();
    }
    if (!command.folders.empty()) {
        assert(processes != nullptr && "a program of files in memory names no folder");
        run_in_folders_and_end(system, *processes, command);
    }
    if (command.check) {
        check_files();
    }
    MeasurementSet& set = reserve_measurement_set();
    read_configuration(set);
    open_file_set(set);
    read_measurements(set);
    write_tables(set);
    if (command.no_wait) {
        stop_run(NORMAL_END);
    }
    finish_run();
}

void finish_run() {
    wait_for_return();
    stop_run(NORMAL_END);
}

void reject_configuration(std::string_view message, std::string_view location) {
    write_list_directed(message);
    report_line(location);
    stop_run(CONFIGURATION_REJECTED);
}

void stop_run(int status) { close_units_and_end(static_cast<std::uint32_t>(status)); }

}  // namespace velkoran
