#include "run/command_line.h"

#include <array>
#include <string>

#include "run/run_program.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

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

constexpr std::string_view HELP =
    R"(Usage: velkoran [--no-wait | --check | --init FILE [--title N] | --help | --version]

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
  --check      check Velkoran.cfg and the measurement file it names and list
               every problem found, one a line, as
               NAME:LINE:COLUMN: error: TEXT (or warning:); nothing is
               created or written
  -h, --help   show this help and end (on Windows, /? as well)
  --init FILE [--title N]
               write a Velkoran.cfg here for the measurement file FILE, its
               counts found from where FILE's header records stand, title N
               (1 unless given); an existing Velkoran.cfg is kept (exit 2);
               then show it and check it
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

CommandLine not_known(std::string_view argument) {
    CommandLine command;
    command.request = Request::Unknown;
    command.unknown = argument;
    return command;
}

// --init FILE, then --title N (1 to the title kinds) if it is given.
CommandLine read_init(std::span<const std::string_view> arguments) {
    CommandLine command;
    command.request = Request::Init;
    if (arguments.size() < 2) {
        return not_known(arguments[0]);
    }
    command.init_file = arguments[1];
    if (arguments.size() == 2) {
        return command;
    }
    const std::string_view kind = arguments.size() == 4 && arguments[2] == "--title" ? arguments[3] : "";
    if (kind.size() != 1 || kind[0] < '1' || kind[0] - '0' > TITLE_KIND_COUNT) {
        return not_known(arguments[2]);
    }
    command.title_kind = kind[0] - '0';
    return command;
}

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return {};
    }
    if (arguments[0] == "--init") {
        return read_init(arguments);
    }
    if (arguments.size() > 1) {
        return not_known(arguments[1]);
    }
    const Request request = request_of(arguments[0]);
    if (request == Request::Unknown) {
        return not_known(arguments[0]);
    }
    CommandLine command;
    command.request = request;
    return command;
}

}  // namespace velkoran
