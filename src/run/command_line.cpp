#include "run/command_line.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "layout/record_writer.h"
#include "run/folder_arguments.h"
#include "run/run_program.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// One option: how it is written, what it takes and sets, and what the help
// says of it. An option with no help text is not listed.
struct Option {
    // Several names are separated by exactly ", ": option_named splits on that, and
    // options_passed_on keeps only the part after the last blank.
    std::string_view names;  // as the help shows them: "-j, --jobs"
    std::string_view help;   // one paragraph, wrapped where the help is made
    // Needed for every option whose value is empty: read_command_line and options_passed_on use it
    // through the member pointer without testing it for null.
    bool CommandLine::*flag = nullptr;
    // What it takes, as the help names it ("N", "FILE"); empty: nothing.
    std::string_view value = {};
    // For an option that takes a value, take_value writes here when this is set and otherwise
    // through number, so exactly one of the two should be set.
    std::string_view CommandLine::*text = nullptr;  // where a FILE goes
    unsigned CommandLine::*number = nullptr;        // where an N goes, from 1
    // The largest number accepted; left at the unsigned maximum, the messages say "at least 1"
    // instead of naming a range.
    unsigned most = std::numeric_limits<unsigned>::max();
    // Read only together with flag, so it belongs only on options without a value.
    bool passed_on = false;  // given to each folder's run as well
};

// The order here is the order of the option lines in the help, and option_named returns the first
// entry with a matching name.
constexpr std::array OPTIONS {
    Option{.names = "--no-wait",
           .help = "run as usual, but end without asking for RETURN",
           .flag = &CommandLine::no_wait},
        Option{.names = "--check",
               .help =
                   "check Velkoran.cfg and the measurement file it names (in each FOLDER) and list every "
                   "problem found, one a line, as NAME:LINE:COLUMN: error: TEXT (or warning:); nothing is "
                   "created or written",
               .flag = &CommandLine::check},
        Option{.names = "-j, --jobs",
               .help =
                   "run up to N folders at a time (default 1); the console output of each is shown whole, "
                   "in the order the folders were given",
               .value = "N",
               .number = &CommandLine::jobs},
        Option{.names = "--plot",
               .help = "with a run: draw every measurement into spectra.svg as well",
               .flag = &CommandLine::plot,
               .passed_on = true},
        Option{.names = "--init",
               .help =
                   "write a Velkoran.cfg in the working directory for the measurement file FILE, its "
                   "counts found in the file (never over an existing one), and check it",
               .value = "FILE",
               .text = &CommandLine::init},
        Option{.names = "--title",
               .help = "with --init: the title kind N of line 5 (default 1)",
               .value = "N",
               .number = &CommandLine::title,
               .most = static_cast<unsigned>(TITLE_KIND_COUNT)},
        Option{.names = "-h, --help",
               .help = "show this help and end (on Windows, /? as well)",
               .flag = &CommandLine::help},
#if defined(_WIN32)
        // Windows programs answer /? with their help as well.
        Option{.names = "/?", .help = "", .flag = &CommandLine::help},
#endif
        Option{.names = "--version", .help = "show the version and end", .flag = &CommandLine::version},
};

// Ends with the colon that the lines of counts_help follow.
constexpr std::string_view HELP_BEFORE_COUNTS = R"(Usage: velkoran [OPTION]... [FOLDER]...

velkoran reads a text file of spectral measurement blocks, shows each block
on the console, writes one protocol line per measurement to prtotocol.dat,
and then writes the values again as two comma-separated tables with one row
per wavelength and two columns per measurement: the m/e table and the c/in
table. At the end it asks you to press RETURN.

Everything else comes from Velkoran.cfg in the working directory: line 1 a
prefix put in front of every file name as it stands (end it with / for a
folder; blank for the working directory), lines 2 to 4 the names of the
measurement file, the m/e table and the c/in table, and line 5 three whole
numbers in fixed columns, for example " 8 12 3":
)";

// After the counts of line 5.
constexpr std::string_view HELP_AFTER_COUNTS = R"(
Each FOLDER is a folder that holds a Velkoran.cfg, or the path of a
Velkoran.cfg: velkoran runs there as a run started in it does, one folder
after another, names each before its output, and asks for RETURN once, at
the end. Without a FOLDER it runs in the working directory.

Options:
)";

// The "--" entry is written here by hand because read_command_line handles "--" itself, not
// through the table; its text starts at the same column as the generated entries.
constexpr std::string_view HELP_AFTER_OPTIONS =
    R"(  --           what follows is a FOLDER, even where it begins with -

Exit status:
  0            the run ended normally; --check found nothing
  1            a count in line 5 of Velkoran.cfg is out of range; --check
               found problems
  2            a command line that velkoran does not take: an unknown
               option, or an argument that is no FOLDER
  other        a failure ended the run: the number is on the report (with
               several folders, the number of the first that failed)

