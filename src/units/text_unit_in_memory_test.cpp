// Units and whole runs on files in memory, which do on demand what real
// files do by chance or only for some users: a name that designates one file
// when it is looked up and another when it is opened, files that were there
// read-only, devices.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "run/run_program.h"
#include "support/in_memory_platform.h"
#include "support/measurement_files.h"
#include "support/whole_run.h"
#include "units/text_unit.h"
#include "units/units.h"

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
        test_support::as_run(system, [](Units& units) {
            open_unit(units, 2, "Velkoran.cfg", Platform::Direction::Reading);
            open_unit(units, 1, "meas.txt", Platform::Direction::Reading);
            open_unit(units, 2, "me.csv", Platform::Direction::Writing);
            write_formatted<R"(("table"))">(units, 2);
        });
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

// However the system cuts the reads, the mark before the configuration's
// first line changes nothing of the run.
TEST(TextUnitInMemory, ByteOrderMarkSplitAcrossReadsIsLeftOut) {
    const test_support::Setup plain = one_measurement("me.csv", "cin.csv");
    const Outcome expected = run_in_memory(plain, test_support::whole_run);
    ASSERT_EQ(expected.status, 0U) << expected.error_output;
    for (const std::size_t read_limit : {1U, 2U, 4U}) {
        test_support::Setup marked = plain;
        marked.files["Velkoran.cfg"].insert(0, "\xEF\xBB\xBF");
        marked.read_limit = read_limit;
        const Outcome run = run_in_memory(marked, test_support::whole_run);
        EXPECT_EQ(run.error_output, expected.error_output) << read_limit;
        EXPECT_EQ(run.console_output, expected.console_output) << read_limit;
        EXPECT_EQ(run.files.at("me.csv"), expected.files.at("me.csv")) << read_limit;
    }
}

TEST(TextUnitInMemory, TableFoundReadOnlyEndsTheRunAtItsFirstRecord) {
    test_support::Setup setup = one_measurement("me.csv", "cin.csv");
    setup.found_kinds = {FileKind::Regular, FileKind::ReadOnly};
    const Outcome run = run_in_memory(setup, test_support::whole_run);
    EXPECT_EQ(run.status, 47U);
    EXPECT_EQ(run.error_output,
              "velkoran: severe (47): write to READONLY file, unit 2, file /scratch/me.csv\n");
    EXPECT_EQ(run.files.at("me.csv"), test_support::FOUND_FILE_BYTES);
    EXPECT_EQ(run.files.at("cin.csv"), "") << "the c/in record follows the m/e one";
}

// Network file systems and quotas may report a write that failed only at the
// close: at the switch of unit 2 from the configuration to its table, or at
// the end of the run. A run that is already failing keeps its own report.
TEST(TextUnitInMemory, RefusedCloseIsAFailedWriteButReplacesNoReport) {
    const test_support::Setup normal = one_measurement("me.csv", "cin.csv");
    test_support::Setup failing = normal;
    failing.found_kinds = {FileKind::Regular, FileKind::ReadOnly};
    const std::string quota = "velkoran: Disk quota exceeded\n";
    const std::string report = "velkoran: severe (38): error during write, unit ";
    struct Case {
        const char* what;
        test_support::Setup setup;
        std::size_t close;  // the one refused, from 1
        std::uint32_t status;
        std::string errors;
        bool at_the_end;  // every file written before the close
    };
    const Case cases[] = {
        {"the configuration's", normal, 1, 38, quota + report + "2, file /scratch/Velkoran.cfg\n", false},
        {"the m/e table's at the end", normal, 3, 38, quota + report + "2, file /scratch/me.csv\n", true},
        {"one at the end of a failing run", failing, 2, 47,
         "velkoran: severe (47): write to READONLY file, unit 2, file /scratch/me.csv\n", true},
    };
    for (const Case& c : cases) {
        const Outcome whole = run_in_memory(c.setup, test_support::whole_run);
        test_support::Setup refusing = c.setup;
        refusing.fault = {.kind = test_support::Fault::Close, .at = c.close, .code = EDQUOT};
        const Outcome run = run_in_memory(refusing, test_support::whole_run);
        EXPECT_TRUE(run.fault_struck) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.error_output, c.errors) << c.what;
        if (c.at_the_end) {
            EXPECT_EQ(run.files, whole.files) << c.what;
        }
    }
}

