// The whole program, in this process, on any configuration and measurement
// file, with files in memory (see tests/support/in_memory_platform.h).
// Input: four bytes that plan the run's circumstances, then the
// configuration's five lines, then the measurement file.
//
// Every run must end with a status the program defines and a report that
// says it; the measurement file stays as it was; the configuration changes
// only where a table is named like it, and a read-only file not at all; a
// device other than a disk is never refused to a second unit; no file or
// disk is written before the run claims it. With a refused write, read,
// open, close or claim planned, the run is made once without it as well:
// the refused one ends with that call's failure (a close's only where no
// report was ending the run already), and everything it wrote is the start
// of what the other wrote. Standard streams that are not ready at times change
// nothing of a run.
//
// The same files checked (velkoran --check) create and change nothing, and
// find an error wherever the run fails on a field, a count or a missing
// line, and none where it ends well; where the run fails at an open, an
// error names that failure, also on file sets that people get wrong (names
// blank, equal to another, in a missing folder, a folder, a file that may
// only be read). Without waiting (--no-wait), a run is the same run but for
// the prompt at its end and the read of RETURN; with --plot, the same run
// with spectra.svg as well where it reached its end. --init on the
// measurement file, in a folder of its own, writes a Velkoran.cfg that a
// run reads, or says why not and creates nothing, and never replaces one.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run/configuration.h"
#include "run/run_program.h"
#include "store/file_names.h"
#include "store/records.h"
#include "support/in_memory_platform.h"
#include "support/whole_run.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

using test_support::Fault;
using test_support::Outcome;
using test_support::Setup;

// A property that does not hold says which, at the top of the crash report.
void require(bool holds, unsigned line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "program_fuzzer.cpp:%u: the property does not hold\n", line);
        std::abort();
    }
}

struct RefusedOpen {
    Platform::OpenError error;
    Platform::ErrorCode code;
    std::uint32_t status;
};
constexpr std::array<RefusedOpen, 4> REFUSED_OPENS{{
    {Platform::OpenError::NotFound, ENOENT, 29},
    {Platform::OpenError::AccessDenied, EACCES, 9},
    {Platform::OpenError::BadName, ENAMETOOLONG, 43},
    {Platform::OpenError::Other, EISDIR, 30},
}};
constexpr std::array<std::size_t, 4> READ_LIMITS{0, 1, 3, 4096};

Platform::ErrorCode refusal_code(Fault kind, const RefusedOpen& open) {
    switch (kind) {
    case Fault::Write:
        return ENOSPC;
    case Fault::Read:
        return EIO;
    case Fault::Close:
        return EDQUOT;
    default:
        return open.code;
    }
}

constexpr std::size_t PLAN_BYTES = 4;

// Byte 0: bits 0-1 the read size, 2-4 the call refused (6 and 7: none), 5-6
// how an open is refused, 7 an empty console input. Byte 1: which call,
// from 1, with a call refused; else the kinds of the first four files that
// opens find missing (two bits each, the first file lowest): the
// measurement file, the tables and the protocol file, when the
// configuration names them all apart. Byte 2: bits 0-1 how often a
// standard stream is not ready (every 1st to 3rd transfer; 0: never); bits
// 2-5, one for each of those four files: a device is a disk; bits 6-7 what
// else is asked of the same files (see Also). Byte 3: bits 0-2 how the
// configuration changes the set of files it names (see FileSetChange),
// bits 3-4 which of its first four lines, from 1, that change is made to;
// bit 5 the run with --plot as well; bits 6-7 what --init is asked (see
// Init).
enum class Also : std::uint8_t { Nothing, NoWait, Check, Both };

Also also_from(const std::uint8_t* data, std::size_t size) {
    return size > 2 ? static_cast<Also>(data[2] >> 6U) : Also::Nothing;
}

bool plotted_too(const std::uint8_t* data, std::size_t size) { return size > 3 && (data[3] & 0x20U) != 0; }

