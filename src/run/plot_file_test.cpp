// --plot on files in memory: what it adds to a run, and what it leaves
// when the run or the picture fails.
#include "run/plot_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_program.h"
#include "support/in_memory_platform.h"
#include "support/measurement_files.h"

namespace velkoran {
namespace {

using test_support::Fault;
using test_support::Outcome;
using RunSetup = test_support::Setup;

constexpr std::string_view OLD_PICTURE = "<svg>an older picture</svg>\n";

Outcome run_with(const RunSetup& setup, std::vector<std::string_view> arguments) {
    return test_support::run_in_memory(
        setup, [&](Platform& system) { system.exit_process(run_program(system, arguments)); });
}

// Three measurements of eight wavelengths, the names behind `prefix`.
RunSetup three_measurements(const std::string& prefix = "", const std::string& me_table = "me.csv",
                            const std::string& measurements = "meas.txt") {
    RunSetup setup;
    setup.files["Velkoran.cfg"] =
        prefix + "\n" + test_support::configuration(measurements, me_table, "cin.csv", 8, 3).substr(1);
    setup.files[prefix + measurements] = test_support::measurement_file(8, 3);
    setup.console_input = "\n";
    return setup;
}

// The run's files other than the picture.
std::map<std::string, std::string> without_picture(std::map<std::string, std::string> files,
                                                   const std::string& picture = "spectra.svg") {
    files.erase(picture);
    return files;
}

TEST(PlotFile, AddsSpectraSvgAndChangesNothingElse) {
    const std::vector<std::pair<std::vector<std::string_view>, std::vector<std::string_view>>> runs = {
        {{}, {"--plot"}},
        {{"--no-wait"}, {"--plot", "--no-wait"}},
        {{"--no-wait"}, {"--no-wait", "--plot"}},
        {{}, {"--plot", "--plot"}},
    };
    const RunSetup setup = three_measurements();
    for (const auto& [plain_arguments, plot_arguments] : runs) {
        const Outcome plain = run_with(setup, plain_arguments);
        const Outcome plotted = run_with(setup, plot_arguments);
        ASSERT_EQ(plotted.status, 0U) << plotted.error_output;
        EXPECT_EQ(plotted.console_output, plain.console_output);
        EXPECT_EQ(plotted.error_output, plain.error_output);
        EXPECT_EQ(plotted.console_input_left, plain.console_input_left);
        EXPECT_EQ(without_picture(plotted.files), plain.files);
        EXPECT_FALSE(plotted.written_unclaimed);  // the picture is claimed as a run's files are
        ASSERT_TRUE(plotted.files.contains("spectra.svg"));
        const std::string& svg = plotted.files.at("spectra.svg");
        EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "))
            << svg.substr(0, 80);
        EXPECT_NE(svg.find("Spectra of meas.txt: 3 measurements, 8 wavelengths"), std::string::npos);
        EXPECT_TRUE(svg.ends_with("</svg>\r\n"));
    }
}

// Behind the prefix, as prtotocol.dat is, and in place of an older one.
TEST(PlotFile, StandsBehindThePrefixInPlaceOfAnOlderOne) {
    RunSetup setup = three_measurements("run7/");
    setup.files["run7/spectra.svg"] = OLD_PICTURE;
    const Outcome plotted = run_with(setup, {"--plot", "--no-wait"});
    ASSERT_EQ(plotted.status, 0U) << plotted.error_output;
    EXPECT_TRUE(plotted.files.contains("run7/prtotocol.dat"));
    EXPECT_TRUE(plotted.files.at("run7/spectra.svg").starts_with("<?xml"));
    EXPECT_FALSE(plotted.files.contains("spectra.svg"));
    EXPECT_FALSE(plotted.files.contains("run7/spectra.svg.partial"));
}

// A stand-in left by a run that ended early, longer than the new picture,
// is written over and cut: the picture is exactly what a run draws.
TEST(PlotFile, StandInLeftByAnEarlierRunIsWrittenOver) {
    RunSetup setup = three_measurements();
    const Outcome fresh = run_with(setup, {"--plot", "--no-wait"});
    setup.files["spectra.svg.partial"] = std::string(fresh.files.at("spectra.svg").size() * 2, 'x');
    const Outcome plotted = run_with(setup, {"--plot", "--no-wait"});
    ASSERT_EQ(plotted.status, 0U) << plotted.error_output;
    EXPECT_EQ(plotted.files.at("spectra.svg"), fresh.files.at("spectra.svg"));
    EXPECT_FALSE(plotted.files.contains("spectra.svg.partial"));
    EXPECT_FALSE(plotted.written_unclaimed);
}

// A run that fails draws nothing: an older picture stays as it was.
TEST(PlotFile, FailedRunLeavesNoPicture) {
    for (const bool older : {false, true}) {
        RunSetup setup = three_measurements();
        setup.files["meas.txt"] = test_support::measurement_file(8, 2);  // a block short
        if (older) {
            setup.files["spectra.svg"] = OLD_PICTURE;
        }
        const Outcome plotted = run_with(setup, {"--plot"});
        EXPECT_EQ(plotted.status, 24U);
        EXPECT_EQ(plotted.error_output, run_with(setup, {}).error_output);
        if (older) {
            EXPECT_EQ(plotted.files.at("spectra.svg"), OLD_PICTURE);
        } else {
            EXPECT_FALSE(plotted.files.contains("spectra.svg"));
        }
        EXPECT_FALSE(plotted.files.contains("spectra.svg.partial"));
    }
}

// The first run with `fault` refused at some call whose report names the
// picture: the call of the picture's own.
Outcome picture_refused(RunSetup setup, Fault fault, int code) {
    for (std::size_t at = 1; at < 2000; ++at) {
        setup.fault = {.kind = fault, .at = at, .open_error = Platform::OpenError::Other, .code = code};
        const Outcome run = run_with(setup, {"--plot", "--no-wait"});
        if (run.error_output.find("spectra.svg") != std::string::npos || !run.fault_struck) {
            return run;
        }
    }
    return {};
}

// A picture that cannot be written is a failed write of a run's file, and
// leaves the older one as it was, the tables written, and nothing half done.
TEST(PlotFile, PictureThatCannotBeWrittenIsAFailedWrite) {
    struct Case {
        Fault fault;
        int code;
        std::string_view words;
    };
    const Case cases[] = {
        {Fault::Open, EMFILE, "Too many open files"},
        {Fault::Write, ENOSPC, "No space left on device"},  // the one error of a refused write
        {Fault::Close, EDQUOT, "Disk quota exceeded"},
        {Fault::Replace, EACCES, "Permission denied"},
        {Fault::Claim, 0, "the file is being written by another run"},
    };
    RunSetup setup = three_measurements();
    setup.files["spectra.svg"] = OLD_PICTURE;
    const Outcome plain = run_with(setup, {"--no-wait"});
    for (const Case& c : cases) {
        const Outcome run = picture_refused(setup, c.fault, c.code);
        EXPECT_TRUE(run.fault_struck) << c.words;
        EXPECT_EQ(run.status, 38U) << c.words;
        EXPECT_EQ(run.error_output, "velkoran: " + std::string(c.words) +
                                        "\nvelkoran: severe (38): error during write, unit 5, file "
                                        "/scratch/spectra.svg\n");
        EXPECT_EQ(run.files, plain.files) << c.words;
        EXPECT_EQ(run.console_output, plain.console_output) << c.words;
    }
}

// The picture never takes the place of a file of the run, nor does its
// half-written stand-in.
TEST(PlotFile, NameOfAFileOfTheRunIsRefused) {
    struct Case {
        RunSetup setup;
        std::string_view held;
        std::string_view unit;
    };
    const Case cases[] = {
        {three_measurements("", "spectra.svg"), "spectra.svg", "2"},
        {three_measurements("", "me.csv", "spectra.svg.partial"), "spectra.svg.partial", "1"},
    };
    for (const Case& c : cases) {
        const Outcome plain = run_with(c.setup, {"--no-wait"});
        ASSERT_EQ(plain.status, 0U) << plain.error_output;
        const Outcome run = run_with(c.setup, {"--plot", "--no-wait"});
        EXPECT_EQ(run.status, 30U);
        EXPECT_EQ(run.error_output,
                  "velkoran: the file is already connected to unit " + std::string(c.unit) +
                      "\nvelkoran: severe (30): open failure, unit 5, file /scratch/spectra.svg\n");
        EXPECT_EQ(run.files, plain.files) << c.held;
    }
}

// Only a run draws: beside any other request, --plot is not known.
// A picture belongs to a run: beside a request that runs nothing it draws
// nothing, and an option given twice is as once.
TEST(PlotFile, OnlyBesideARun) {
    const RunSetup setup = three_measurements();
    for (const auto& arguments : std::initializer_list<std::vector<std::string_view>>{
             {"--plot", "--check"}, {"--help", "--plot"}, {"--plot", "--version"}}) {
        const Outcome run = run_with(setup, arguments);
        EXPECT_EQ(run.status, 0U) << run.error_output;
        EXPECT_EQ(run.files, setup.files);
    }
    const Outcome twice = run_with(setup, {"--plot", "--no-wait", "--plot", "--no-wait"});
    const Outcome once = run_with(setup, {"--plot", "--no-wait"});
    EXPECT_EQ(twice.status, 0U) << twice.error_output;
    EXPECT_EQ(twice.files, once.files);
    EXPECT_EQ(twice.console_output, once.console_output);
}

}  // namespace
}  // namespace velkoran
