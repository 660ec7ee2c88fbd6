#include "run/command_line.h"

#include <array>
#include <string>

#include "run/run_program.h"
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

std::uint32_t show_help(Units& units) {
    write_record(units, CONSOLE_OUTPUT_UNIT, HELP);
    return NORMAL_END;
}

std::uint32_t show_version(Units& units) {
    write_record(units, CONSOLE_OUTPUT_UNIT, std::string("velkoran ") + VELKORAN_VERSION + "\n");
    return NORMAL_END;
}

std::uint32_t reject_argument(Units& units, std::string_view argument) {
    report_line(units.platform(),
                "unknown argument " + quoted(argument) + "; velkoran --help lists the options");
    return USAGE_ERROR;
}

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return {};
    }
    if (arguments.size() > 1) {
        return {.request = Request::Unknown, .unknown = arguments[1]};
    }
    const Request request = request_of(arguments[0]);
    return {.request = request, .unknown = request == Request::Unknown ? arguments[0] : std::string_view()};
}

}  // namespace velkoran
