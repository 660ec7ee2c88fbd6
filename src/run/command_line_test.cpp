// The command line as the option table reads it, and the help made from
// the same table.
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velkoran {
namespace {

// A command line read, in one line of text that a failed case shows whole.
std::string read(const std::vector<std::string_view>& arguments) {
    // Flags are listed in a fixed order, whatever order they were given in. jobs is always shown,
    // and title only when it is not 0, which is its value when --title is not given.
    const CommandLine command = read_command_line(arguments);
    if (!command.refusal.empty()) {
        return "refused: " + command.refusal;
    }
    std::string read;
    const auto flag = [&](bool set, std::string_view name) {
        if (set) {
            read += std::string(name) + " ";
        }
    };
    flag(command.no_wait, "no-wait");
    flag(command.check, "check");
    flag(command.help, "help");
    flag(command.version, "version");
    flag(command.plot, "plot");
    read += "jobs=" + std::to_string(command.jobs);
    if (!command.init.empty()) {
        read += " init=" + std::string(command.init);
    }
    if (command.title != 0) {
        read += " title=" + std::to_string(command.title);
    }
    for (const std::string_view folder : command.folders) {
        read += " [" + std::string(folder) + "]";
    }
    return read;
}

TEST(CommandLineTest, OptionsValuesAndFoldersAreReadAsWritten) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string read;
    };
    // Folders keep their blanks, values may share the argument or follow it, and the last of a
    // repeated option wins.
    const Case cases[] = {
        {{}, "jobs=1"},
        {{"--no-wait"}, "no-wait jobs=1"},
        {{"--no-wait", "--no-wait"}, "no-wait jobs=1"},  // given twice is as once
        {{"--check", "--no-wait"}, "no-wait check jobs=1"},
        {{"day 3", "--jobs", "2", "day4"}, "jobs=2 [day 3] [day4]"},
        {{"--jobs=3", "a"}, "jobs=3 [a]"},
        {{"-j", "4", "a"}, "jobs=4 [a]"},
        {{"-j5", "a"}, "jobs=5 [a]"},
        {{"--jobs", "2", "--jobs", "3"}, "jobs=3"},
        {{"--", "--help", "-j"}, "jobs=1 [--help] [-j]"},  // -- ends the options
        {{"-"}, "jobs=1 [-]"},
        {{"--plot", "--init", "scans.txt", "--title", "7"}, "plot jobs=1 init=scans.txt title=7"},
        {{"--init=my scans.txt"}, "jobs=1 init=my scans.txt"},
        {{"-h"}, "help jobs=1"},
        {{"--version", "a"}, "version jobs=1 [a]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.arguments), c.read);
    }
}

TEST(CommandLineTest, RefusalNamesTheRealProblem) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string refusal;
    };
    // Each case holds one wrong argument, or two where only the first may be named, since reading
    // stops at the first refusal.
    const Case cases[] = {
        {{"-x"}, "unknown option \"-x\"; velkoran --help lists the options"},
        {{"--no-wait", "--nowait"}, "unknown option \"--nowait\"; velkoran --help lists the options"},
        {{"--help=x"}, "--help takes no value: \"--help=x\""},
        {{"--check="}, "--check takes no value: \"--check=\""},
        {{"-hv"}, "-h takes no value: \"-hv\""},
        {{"--jobs"}, "--jobs needs a whole number of at least 1 after it"},
        {{"a", "-j"}, "-j needs a whole number of at least 1 after it"},
        {{"--jobs", "0"}, "--jobs takes a whole number of at least 1, not \"0\""},
        {{"--jobs=-2"}, "--jobs takes a whole number of at least 1, not \"-2\""},
        {{"-j", "2x"}, "-j takes a whole number of at least 1, not \"2x\""},
        {{"--jobs="}, "--jobs takes a whole number of at least 1, not \"\""},
        {{"--jobs", "99999999999"}, "--jobs takes a whole number of at least 1, not \"99999999999\""},
        {{"--title", "8"}, "--title takes a whole number from 1 to 7, not \"8\""},
        {{"--init"}, "--init needs a FILE after it"},
        {{"--init", ""}, "--init takes a FILE, not \"\""},
        {{"--init="}, "--init takes a FILE, not \"\""},
        // The first problem is the one named.
        {{"-y", "-x"}, "unknown option \"-y\"; velkoran --help lists the options"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.arguments), "refused: " + c.refusal);
    }
}

TEST(CommandLineTest, OnlyOptionsThatAddToARunArePassedOnToEachFolder) {
    // --check is no option passed on, and -j has no flag; --plot is passed on and --no-wait is
    // not.
    EXPECT_EQ(options_passed_on(read_command_line(std::vector<std::string_view>{"--check", "-j", "2"})),
              std::vector<std::string>{});
    EXPECT_EQ(options_passed_on(read_command_line(std::vector<std::string_view>{"--plot", "--no-wait"})),
              std::vector<std::string>{"--plot"});
}

// Every listed option has a line of its own that begins with its names, in
// lines that fit a terminal of 80 columns.
TEST(CommandLineTest, HelpListsEachOptionFromTheTable) {
    // Lines that begin with "  -" are the option entries; the count lines begin with "  columns"
    // and are not counted.
    const std::string help = help_text();
    std::istringstream lines(help);
    std::vector<std::string> option_lines;
    for (std::string line; std::getline(lines, line);) {
        // 78 is the width that help_lines wraps to.
        EXPECT_LE(line.size(), 78U) << line;
        if (line.starts_with("  -")) {
            option_lines.push_back(line);
        }
    }
    // The last entry is the hand-written "--" line; "/?" on Windows has no help text, so the count
    // is the same on every platform.
    const std::vector<std::string> expected_starts = {"  --no-wait    run as usual",
                                                      "  --check      check",
                                                      "  -j, --jobs N",
                                                      "  --plot       with a run",
                                                      "  --init FILE",
                                                      "  --title N    with --init",
                                                      "  -h, --help   show this help",
                                                      "  --version    show the version",
                                                      "  --           "};
    ASSERT_EQ(option_lines.size(), expected_starts.size()) << help;
    for (std::size_t i = 0; i < expected_starts.size(); ++i) {
        EXPECT_TRUE(option_lines[i].starts_with(expected_starts[i])) << option_lines[i];
    }
    // Fifteen blanks: the names of --jobs are too long to share a line with its text.
    EXPECT_NE(help.find("               run up to N folders at a time"), std::string::npos) << help;
}

}  // namespace
}  // namespace velkoran