The manual: man velkoran, or README.md beside the program.
)";

// Text starts at index 15, after a two-blank indent, and no wrapped line goes past 78 characters
// unless one word is longer than that.
constexpr std::size_t HELP_TEXT_COLUMN = 15;
constexpr std::size_t HELP_WIDTH = 78;

// The option's lines of the help: its names, then its text from the text
// column on, wrapped at word ends.
std::string help_lines(std::string_view heading, std::string_view text) {
    // Example: "-j, --jobs N" makes a line of 14 characters, and 14 + 2 > 15, so the names get a
    // line of their own. "--init FILE" makes 13, and 13 + 2 = 15, so its text follows on the same
    // line.
    std::string line(2, ' ');
    line += heading;
    std::string lines;
    // Two blanks at least between the names and the text.
    if (line.size() + 2 > HELP_TEXT_COLUMN) {
        lines = line + "\n";
        line.clear();
    }
    // Pads the names out to the text column, or fills a cleared line with blanks.
    line.resize(HELP_TEXT_COLUMN, ' ');
    std::string_view rest = text;
    bool line_has_words = false;
    // Words are split at single blanks, so two blanks in a row give an empty word that still takes
    // a separating blank.
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view word = rest.substr(0, end);
        // When no blank is left, end equals the size, and the min keeps end + 1 from passing the
        // end of the view.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // The first word on a line is always placed, whatever its length, so a word wider than the
        // line is never split and the loop always moves on.
        if (line_has_words && line.size() + 1 + word.size() > HELP_WIDTH) {
            lines += line + "\n";
            line.assign(HELP_TEXT_COLUMN, ' ');
            line_has_words = false;
        }
        if (line_has_words) {
            line += ' ';
        }
        line += word;
        line_has_words = true;
    }
    // The last line is always added, so an empty text still gives one line holding the names.
    return lines + line + "\n";
}

// A value is shown after one blank, as in "--title N".
std::string help_lines(const Option& option) {
    std::string heading(option.names);
    if (!option.value.empty()) {
        heading += ' ';
        heading += option.value;
    }
    return help_lines(heading, option.help);
}

// The text with the system's own line ends in place of "\n".
std::string with_native_line_ends(std::string_view text) {
    std::string native;
    for (const char c : text) {
        if (c == '\n') {
            native += NATIVE_LINE_END;
        } else {
            native += c;
        }
    }
    return native;
}

// Only whole names match, so "--jobs=2" and "-j2" return nullptr here and must be split by
// split_option first.
const Option* option_named(std::string_view name) {
    for (const Option& option : OPTIONS) {
        std::string_view names = option.names;
        while (!names.empty()) {
            const std::size_t end = std::min(names.find(", "), names.size());
            if (names.substr(0, end) == name) {
                return &option;
            }
            names.remove_prefix(std::min(end + 2, names.size()));
        }
    }
    return nullptr;
}

// What an option with a value takes, as its messages say it.
std::string what_it_takes(const Option& option) {
    if (option.text != nullptr) {
        return "a " + std::string(option.value);
    }
    return option.most == std::numeric_limits<unsigned>::max()
               ? "a whole number of at least 1"
               : "a whole number from 1 to " + std::to_string(option.most);
}

// The option's value set; why not, otherwise.
std::string take_value(const Option& option, std::string_view name, std::string_view value,
                       CommandLine& command) {
    // The refusal quotes the value through shown_argument, e.g. --jobs takes a whole number of at
    // least 1, not "0".
    const auto refused = [&] {
        return std::string(name) + " takes " + what_it_takes(option) + ", not " + shown_argument(value);
    };
    if (option.text != nullptr) {
        // An empty text would be taken as no option at all (`--init "$UNSET"` would run).
        if (value.empty()) {
            return refused();
        }
        command.*option.text = value;
        return {};
    }
    // from_chars into an unsigned rejects a leading '-' or '+' ("-2") and values too large
    // ("99999999999"), and stops short on "2x", which the end test catches; 0 is caught by number
    // < 1.
    unsigned number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < 1 ||
        number > option.most) {
        return refused();
    }
    // On refusal the member keeps its earlier value; a value given again overwrites it, so "--jobs
    // 2 --jobs 3" leaves 3.
    command.*option.number = number;
    return {};
}

// The word of an option and the value written into it: "--jobs=2" and
// "-j2" hold theirs, "--jobs" and "-j" none.
struct Written {
    std::string_view name;
    std::string_view value = {};
    bool has_value = false;
};