// --init on the measurement file in a scratch folder: not at all; alone;
// with --title; over a Velkoran.cfg that is there.
enum class Init : std::uint8_t { None, Alone, Titled, OverExisting };

Init init_from(const std::uint8_t* data, std::size_t size) {
    return size > 3 ? static_cast<Init>(data[3] >> 6U) : Init::None;
}

// The names that people get wrong, each made in one line of the
// configuration: the line blank; a name equal to another of the set (line
// 1 makes the c/in table the measurement file, line 2 the measurement file
// the m/e table, line 3 the m/e table the measurement file, line 4 the c/in
// table the m/e table); named as the protocol file, or as Velkoran.cfg;
// in a folder that does not exist; a name that is a folder; a file there
// that may only be read. For line 1, the last two are of the protocol file;
// a read-only line 2 is Velkoran.cfg, which a run reads alone.
enum class FileSetChange : std::uint8_t {
    None,
    Blank,
    Another,
    Protocol,
    Configuration,
    MissingFolder,
    Folder,
    ReadOnly
};

constexpr std::string_view MISSING_FOLDER = "missing";

// The configuration's first five lines, each without its line end, and the ends.
struct ConfigurationLines {
    std::vector<std::string> texts;
    std::vector<std::string> ends;

    explicit ConfigurationLines(std::string_view text) {
        while (!text.empty()) {
            const std::size_t line_feed = text.find('\n');
            const std::size_t end = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
            std::string_view line = text.substr(0, end);
            const std::size_t line_end = line.ends_with("\r\n") ? 2 : line.ends_with('\n') ? 1 : 0;
            texts.emplace_back(line.substr(0, line.size() - line_end));
            ends.emplace_back(line.substr(line.size() - line_end));
            text.remove_prefix(end);
        }
    }

    [[nodiscard]] std::string text(std::size_t number) const {
        return number <= texts.size() ? texts[number - 1] : std::string();
    }

    // Line `number`, from 1, to be changed; lines that were not there are added, blank.
    std::string& line(std::size_t number) {
        if (!ends.empty() && ends.back().empty() && texts.size() < number) {
            ends.back() = "\r\n";
        }
        texts.resize(std::max(texts.size(), number));
        ends.resize(texts.size(), "\r\n");
        return texts[number - 1];
    }

    // The name a run opens for line `number` (the protocol file's for line 1).
    [[nodiscard]] std::string name(std::size_t number) const {
        constexpr std::size_t COLUMNS = LAYOUT<NAME_LINE_READ>.elements[0].width;
        constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
        std::string prefix = text(1);
        if (prefix.starts_with(BYTE_ORDER_MARK)) {
            prefix.erase(0, BYTE_ORDER_MARK.size());
        }
        prefix = prefix.substr(0, COLUMNS);
        const std::string given =
            number == 1 ? std::string(PROTOCOL_FILE_NAME) : text(number).substr(0, COLUMNS);
        return std::string(name_to_open(build_file_name(prefix, given)));
    }

    [[nodiscard]] std::string joined() const {
        std::string text;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            text += texts[i] + ends[i];
        }
        return text;
    }
};

