// Units and whole runs on files in memory, which do on demand what real
// files do by chance or only for some users: a name that designates one file
// when it is looked up and another when it is opened, files that were there
// read-only, devices.
#include <gtest/gtest.h>

#include <string>

#include "records/text_unit.h"
#include "records/unit_table.h"
#include "run/run_program.h"
#include "support/in_memory_platform.h"
#include "support/measurement_files.h"

namespace velkoran {
namespace {

using test_support::FileKind;
using test_support::Outcome;
using test_support::run_in_memory;

TEST(TextUnitInMemory, NameChangedBetweenItsLookUpAndItsOpenReachesNoHeldFile) {
    test_support::Setup setup;
    setup.files = {{"Velkoran.cfg", "configuration\n"}, {"meas.txt", "measurements\n"}, {"empty.csv", ""}};
    setup.links["me.csv"] = {"empty.csv", "meas.txt"};
    const Outcome run = run_in_memory(setup, [](Platform& system) {
        connect_platform(system);
        open_unit(2, "Velkoran.cfg");
        open_unit(1, "meas.txt");
        open_unit(2, "me.csv");
        write_formatted<R"(("table"))">(2);
        end_process(0);
    });
    EXPECT_EQ(run.status, 30U);
    EXPECT_EQ(run.error_output,
              "velkoran: the file is already connected to unit 1\n"
              "velkoran: severe (30): open failure, unit 2, file /scratch/me.csv\n");
    EXPECT_EQ(run.files.at("meas.txt"), "measurements\n");
}

// The configuration of a run of one measurement of one wavelength, and the
// measurement file that the first file found missing holds.
test_support::Setup one_measurement(const std::string& me_table, const std::string& cin_table) {
    test_support::Setup setup;
    setup.files["Velkoran.cfg"] = test_support::configuration("meas.txt", me_table, cin_table, 1, 1);
    setup.first_created = test_support::measurement_block(1);
    setup.console_input = "\n";
    return setup;
}

TEST(TextUnitInMemory, TableFoundReadOnlyEndsTheRunAtItsFirstRecord) {
    test_support::Setup setup = one_measurement("me.csv", "cin.csv");
    setup.found_kinds = {FileKind::Regular, FileKind::ReadOnly};
    const Outcome run = run_in_memory(setup, [](Platform& system) { run_program(system); });
    EXPECT_EQ(run.status, 47U);
    EXPECT_EQ(run.error_output,
              "velkoran: severe (47): write to READONLY file, unit 2, file /scratch/me.csv\n");
    EXPECT_EQ(run.files.at("me.csv"), test_support::FOUND_FILE_BYTES);
    EXPECT_EQ(run.files.at("cin.csv"), "") << "the c/in record follows the m/e one";
}

TEST(TextUnitInMemory, DeviceNamedForBothTablesTakesBoth) {
    test_support::Setup shared = one_measurement("tables", "tables");
    shared.found_kinds = {FileKind::Regular, FileKind::Device};
    const Outcome run = run_in_memory(shared, [](Platform& system) { run_program(system); });
    EXPECT_EQ(run.status, 0U) << run.error_output;
    EXPECT_TRUE(run.devices.at("tables").starts_with(
        "number , wavelengthnumber , wavelength , m1 , e1 , c1 , in1\r\n\r\n"))
        << run.devices.at("tables");

    // A regular file named alike may not be connected twice.
    shared.found_kinds.clear();
    EXPECT_EQ(run_in_memory(shared, [](Platform& system) { run_program(system); }).error_output,
              "velkoran: the file is already connected to unit 2\n"
              "velkoran: severe (30): open failure, unit 3, file /scratch/tables\n");
}

// A run that fails in a window opened for it alone waits for RETURN before
// the window closes with it; its status stays the failure's. Elsewhere, and
// at a normal end, nothing changes.
TEST(TextUnitInMemory, FailedRunHoldsAWindowThatClosesWithIt) {
    constexpr std::string_view PROMPT = "velkoran: press RETURN to close this window\n";
    struct Case {
        const char* what;
        bool closes;
        bool fails;
    };
    const Case cases[] = {
        {"a failure in a window of its own", true, true},
        {"a failure in a console of the user's", false, true},
        {"a normal end in a window of its own", true, false},
    };
    for (const Case& c : cases) {
        test_support::Setup setup = one_measurement("me.csv", "cin.csv");
        if (c.fails) {
            setup.first_created.clear();
        }
        setup.console_input = "\nleft for the next reader\n";
        setup.console_closes_at_exit = c.closes;
        const Outcome run = run_in_memory(setup, [](Platform& system) { run_program(system); });
        EXPECT_EQ(run.status, c.fails ? 24U : 0U) << c.what;
        const bool holds = c.closes && c.fails;
        EXPECT_EQ(run.error_output.ends_with(PROMPT), holds) << c.what << ": " << run.error_output;
        EXPECT_EQ(run.console_input_left,
                  holds || !c.fails ? "left for the next reader\n" : setup.console_input)
            << c.what;
    }
}

}  // namespace
}  // namespace velkoran
