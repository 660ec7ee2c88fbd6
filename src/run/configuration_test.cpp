#include "run/configuration.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run/run_program.h"
#include "support/scratch_directory.h"

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

constexpr const char* WAVELENGTH_MESSAGE = " Number of wavelengths is out of range 1-16 !\r\n";
constexpr const char* MEASUREMENT_MESSAGE = " Number of measurements is out of range [1-500] !\r\n";
constexpr const char* TITLE_MESSAGE = " Wrong title index !\r\n";

class ConfigurationTest : public test_support::ScratchDirectory {
protected:
    static void write_configuration(const std::string& line5) {
        // A blank prefix: a file opened by mistake would appear here.
        write_file("Velkoran.cfg", "\nspectra.txt\nme.csv\ncin.csv\n" + line5 + "\nanything\n");
    }

    // Runs the program in a child process, whose console and standard error
    // go to files; gives the console output and what standard error got,
    // and checks the exit status.
    std::pair<std::string, std::string> rejection(int status) {
        EXPECT_EXIT(
            {
                ::dup2(::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
                ::dup2(::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
                system_.exit_process(run_program(system_));
            },
            ExitedWithCode(status), "");
        return {read_file("console.txt"), read_file("errors.txt")};
    }

    MeasurementSet set_;
};

TEST_F(ConfigurationTest, CountsInRangeAreAccepted) {
    struct Case {
        const char* line5;
        int wavelengths, measurements, title;
    };
    const Case cases[] = {
        {" 8 20 1", 8, 20, 1},    // A
        {"16500 7", 16, 500, 7},  // B: the fields abut
        {"8 20 1", 8, 20, 1},     // J: blanks inside a field are ignored
        {" 8 20 1 and a comment", 8, 20, 1},
    };
    for (const Case& c : cases) {
        write_configuration(c.line5);
        read_configuration(units(), set_);
        EXPECT_EQ(set_.wavelength_count, c.wavelengths) << c.line5;
        EXPECT_EQ(set_.measurement_count, c.measurements) << c.line5;
        EXPECT_EQ(set_.title_index, c.title) << c.line5;
        units().close_all();
    }
}

TEST_F(ConfigurationTest, TextLinesAreTakenAsTheyStand) {
    write_file("Velkoran.cfg", std::string(79, 'p') + "/ignored past column 80\n  out.csv\n\nx\n 1  1 1\n");
    read_configuration(units(), set_);
    const auto text = [](const Text<80>& line) { return std::string(line.begin(), line.end()); };
    EXPECT_EQ(text(set_.path_prefix), std::string(79, 'p') + "/");
    EXPECT_EQ(text(set_.measurement_file_name), "  out.csv" + std::string(71, ' '));
    EXPECT_EQ(text(set_.me_table_file_name), std::string(80, ' '));
    EXPECT_EQ(text(set_.cin_table_file_name), "x" + std::string(79, ' '));
}

// Notepad saves UTF-8 with a byte order mark first, and lines ended by CR LF.
TEST_F(ConfigurationTest, ByteOrderMarkIsNoPartOfTheFirstLine) {
    write_file("Velkoran.cfg", "\xEF\xBB\xBFrun7/\r\nspectra.txt\r\nme.csv\r\ncin.csv\r\n 8 20 1\r\n");
    read_configuration(units(), set_);
    EXPECT_EQ(std::string(set_.path_prefix.begin(), set_.path_prefix.end()), "run7/" + std::string(75, ' '));
    EXPECT_EQ(set_.wavelength_count, 8);
}

// The message on the console, as it has always been; on standard error,
// where the count stands, as the line after a failure report shows a field.
TEST_F(ConfigurationTest, FirstCountOutOfRangeIsTheOneReported) {
    struct Case {
        const char* line5;
        const char* message;
        const char* location;
    };
    const Case cases[] = {
        {"17 20 1", WAVELENGTH_MESSAGE, R"(line 5, columns 1-2: "17")"},    // C
        {" 8501 1", MEASUREMENT_MESSAGE, R"(line 5, columns 3-5: "501")"},  // D
        {" 8 20 8", TITLE_MESSAGE, R"(line 5, columns 6-7: " 8")"},         // E
        {" 8 20 0", TITLE_MESSAGE, R"(line 5, columns 6-7: " 0")"},         // F
        {" 0  0 0", WAVELENGTH_MESSAGE, R"(line 5, columns 1-2: " 0")"},    // G: only the first test reports
        {"", WAVELENGTH_MESSAGE, R"(line 5, columns 1-2: "")"},             // H: an empty line reads as zeros
        {"-1 20 1", WAVELENGTH_MESSAGE, R"(line 5, columns 1-2: "-1")"},    // I
        {"  8 20 1", WAVELENGTH_MESSAGE, R"(line 5, columns 1-2: "  ")"},   // K: shifted one column right
        {"1 5 20 1", TITLE_MESSAGE, R"(line 5, columns 6-7: "0 ")"},        // L: 1, 52, 0
        {"8,20,0", TITLE_MESSAGE, R"(line 5, columns 6-7: "0")"},           // commas move the fields
        {"8,,1", MEASUREMENT_MESSAGE, R"(line 5, column 3: "")"},           // a comma ends one at once
    };
    for (const Case& c : cases) {
        write_configuration(c.line5);
        const auto [console, errors] = rejection(CONFIGURATION_REJECTED);
        EXPECT_EQ(console, c.message) << '|' << c.line5 << '|';
        EXPECT_EQ(errors, "velkoran: " + std::string(c.location) + "\n") << '|' << c.line5 << '|';
    }
    // Nothing but the configuration file was touched.
    std::filesystem::remove("console.txt");
    std::filesystem::remove("errors.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path_), {}), 1);
}

TEST_F(ConfigurationTest, LineFiveThatDoesNotConvertIsAFailure) {
    for (const char* line5 : {"8.0 20 1", " 8\t20 1", " x 20 1"}) {  // O, a tab, a letter
        write_configuration(line5);
        EXPECT_EXIT(
            as_run([&] { read_configuration(units(), set_); }), ExitedWithCode(64),
            "^velkoran: severe \\(64\\): input conversion error, unit 2, file " + absolute("Velkoran.cfg"))
            << line5;
    }
}

TEST_F(ConfigurationTest, MissingOrShortFileEndsTheRunAtTheMissingLine) {
    EXPECT_EXIT(
        as_run([&] { read_configuration(units(), set_); }), ExitedWithCode(24),
        "^velkoran: severe \\(24\\): end-of-file during read, unit 2, file " + absolute("Velkoran.cfg"));
    EXPECT_EQ(read_file("Velkoran.cfg"), "");  // created by the open, and left
    write_file("Velkoran.cfg", "run7/\nspectra.txt\nme.csv\n");
    EXPECT_EXIT(as_run([&] { read_configuration(units(), set_); }), ExitedWithCode(24),
                "end-of-file during read, unit 2");
}

}  // namespace
}  // namespace velkoran