// Makes the change to line `number` of the configuration, and what it names to the files.
void change_file_set(Setup& setup, FileSetChange change, std::size_t number) {
    std::string& configuration = setup.files.at(std::string(CONFIGURATION_FILE_NAME));
    ConfigurationLines lines(configuration);
    constexpr std::array<std::array<std::size_t, 2>, 4> ANOTHER{{{4, 2}, {2, 3}, {3, 2}, {4, 3}}};
    const auto there = [&](const std::string& name) {
        return !name.empty() && !setup.files.contains(name) && !setup.folders.contains(name);
    };
    switch (change) {
    case FileSetChange::None:
        return;
    case FileSetChange::Blank:
        lines.line(number).clear();
        break;
    case FileSetChange::Another: {
        const auto [to, from] = ANOTHER[number - 1];
        lines.line(to) = lines.text(from);
        break;
    }
    case FileSetChange::Protocol:
        lines.line(number) = PROTOCOL_FILE_NAME;
        break;
    case FileSetChange::Configuration:
        lines.line(number) = CONFIGURATION_FILE_NAME;
        break;
    case FileSetChange::MissingFolder:
        lines.line(number).insert(0, std::string(MISSING_FOLDER) + "/");
        setup.missing_folders.emplace(MISSING_FOLDER);
        break;
    case FileSetChange::Folder:
        if (const std::string name = lines.name(number); there(name)) {
            setup.folders.insert(name);
        }
        break;
    case FileSetChange::ReadOnly:
        if (number == 2) {
            setup.kinds[std::string(CONFIGURATION_FILE_NAME)] = test_support::FileKind::ReadOnly;
        } else if (const std::string name = lines.name(number); there(name)) {
            setup.files[name] = test_support::FOUND_FILE_BYTES;
            setup.kinds[name] = test_support::FileKind::ReadOnly;
        }
        break;
    }
    configuration = lines.joined();
}

Setup setup_from(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, PLAN_BYTES> plans{};
    std::copy_n(data, std::min(size, PLAN_BYTES), plans.begin());
    const auto [plan, at, more, names] = plans;
    const std::string_view rest =
        size > PLAN_BYTES
            ? std::string_view(reinterpret_cast<const char*>(data + PLAN_BYTES), size - PLAN_BYTES)
            : std::string_view();

    // The configuration is its five lines; the measurement file, what follows.
    std::size_t end = 0;
    for (int line = 0; line < 5 && end < rest.size(); ++line) {
        const std::size_t line_feed = rest.find('\n', end);
        end = line_feed == std::string_view::npos ? rest.size() : line_feed + 1;
    }
    Setup setup;
    setup.files[std::string(CONFIGURATION_FILE_NAME)] = std::string(rest.substr(0, end));
    setup.first_created = std::string(rest.substr(end));
    setup.console_input = (plan & 0x80U) != 0 ? "" : "\n";
    setup.read_limit = READ_LIMITS[plan & 3U];
    setup.not_ready_every = more & 3U;
    const unsigned fault = (plan >> 2U) & 7U;
    setup.fault.kind = fault <= static_cast<unsigned>(Fault::Claim) ? static_cast<Fault>(fault) : Fault::None;
    setup.fault.at = std::size_t{at} + 1;
    if (setup.fault.kind == Fault::None) {
        for (unsigned file = 0; file < 4; ++file) {
            auto kind = static_cast<test_support::FileKind>((at >> (2 * file)) & 3U);
            if (kind == test_support::FileKind::Device && ((more >> (2 + file)) & 1U) != 0) {
                kind = test_support::FileKind::BlockDevice;
            }
            setup.found_kinds.push_back(kind);
        }
    }
    const RefusedOpen& open = REFUSED_OPENS[(plan >> 5U) & 3U];
    setup.fault.open_error = open.error;
    setup.fault.code = refusal_code(setup.fault.kind, open);
    change_file_set(setup, static_cast<FileSetChange>(names & 7U), ((names >> 3U) & 3U) + 1);
    return setup;
}

std::string severe_prefix(std::uint32_t status) {
    return "velkoran: severe (" + std::to_string(status) + "): ";
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        lines.push_back(text.substr(0, end));
    }
    require(text.empty());  // every line ends
    return lines;
}

// A read that failed on a file (24 or 64, not at the console) says where
// after its report, and the file's bytes reach the terminal through that
// line escaped: it holds 32 to 126 alone; an end of a file that the run
// created says so after that. The lines without them.
std::vector<std::string_view> without_location(std::vector<std::string_view> lines, std::uint32_t status) {
    constexpr std::string_view CREATED =
        "velkoran: the file did not exist before this run, which created it empty";
    const bool created = status == 24 && !lines.empty() && lines.back() == CREATED;
    if (created) {
        lines.pop_back();
    }
    const bool located = !lines.empty() && lines.back().starts_with("velkoran: line ");
    if (located) {
        require(std::ranges::all_of(lines.back(), [](char c) { return c >= ' ' && c <= '~'; }));
        lines.pop_back();
    }
    bool file_read = false;
    if ((status == 24 || status == 64) && !lines.empty()) {
        const std::string_view report = lines.back();
        const std::size_t unit = report.find(", unit ");
        file_read = unit != std::string_view::npos && !report.substr(unit).starts_with(", unit -4,");
    }
    require(located == file_read && (located || !created));
    return lines;
}

