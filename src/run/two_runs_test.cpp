/*
 * Runs two whole runs of different sizes, each on its own in-memory files and console, first one
 * after the other and then at once on two threads, and checks that every file and all console
 * output from the threads match the sequential results.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "support/in_memory_platform.h"
#include "support/measurement_files.h"
#include "support/whole_run.h"

namespace velkoran {
namespace {

// A run's state is the objects it makes and hands down: two runs in one
// process, at the same time, each on its own files, end exactly as each
// ends alone.
TEST(TwoRuns, ShareAProcessAndNothingElse) {
    const auto setup = [](int wavelengths, int blocks, const char* title) {
        test_support::Setup files;
        std::string configuration =
            test_support::configuration("meas.txt", "me.csv", "cin.csv", wavelengths, blocks);
        // Puts the title in place of the last '1' in the generated configuration, so the two
        // configurations also differ there.
        configuration.replace(configuration.rfind('1'), 1, title);
        files.files = {{"Velkoran.cfg", configuration},
                       {"meas.txt", test_support::measurement_file(wavelengths, blocks)}};
        files.console_input = "\n";
        return files;
    };
    // The sizes differ so the outputs differ, which the last check relies on.
    const std::array setups{setup(3, 40, "2"), setup(16, 25, "4")};
    std::array<test_support::Outcome, 2> alone;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        alone[i] = test_support::run_in_memory(setups[i], test_support::whole_run);
    }
    std::array<test_support::Outcome, 2> together;
    {
        // Both jthreads join when the block ends, so both results are written before the checks
        // read them.
        std::jthread first(
            [&] { together[0] = test_support::run_in_memory(setups[0], test_support::whole_run); });
        std::jthread second(
            [&] { together[1] = test_support::run_in_memory(setups[1], test_support::whole_run); });
    }
    for (std::size_t i = 0; i < setups.size(); ++i) {
        EXPECT_EQ(together[i].status, 0U) << together[i].error_output;
        EXPECT_EQ(together[i].files, alone[i].files) << "run " << i;
        EXPECT_EQ(together[i].console_output, alone[i].console_output) << "run " << i;
    }
    // Without distinct outputs, a run writing into the other's files could still pass the
    // comparisons.
    EXPECT_NE(alone[0].files.at("me.csv"), alone[1].files.at("me.csv"));
}

}  // namespace
}  // namespace velkoran
