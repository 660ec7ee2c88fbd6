#include "run/command_line.h"

#include <array>
#include <optional>
#include <string>

#include "run/run_program.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

constexpr std::string_view PLOT_OPTION = "--plot";

struct Option {
    std::string_view word;
    Request request;
};

constexpr std::array OPTIONS {
    Option{"--no-wait", Request::RunWithoutWaiting}, Option{"--check", Request::Check},
        Option{"--help", Request::Help}, Option{"-h", Request::Help}, Option{"--version", Request::Version},
#if defined(_WIN32)
        // Windows programs answer /? with their help as well.
        Option{"/?", Request::Help},
#endif
};

Request request_of(std::string_view argument) {
    for (const Option& option : OPTIONS) {
        if (option.word == argument) {
            return option.request;
        }
    }
    return Request::Unknown;
}

constexpr std::string_view HELP = R"(Usage: velkoran [--no-wait | --check | --help | --version]

velkoran reads a text file of spectral measurement blocks, shows each block
on the console, writes one protocol line per measurement to prtotocol.dat,
and then writes the values again as two comma-separated tables with one row
per wavelength and two columns per measurement: the m/e table and the c/in
table. At the end it asks you to press RETURN.

Everything else comes from Velkoran.cfg in the working directory: line 1 a
prefix put in front of every file name as it stands (end it with / for a
folder; blank for the working directory), lines 2 to 4 the names of the
measurement file, the m/e table and the c/in table, and line 5 three whole
numbers in fixed columns: wavelengths per block in columns 1-2 (1 to 16),
blocks to read in columns 3-5 (1 to 500) and what labels each measurement
in the tables in columns 6-7 (1 sample number, 2 date and time, 3 clock
time, 4 position, 5 longitude, 6 altitude, 7 date), for example " 8 12 3".

Options:
  --no-wait    run as usual, but end without asking for RETURN
  --plot       with a run: draw every measurement into spectra.svg as well
  --check      check Velkoran.cfg and the measurement file it names and list
               every problem found, one a line, as
               NAME:LINE:COLUMN: error: TEXT (or warning:); nothing is
               created or written
  -h, --help   show this help and end (on Windows, /? as well)
  --version    show the version and end

Exit status:
  0            the run ended normally; --check found nothing
  1            a count in line 5 of Velkoran.cfg is out of range; --check
               found problems
  2            an argument that velkoran does not know
  other        a failure ended the run: the number is on the report

The manual: man velkoran, or README.md beside the program.
)";

}  // namespace

void show_help() {
    write_record(CONSOLE_OUTPUT_UNIT, HELP);
    stop_run(NORMAL_END);
}

void show_version() {
    write_record(CONSOLE_OUTPUT_UNIT, std::string("velkoran ") + VELKORAN_VERSION + "\n");
    stop_run(NORMAL_END);
}

void reject_argument(std::string_view argument) {
    report_line("unknown argument " + quoted(argument) + "; velkoran --help lists the options");
    stop_run(USAGE_ERROR);
}

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    CommandLine command;
    std::optional<std::string_view> word;
    for (const std::string_view argument : arguments) {
        if (argument == PLOT_OPTION) {
            command.plot = true;
        } else if (word) {
            return {.request = Request::Unknown, .unknown = argument};
        } else {
            word = argument;
        }
    }
    if (!word) {
        return command;
    }
    command.request = request_of(*word);
    if (command.request == Request::Unknown) {
        command.unknown = *word;
    } else if (command.plot && command.request != Request::RunWithoutWaiting) {
        // Only a run draws.
        return {.request = Request::Unknown, .unknown = PLOT_OPTION};
    }
    return command;
}

}  // namespace velkoran