// Standard error without the line that says where a count out of range
// stands: the close at that end may yet be refused, and its report follows.
std::string_view after_rejection(std::string_view errors) {
    constexpr std::string_view REJECTED = "velkoran: line 5, column";
    return errors.starts_with(REJECTED) ? errors.substr(errors.find('\n') + 1) : errors;
}

// Normal end, rejected counts (which say where they stand), or one failure
// report as the last line of standard error (but for where a read failed),
// after the system's word where it gave one. Whatever the configuration names, no byte of it
// reaches the terminal as a control.
void check_report(const Outcome& run) {
    constexpr std::array<std::uint32_t, 12> STATUSES{0, 1, 9, 24, 29, 30, 38, 39, 41, 43, 47, 64};
    require(std::find(STATUSES.begin(), STATUSES.end(), run.status) != STATUSES.end());
    require(std::ranges::all_of(run.error_output,
                                [](unsigned char c) { return c == '\n' || (c >= ' ' && c != 0x7F); }));
    if (run.status == 1) {
        // A count out of range: where it stands in line 5, and nothing else.
        const std::vector<std::string_view> lines = lines_of(run.error_output);
        require(lines.size() == 1 && lines[0].starts_with("velkoran: line 5, column"));
        return;
    }
    const std::vector<std::string_view> lines =
        without_location(lines_of(after_rejection(run.error_output)), run.status);
    if (run.status == 0) {
        require(lines.empty());
    } else {
        require((lines.size() == 1 || lines.size() == 2) &&
                lines.back().starts_with(severe_prefix(run.status)));
    }
}

bool is_device(const Outcome& run, const std::string& name) { return run.devices.contains(name); }

// What the run only reads is never lost: the measurement file stays as it
// was, and the configuration, read in full before any table is written, is
// changed only by being a table: after its fifth line (the m/e table on
// unit 2) or replaced (the c/in table). A read-only file keeps what it held.
void check_inputs_kept(const Setup& setup, const Outcome& run) {
    if (!run.first_created_name.empty() && !is_device(run, run.first_created_name)) {
        require(run.files.at(run.first_created_name) == setup.first_created);
    }
    for (const auto& [name, kind] : run.kinds) {
        if (kind == test_support::FileKind::ReadOnly && name != run.first_created_name) {
            const auto before = setup.files.find(name);
            require(run.files.at(name) ==
                    (before != setup.files.end() ? before->second : test_support::FOUND_FILE_BYTES));
        }
    }
    const std::string& configuration = setup.files.at(std::string(CONFIGURATION_FILE_NAME));
    const std::string& after = run.files.at(std::string(CONFIGURATION_FILE_NAME));
    require(after == configuration || after.starts_with(configuration) ||
            after.starts_with("number , wavelength"));
}

// A name as reports show it: the bytes 0 to 31 and 127 as \x and two
// lower-case hexadecimal digits, every other byte as it is.
std::string shown(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7F) {
            constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
            out += "\\x";
            out += HEX_DIGITS[byte >> 4U];
            out += HEX_DIGITS[byte & 0xFU];
        } else {
            out += c;
        }
    }
    return out;
}