// Standard streams that a parent made non-blocking say "try again" now and
// then: the console, its input, and the report on standard error all wait
// for them and lose nothing, at any rhythm.
TEST(TextUnitInMemory, StreamsThatAreNotReadyAreWaitedFor) {
    test_support::Setup failing = one_measurement("me.csv", "cin.csv");
    failing.found_kinds = {FileKind::Regular, FileKind::ReadOnly};
    for (const test_support::Setup& ready : {one_measurement("me.csv", "cin.csv"), failing}) {
        const Outcome expected = run_in_memory(ready, test_support::whole_run);
        for (const std::size_t every : {1U, 2U, 3U, 7U}) {
            test_support::Setup slow = ready;
            slow.not_ready_every = every;
            EXPECT_EQ(run_in_memory(slow, test_support::whole_run), expected) << every;
        }
    }
}

// Each file is claimed by its first write, and one that another run has
// claimed keeps every byte it held: the run ends before writing it.
TEST(TextUnitInMemory, FileClaimedByAnotherRunIsLeftAsItWas) {
    test_support::Setup setup = one_measurement("me.csv", "cin.csv");
    setup.files["me.csv"] = "another run's table\r\n";
    const Outcome whole = run_in_memory(setup, test_support::whole_run);
    EXPECT_FALSE(whole.written_unclaimed);
    struct Case {
        std::size_t claim;  // the one refused, from 1
        std::string file;
        int unit;
    };
    const Case cases[] = {{1, "prtotocol.dat", 4}, {2, "me.csv", 2}, {3, "cin.csv", 3}};
    for (const Case& c : cases) {
        test_support::Setup claimed = setup;
        claimed.fault = {.kind = test_support::Fault::Claim, .at = c.claim};
        const Outcome run = run_in_memory(claimed, test_support::whole_run);
        EXPECT_EQ(run.status, 38U) << c.file;
        EXPECT_EQ(run.error_output,
                  "velkoran: the file is being written by another run\n"
                  "velkoran: severe (38): error during write, unit " +
                      std::to_string(c.unit) + ", file /scratch/" + c.file + "\n");
        EXPECT_EQ(run.files.at(c.file), setup.files.contains(c.file) ? setup.files.at(c.file) : "") << c.file;
        EXPECT_FALSE(run.written_unclaimed) << c.file;
    }
}

TEST(TextUnitInMemory, DeviceNamedForBothTablesTakesBoth) {
    test_support::Setup shared = one_measurement("tables", "tables");
    shared.found_kinds = {FileKind::Regular, FileKind::Device};
    const Outcome run = run_in_memory(shared, test_support::whole_run);
    EXPECT_EQ(run.status, 0U) << run.error_output;
    EXPECT_TRUE(run.devices.at("tables").starts_with(
        "number , wavelengthnumber , wavelength , m1 , e1 , c1 , in1\r\n\r\n"))
        << run.devices.at("tables");

    // A regular file named alike may not be connected twice.
    shared.found_kinds.clear();
    EXPECT_EQ(run_in_memory(shared, test_support::whole_run).error_output,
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
        const Outcome run = run_in_memory(setup, test_support::whole_run);
        EXPECT_EQ(run.status, c.fails ? 24U : 0U) << c.what;
        const bool holds = c.closes && c.fails;
        EXPECT_EQ(run.error_output.ends_with(PROMPT), holds) << c.what << ": " << run.error_output;
        EXPECT_EQ(run.console_input_left,
                  holds || !c.fails ? "left for the next reader\n" : setup.console_input)
            << c.what;
    }
}

// A disk is no device to share: the measurement file on it, and a table
// through another node of the same disk, would overwrite the measurements.
TEST(TextUnitInMemory, DiskIsOneUnitsWhateverNodeNamesIt) {
    test_support::Setup setup;
    setup.files = {{"Velkoran.cfg", test_support::configuration("disk", "me.csv", "other-node", 1, 1)},
                   {"disk", test_support::measurement_block(1)}};
    setup.kinds["disk"] = FileKind::BlockDevice;
    setup.links["other-node"] = {"disk"};
    setup.console_input = "\n";
    const Outcome run = run_in_memory(setup, test_support::whole_run);
    EXPECT_EQ(run.status, 30U);
    EXPECT_EQ(run.error_output,
              "velkoran: the file is already connected to unit 1\n"
              "velkoran: severe (30): open failure, unit 3, file /scratch/other-node\n");
    EXPECT_EQ(run.files.at("disk"), test_support::measurement_block(1));
}

}  // namespace
}  // namespace velkoran