// A long option splits at its first '=', and "--jobs=" has an empty value that still counts as
// given. A short option takes everything after its two characters, so "-hv" reads as "-h" with the
// value "v".
Written split_option(std::string_view argument) {
    if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos) {
            return {.name = argument};
        }
        return {.name = argument.substr(0, equals), .value = argument.substr(equals + 1), .has_value = true};
    }
    if (argument.size() > 2) {
        return {.name = argument.substr(0, 2), .value = argument.substr(2), .has_value = true};
    }
    return {.name = argument};
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    CommandLine command;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size() && command.refusal.empty(); ++i) {
        const std::string_view argument = arguments[i];
        // Matching the whole argument first lets a name that does not begin with '-', such as
        // "/?", be an option; after "--" nothing is looked up.
        const Option* whole = options_ended ? nullptr : option_named(argument);
        // A lone "-" is a folder; "--" is in no table entry, so it falls through to the test
        // below.
        if (options_ended || (whole == nullptr && (!argument.starts_with('-') || argument == "-"))) {
            command.folders.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const Written written = whole != nullptr ? Written{.name = argument} : split_option(argument);
        const Option* option = whole != nullptr ? whole : option_named(written.name);
        if (option == nullptr) {
            command.refusal =
                "unknown option " + shown_argument(argument) + "; velkoran --help lists the options";
        } else if (option->value.empty() && written.has_value) {
            command.refusal = std::string(written.name) + " takes no value: " + shown_argument(argument);
        } else if (option->value.empty()) {
            // Setting a flag again changes nothing, so a repeated flag acts as one.
            command.*option->flag = true;
        } else if (written.has_value) {
            command.refusal = take_value(*option, written.name, written.value, command);
        } else if (i + 1 < arguments.size()) {
            command.refusal = take_value(*option, written.name, arguments[++i], command);
        } else {
            command.refusal = std::string(written.name) + " needs " + what_it_takes(*option) + " after it";
        }
    }
    return command;
}

// For a single name, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept; "-j,
// --jobs" would give "--jobs".
std::vector<std::string> options_passed_on(const CommandLine& command) {
    std::vector<std::string> options;
    for (const Option& option : OPTIONS) {
        if (option.passed_on && command.*option.flag) {
            options.emplace_back(option.names.substr(option.names.rfind(' ') + 1));
        }
    }
    return options;
}

// The counts of line 5, each in its columns with the values a run accepts,
// and the title kinds by their numbers: from the declarations of line 5 and
// of the title kinds.
// The help is built by appending: GCC 12 takes `"a" + std::string(...)`
// for a copy that overlaps itself, and the Windows build stops at that.
std::string counts_help() {
    std::string help;
    std::size_t count = 0;
    for (std::size_t i = 0; i < LAYOUT<COUNTS_READ>.count; ++i) {
        const Element& field = LAYOUT<COUNTS_READ>.elements[i];
        if (!field.is_data_field()) {
            continue;
        }
        const Accepted& accepted = *CountFields::accepted[count];
        std::string text(CountFields::names[count]);
        text += ", ";
        text += std::to_string(accepted.min);
        text += " to ";
        text += std::to_string(accepted.max);
        // The title field also lists its kinds numbered from 1, with a comma after each kind but
        // the last.
        if (count == CountFields::index_of<&Configuration::title_index>()) {
            text += ": what labels each measurement in the tables,";
            for (std::size_t kind = 0; kind < TITLE_KINDS.size(); ++kind) {
                text += ' ';
                text += std::to_string(kind + 1);
                text += ' ';
                text += TITLE_KINDS[kind].name;
                text += kind + 1 < TITLE_KINDS.size() ? "," : "";
            }
        }
        std::string columns("columns ");
        columns += std::to_string(field.column + 1);
        columns += '-';
        columns += std::to_string(field.column + field.width);
        help += help_lines(columns, text);
        ++count;
    }
    return help;
}

// Entries without help text, such as "/?", are left out.
std::string help_text() {
    std::string help(HELP_BEFORE_COUNTS);
    help += counts_help();
    help += HELP_AFTER_COUNTS;
    for (const Option& option : OPTIONS) {
        if (!option.help.empty()) {
            help += help_lines(option);
        }
    }
    return help + std::string(HELP_AFTER_OPTIONS);
}

std::uint32_t show_help(Units& units) {
    write_record(units, CONSOLE_OUTPUT_UNIT, with_native_line_ends(help_text()));
    return NORMAL_END;
}

std::uint32_t show_version(Units& units) {
    write_record(units, CONSOLE_OUTPUT_UNIT,
                 std::string("velkoran ") + VELKORAN_VERSION + std::string(NATIVE_LINE_END));
    return NORMAL_END;
}

// Returns USAGE_ERROR, the status the help lists as 2.
std::uint32_t refuse_command_line(Units& units, std::string_view refusal) {
    report_line(units.platform(), refusal);
    return USAGE_ERROR;
}

}  // namespace velkoran