// One file on two units is refused for regular files and disks alone:
// other devices may be shared. The report names the file as given, or made
// absolute, after the unit's number.
void check_devices_shared(const Outcome& run) {
    constexpr std::string_view HELD = "velkoran: the file is already connected to unit ";
    constexpr std::string_view REPORT = "velkoran: severe (30): open failure, unit ";
    constexpr std::string_view FILE = ", file ";
    constexpr std::string_view WORKING_DIRECTORY = "/scratch/";
    if (!run.error_output.starts_with(HELD)) {
        return;
    }
    std::string_view report = std::string_view(run.error_output).substr(run.error_output.find('\n') + 1);
    require(report.starts_with(REPORT) && report.ends_with('\n'));
    report.remove_prefix(REPORT.size());
    report.remove_prefix(report.find_first_not_of("-0123456789"));
    require(report.starts_with(FILE));
    const std::string_view name = report.substr(FILE.size(), report.size() - FILE.size() - 1);
    require(std::ranges::any_of(run.files, [&](const auto& file) {
        const std::string file_name = shown(file.first);
        return name == file_name || name == std::string(WORKING_DIRECTORY) + file_name;
    }));
}

template <std::size_t N>
Outcome run_with(const Setup& setup, const std::array<std::string_view, N>& arguments) {
    return test_support::run_in_memory(
        setup, [&](Platform& system) { system.exit_process(run_program(system, arguments)); });
}

constexpr std::string_view PROMPT_END = " \r\nPress RETURN to terminate the program !";

// Without waiting, a run that reaches its end ends there, before the prompt,
// with 0; one that fails before is the same run.
void check_no_wait(const Setup& setup, const Outcome& full) {
    const Outcome quick = run_with(setup, std::array<std::string_view, 1>{"--no-wait"});
    if (!full.console_output.ends_with(PROMPT_END)) {
        require(quick == full);
        return;
    }
    require(quick.status == 0 && quick.error_output.empty() && quick.files == full.files &&
            quick.devices == full.devices && quick.console_input_left == setup.console_input);
    require(full.console_output.starts_with(quick.console_output) &&
            full.console_output.substr(quick.console_output.size()).starts_with(PROMPT_END));
}

// A finding of a check: its file, an error or a warning, its line, and what it says.
struct CheckFinding {
    bool in_configuration;
    bool error;
    std::size_t line;
    std::string_view text;
};

// The findings of a check: each "NAME:LINE:COLUMN: error|warning: TEXT",
// NAME one of the files of the last line, which sums them up ("... in
// Velkoran.cfg and NAME"), and after it the line it is about with a marker,
// each indented.
std::vector<CheckFinding> check_findings(const Outcome& checked) {
    const std::vector<std::string_view> lines = lines_of(checked.console_output);
    require(!lines.empty() && lines.back().starts_with("velkoran --check: "));
    constexpr std::string_view CONFIGURATION = " in Velkoran.cfg";
    const std::string_view summary = lines.back();
    const std::size_t files = summary.find(CONFIGURATION);
    require(files != std::string_view::npos);
    std::vector<std::string_view> names{"Velkoran.cfg"};
    if (summary.size() > files + CONFIGURATION.size()) {
        constexpr std::string_view AND = " and ";
        require(summary.substr(files + CONFIGURATION.size()).starts_with(AND));
        names.push_back(summary.substr(files + CONFIGURATION.size() + AND.size()));
    }
    std::vector<CheckFinding> findings;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(' ')) {
            continue;  // the line a finding is about, or its marker
        }
        // The name may hold anything: the place starts after it.
        std::string_view finding = lines[i];
        const auto name = std::ranges::find_if(names, [&](std::string_view n) {
            return finding.starts_with(n) && finding.substr(n.size()).starts_with(':');
        });
        require(name != names.end());
        finding.remove_prefix(name->size() + 1);
        const auto number = [&] {
            const std::size_t end = finding.find(':');
            require(end != std::string_view::npos && end > 0 &&
                    std::ranges::all_of(finding.substr(0, end), [](char c) { return c >= '0' && c <= '9'; }));
            const std::size_t value = std::stoul(std::string(finding.substr(0, end)));
            finding.remove_prefix(end + 1);
            return value;
        };
        const std::size_t line = number();
        number();  // the column
        require(finding.starts_with(" error: ") || finding.starts_with(" warning: "));
        findings.push_back({name == names.begin(), finding.starts_with(" error: "), line, finding});
    }
    return findings;
}

