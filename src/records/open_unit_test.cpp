// The open of a unit where the operating system has its own say: the file
// that standard output writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "records/text_unit.h"
#include "testing/private_mounts.h"
#include "testing/scratch_directory.h"

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

class OpenUnitTest : public test_support::ScratchDirectory {
protected:
    // The report line for a failure on a file of the scratch directory, as
    // an anchored pattern.
    [[nodiscard]] std::string report(int number, const std::string& message, int unit,
                                     const std::string& name) const {
        return "velkoran: severe \\(" + std::to_string(number) + "\\): " + message + ", unit " +
               std::to_string(unit) + ", file " + absolute(name) + "\n$";
    }
};

TEST_F(OpenUnitTest, FileOfStandardOutputIsHeldByTheConsole) {
    write_file("me.csv", "old\n");
    EXPECT_EXIT(
        {
            ::dup2(::open("me.csv", O_WRONLY | O_APPEND), STDOUT_FILENO);
            open_unit(2, "./me.csv");
        },
        ExitedWithCode(30),
        "^velkoran: the file is already connected to unit -1\n" + report(30, "open failure", 2, "./me.csv"));
    EXPECT_EQ(read_file("me.csv"), "old\n");

    // Devices stay free to share, and so do pipes.
    EXPECT_EXIT(
        {
            ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
            open_unit(2, "/dev/null");
            write_formatted<R"(("row"))">(2);
            int ends[2];
            ::pipe(ends);
            ::dup2(ends[1], STDOUT_FILENO);
            open_unit(3, "/dev/fd/" + std::to_string(ends[0]));
            ::_exit(0);
        },
        ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace velkoran
