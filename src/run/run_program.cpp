#include "run/run_program.h"

#include <cassert>
#include <memory>
#include <new>

#include "check/check.h"
#include "check/init.h"
#include "input/measurement_file.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/file_set.h"
#include "run/folder_arguments.h"
#include "run/folder_runs.h"
#include "run/plot_file.h"
#include "store/measurement_set.h"
#include "tables/tables.h"
#include "units/failure.h"
#include "units/run_end.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// No run without its standard streams: its files would take their place.
void require_standard_streams(Platform& system) {
    if (const Platform::MissingStream missing = system.prepare_process(); missing.error != 0) {
        const bool input = missing.stream == system.standard_input();
        raise_failure(FailureNumber::OpenFailure, {.number = input ? CONSOLE_INPUT_UNIT : CONSOLE_OUTPUT_UNIT,
                                                   .name = missing.stand_in,
                                                   .detail = system.describe(missing.error)});
    }
}

std::uint32_t run_phases(Units& units, const CommandLine& command) {
    const std::unique_ptr<MeasurementSet> set = reserve_measurement_set();
    if (!read_configuration(units, *set)) {
        return CONFIGURATION_REJECTED;
    }
    open_file_set(units, *set);
    read_measurements(units, *set);
    write_tables(units, *set);
    if (command.plot) {
        write_plot_file(units, *set);
    }
    return command.no_wait ? NORMAL_END : finish_run(units);
}

// Every argument is looked at before anything runs; a check of the folders
// runs here, in this process, as it writes nothing. A call that ends
// normally asks for RETURN once, at its end, as a run does; one that
// failed ends as the first failed run did.
// The check of each folder, or of the working directory, with one summary
// for all.
std::uint32_t check_folders(Units& units, std::span<const Folder> folders) {
    Findings findings(units, Findings::console_style(units.platform()));
    for (const Folder& folder : folders) {
        check_folder(units.platform(), findings, folder.path);
    }
    findings.sum_up();
    return static_cast<std::uint32_t>(findings.status());
}

std::uint32_t run_in_folders_of(Units& units, Processes& processes, const CommandLine& command) {
    const FolderArguments arguments = look_at_folders(units.platform(), processes, command.folders);
    if (!arguments.refusal.empty()) {
        return refuse_command_line(units, arguments.refusal);
    }
    if (command.check) {
        return check_folders(units, arguments.folders);
    }
    const std::uint32_t status = run_in_folders(units, processes, arguments.folders, command);
    return status == NORMAL_END && !command.no_wait ? finish_run(units) : status;
}

std::uint32_t answer(Units& units, Processes* processes, const CommandLine& command) {
    if (!command.refusal.empty()) {
        return refuse_command_line(units, command.refusal);
    }
    if (command.help) {
        return show_help(units);
    }
    if (command.version) {
        return show_version(units);
    }
    if (!command.folders.empty()) {
        assert(processes != nullptr && "a program of files in memory names no folder");
        return run_in_folders_of(units, *processes, command);
    }
    if (!command.init.empty()) {
        return static_cast<std::uint32_t>(write_configuration(
            units, command.init, command.title == 0 ? 1 : static_cast<std::int32_t>(command.title)));
    }
    if (command.check) {
        const Folder working_directory;
        return check_folders(units, {&working_directory, 1});
    }
    return run_phases(units, command);
}

// The units of a run, or none where their memory cannot be had: then the
// run ends before it begins, with nothing open to close.
std::unique_ptr<Units> make_units(Platform& system) {
    try {
        return std::make_unique<Units>(system);
    } catch (const std::bad_alloc&) {
        report_failure(system, FailureNumber::InsufficientVirtualMemory);
        return nullptr;
    }
}

}  // namespace

std::uint32_t run_program(Platform& system, std::span<const std::string_view> arguments,
                          Processes* processes) {
    const std::unique_ptr<Units> units = make_units(system);
    const std::uint32_t status =
        units ? run_to_its_end(*units,
                               [&] {
                                   require_standard_streams(system);
                                   return answer(*units, processes, read_command_line(arguments));
                               })
              : exit_status_of(FailureNumber::InsufficientVirtualMemory);
    if (status != NORMAL_END && system.console_closes_at_exit()) {
        hold_the_window(system);
    }
    return status;
}

std::uint32_t finish_run(Units& units) {
    write_list_directed(units, "");
    write_formatted<R"(("Press RETURN to terminate the program !", $))">(units, CONSOLE_OUTPUT_UNIT);
    Text<1> answer{};
    read_formatted<"(A1)">(units, CONSOLE_INPUT_UNIT, answer);
    return NORMAL_END;
}

std::uint32_t reject_configuration(Units& units, std::string_view message, std::string_view location) {
    write_list_directed(units, message);
    report_line(units.platform(), location);
    return CONFIGURATION_REJECTED;
}

}  // namespace velkoran