// The check creates and changes nothing, writes nothing that could drive a
// terminal, and agrees with the run: an error wherever the run fails on a
// read of the files, and none where the run ends well.
void check_the_check(Setup setup, const Outcome& full) {
    setup.first_missing_read_is_there = true;
    const Outcome checked = run_with(setup, std::array<std::string_view, 1>{"--check"});
    require(checked.status == 0 || checked.status == 1);
    require(checked.error_output.empty() && checked.devices == std::map<std::string, std::string>{});
    require(std::ranges::all_of(checked.console_output,
                                [](unsigned char c) { return c == '\n' || (c >= ' ' && c != 0x7F); }));
    std::map<std::string, std::string> before = setup.files;
    if (!checked.first_created_name.empty()) {
        before[checked.first_created_name] = setup.first_created;
    }
    require(checked.files == before);
    const std::vector<CheckFinding> findings = check_findings(checked);
    std::vector<CheckFinding> errors;
    std::ranges::copy_if(findings, std::back_inserter(errors), &CheckFinding::error);
    require((checked.status == 0) == (lines_of(checked.console_output).size() == 1));
    const auto said_at = [&](std::size_t line) {
        return std::ranges::any_of(errors, [&](const CheckFinding& e) { return e.line == line; });
    };
    // Only where the run met regular files alone does it read what the check does.
    const bool plain_files = std::ranges::all_of(setup.found_kinds, [](test_support::FileKind kind) {
        return kind == test_support::FileKind::Regular;
    });
    if (!plain_files || setup.fault.kind != Fault::None) {
        return;
    }
    // A file that is no text is said once, at line 1, for all that a run
    // meets in it; a run may yet read such a file to its end.
    const auto no_text = [](const CheckFinding& e) {
        return e.line == 1 && (e.text.find("save it as plain text") != std::string_view::npos ||
                               e.text.find("holds no text") != std::string_view::npos);
    };
    // A run that fails at an open (or at the first write to a file that
    // opened for reading only) fails as the check said it would.
    constexpr std::array<std::uint32_t, 5> OPEN_FAILURES{9, 29, 30, 43, 47};
    const bool configuration_read =
        std::ranges::none_of(errors, [&](const CheckFinding& e) { return e.in_configuration && no_text(e); });
    if (configuration_read && std::ranges::find(OPEN_FAILURES, full.status) != OPEN_FAILURES.end()) {
        const std::string named = "a run ends with failure " + std::to_string(full.status);
        require(std::ranges::any_of(errors, [&](const CheckFinding& e) { return e.text.ends_with(named); }));
    }
    if (std::ranges::any_of(errors, no_text)) {
        return;
    }
    if (full.status == 0) {
        require(errors.empty());
    }
    if (full.status == 1) {
        require(said_at(5));
    }
    const std::vector<std::string_view> report = lines_of(full.error_output);
    for (const std::string_view line : report) {
        constexpr std::string_view LOCATION = "velkoran: line ";
        if (line.starts_with(LOCATION)) {
            // At its line, or by the cause it follows from, which names it.
            const std::size_t number = std::stoul(std::string(line.substr(LOCATION.size())));
            const std::string named = "line " + std::to_string(number);
            require(said_at(number) || std::ranges::any_of(errors, [&](const CheckFinding& e) {
                        const std::size_t at = e.text.find(named);
                        return at != std::string_view::npos &&
                               (at + named.size() == e.text.size() ||
                                !std::isdigit(static_cast<unsigned char>(e.text[at + named.size()])));
                    }));
        }
    }
}

// How many files the run found missing: each created, or there as its kind says.
std::size_t found_missing(const Setup& setup, const Outcome& run) {
    std::size_t found = run.devices.size();
    for (const auto& file : run.files) {
        found += setup.files.contains(file.first) ? 0 : 1;
    }
    return found;
}

// With --plot, a run is the same run; one that reached its end has drawn
// spectra.svg (behind the prefix) as well before it asked for RETURN. A
// name that a unit of the run holds cannot be the picture: the run then
// ends there, as an open of a held file does.
void check_plot(Setup setup, const Outcome& full) {
    // The picture is a new file, whatever else was found where the run looked.
    setup.found_kinds.resize(std::min(setup.found_kinds.size(), found_missing(setup, full)));
    const Outcome plotted = run_with(setup, std::array<std::string_view, 1>{"--plot"});
    if (!full.console_output.ends_with(PROMPT_END)) {
        require(plotted == full);
        return;
    }
    if (plotted.status == 30 &&
        plotted.error_output.starts_with("velkoran: the file is already connected to unit ")) {
        require(plotted.files == full.files && plotted.devices == full.devices &&
                plotted.console_output + std::string(PROMPT_END) == full.console_output);
        return;
    }
    Outcome drawn = plotted;
    std::vector<std::string> added;
    for (const auto& [name, bytes] : plotted.files) {
        if (!full.files.contains(name)) {
            added.push_back(name);
            require(name.ends_with("spectra.svg") && bytes.starts_with("<?xml ") &&
                    bytes.ends_with("</svg>\r\n"));
            drawn.files.erase(name);
        }
    }
    require(added.size() == 1 && drawn == full);
}

// --init in a scratch folder that holds the measurement file, named as the
// run named it: it never replaces a Velkoran.cfg (2, nothing changed); it
// writes one, with CR LF line ends, that a run reads without rejecting its
// counts (and that a run ends well on where its check found no error); or
// it says why not (1), and creates nothing.
void check_init(const Setup& setup, const Outcome& full, Init init) {
    const std::string configuration(CONFIGURATION_FILE_NAME);
    const std::string file = full.first_created_name.empty() ? "scans.txt" : full.first_created_name;
    Setup scratch;
    scratch.console_input = setup.console_input;
    scratch.read_limit = setup.read_limit;
    scratch.not_ready_every = setup.not_ready_every;
    if (init == Init::OverExisting) {
        scratch.files[configuration] = setup.files.at(configuration);
    }
    scratch.files[file] = setup.first_created;
    const std::int32_t title = 1 + static_cast<std::int32_t>(setup.first_created.size() % TITLE_KIND_COUNT);
    const std::string title_text = std::to_string(title);
    const Outcome written =
        init == Init::Titled
            ? run_with(scratch, std::array<std::string_view, 4>{"--init", file, "--title", title_text})
            : run_with(scratch, std::array<std::string_view, 2>{"--init", file});
    if (scratch.files.contains(configuration)) {
        require(
            written.status == 2 && written.files == scratch.files && written.console_output.empty() &&
            written.error_output ==
                "velkoran: --init: Velkoran.cfg exists already and is kept; remove it first to write a new "
                "one\n");
        return;
    }
    require(written.status == 0 || written.status == 1);
    const auto made = written.files.find(configuration);
    if (made == written.files.end()) {
        const std::vector<std::string_view> said = lines_of(written.error_output);
        require(written.status == 1 && written.files == scratch.files && written.console_output.empty() &&
                said.size() == 1 && said[0].starts_with("velkoran: --init: "));
        return;
    }
    std::map<std::string, std::string> expected = scratch.files;
    expected[configuration] = made->second;
    require(written.files == expected && written.error_output.empty());
    const std::string& text = made->second;
    require(text.ends_with("\r\n"));
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        require(text[at - 1] == '\r');
    }
    const std::vector<std::string_view> lines = lines_of(text);
    require(lines.size() == COUNTS_LINE && lines[0] == "\r" &&
            lines[1].substr(0, lines[1].size() - 1) == file);
    if (init == Init::Titled) {
        require(lines[4].substr(5, 2) == (title < 10 ? " " : "") + title_text);
    }
    Setup run = scratch;
    run.files = written.files;
    const Outcome ran = run_with(run, std::array<std::string_view, 1>{"--no-wait"});
    require(ran.status != CONFIGURATION_REJECTED);
    if (written.status == 0) {
        require(ran.status == NORMAL_END);
    }
}

// Another run may be writing any file: none is written before it is claimed.
void check_claimed(const Outcome& run) { require(!run.written_unclaimed); }

bool is_prefix(std::string_view part, std::string_view whole) { return whole.starts_with(part); }

// A close refused while a failure report is ending the run changes nothing:
// the report stands. A run that ends without one has none to keep.
bool close_refused_at_a_reports_end(const Setup& setup, const Outcome& refused, const Outcome& full) {
    Outcome struck = full;
    struck.fault_struck = true;
    return setup.fault.kind == Fault::Close && full.status > 1 && refused == struck;
}

void check_refused(const Setup& setup, const Outcome& refused, const Outcome& full) {
    if (!refused.fault_struck) {
        require(refused == full);
        return;
    }
    if (close_refused_at_a_reports_end(setup, refused, full)) {
        return;
    }
    std::uint32_t status = 0;
    switch (setup.fault.kind) {
    case Fault::Write:
    case Fault::Close:
    case Fault::Claim:
        status = 38;
        break;
    case Fault::Read:
        status = 39;
        break;
    default:
        status = std::find_if(REFUSED_OPENS.begin(), REFUSED_OPENS.end(), [&](const RefusedOpen& open) {
                     return open.error == setup.fault.open_error;
                 })->status;
    }
    require(refused.status == status);
    const std::string_view errors = after_rejection(refused.error_output);
    if (setup.fault.kind == Fault::Claim) {
        require(errors.starts_with("velkoran: the file is being written by another run\n" +
                                   severe_prefix(status)));
    } else if (setup.fault.kind != Fault::Open || setup.fault.open_error == Platform::OpenError::Other) {
        require(errors.starts_with("velkoran: " + std::string(std::strerror(setup.fault.code)) + "\n" +
                                   severe_prefix(status)));
    }
    require(is_prefix(refused.console_output, full.console_output));
    for (const auto& [name, bytes] : refused.files) {
        const auto before = setup.files.find(name);
        const bool untouched = before != setup.files.end() && before->second == bytes;
        require(untouched || (full.files.contains(name) && is_prefix(bytes, full.files.at(name))));
    }
    for (const auto& [name, bytes] : refused.devices) {
        require(full.devices.contains(name) && is_prefix(bytes, full.devices.at(name)));
    }
}

}  // namespace
}  // namespace velkoran

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velkoran;
    Setup setup = setup_from(data, size);
    const test_support::FaultPlan planned = setup.fault;
    setup.fault = {};
    const Outcome full = test_support::run_in_memory(setup, test_support::whole_run);
    if (setup.not_ready_every != 0) {
        // Streams that are not ready at times are waited for: nothing changes.
        Setup ready = setup;
        ready.not_ready_every = 0;
        require(test_support::run_in_memory(ready, test_support::whole_run) == full);
    }
    check_report(full);
    check_inputs_kept(setup, full);
    check_devices_shared(full);
    check_claimed(full);
    const Also also = also_from(data, size);
    if (also == Also::NoWait || also == Also::Both) {
        check_no_wait(setup, full);
    }
    if (also == Also::Check || also == Also::Both) {
        check_the_check(setup, full);
    }
    if (plotted_too(data, size)) {
        check_plot(setup, full);
    }
    if (const Init init = init_from(data, size); init != Init::None) {
        check_init(setup, full, init);
    }
    if (planned.kind != Fault::None) {
        setup.fault = planned;
        const Outcome refused = test_support::run_in_memory(setup, test_support::whole_run);
        check_report(refused);
        check_inputs_kept(setup, refused);
        check_devices_shared(refused);
        check_claimed(refused);
        check_refused(setup, refused, full);
    }
    return 0;
}
