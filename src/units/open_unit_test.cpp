// The open of a unit where the operating system has its own say: read-only
// file systems, running programs, and the file that standard output writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/private_mounts.h"
#include "support/scratch_directory.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

using OpenUnitTest = test_support::ScratchDirectory;

TEST_F(OpenUnitTest, ReadOnlyFileSystem) {
    std::filesystem::create_directory("mounted");
    if (!test_support::private_mounts_allowed("mounted")) {
        GTEST_SKIP() << "no mounts of its own for a child process (needs root and mount namespaces): "
                        "no read-only file system to open files on";
    }
    // In the child: a file system that holds one file and then becomes
    // read-only.
    const auto mount_read_only = [] {
        if (!test_support::enter_private_mounts() || ::mount("tmpfs", "mounted", "tmpfs", 0, nullptr) != 0) {
            ::_exit(99);
        }
        write_file("mounted/old.csv", "old\n");
        if (::mount(nullptr, "mounted", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ::_exit(99);
        }
    };

    // A missing file that the file system refuses to create is refused
    // access, not missing; a missing folder stays missing.
    EXPECT_EXIT(as_run([&] {
                    mount_read_only();
                    open_unit(units(), 3, "mounted/new.csv", Platform::Direction::Writing);
                }),
                ExitedWithCode(9), "^" + report(9, "permission to access file denied", 3, "mounted/new.csv"));
    EXPECT_EXIT(as_run([&] {
                    mount_read_only();
                    open_unit(units(), 3, "mounted/folder/new.csv", Platform::Direction::Writing);
                }),
                ExitedWithCode(29), "^" + report(29, "file not found", 3, "mounted/folder/new.csv"));
    // An existing file opens for reading only, and refuses the first write.
    EXPECT_EXIT(as_run([&] {
                    mount_read_only();
                    open_unit(units(), 3, "mounted/old.csv", Platform::Direction::Writing);
                    write_formatted<R"(("row"))">(units(), 3);
                }),
                ExitedWithCode(47), "^" + report(47, "write to READONLY file", 3, "mounted/old.csv"));
}

TEST_F(OpenUnitTest, RunningProgramOpensForReadingOnly) {
    // This test's own program: the system refuses to let a running program
    // be written ("Text file busy"), and so the open is tried for reading.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    const auto size = std::filesystem::file_size(program);
    EXPECT_EXIT(as_run([&] {
                    open_unit(units(), 1, program, Platform::Direction::Reading);
                    write_formatted<R"(("row"))">(units(), 1);
                }),
                ExitedWithCode(47), "^velkoran: severe \\(47\\): write to READONLY file, unit 1, file ");
    EXPECT_EQ(std::filesystem::file_size(program), size);
}

TEST_F(OpenUnitTest, FileOfStandardOutputIsHeldByTheConsole) {
    write_file("me.csv", "old\n");
    EXPECT_EXIT(
        as_run([&] {
            ::dup2(::open("me.csv", O_WRONLY | O_APPEND), STDOUT_FILENO);
            open_unit(units(), 2, "./me.csv", Platform::Direction::Writing);
        }),
        ExitedWithCode(30),
        "^velkoran: the file is already connected to unit -1\n" + report(30, "open failure", 2, "./me.csv"));
    EXPECT_EQ(read_file("me.csv"), "old\n");

    // Devices stay free to share, and so do pipes.
    EXPECT_EXIT(as_run([&] {
                    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
                    open_unit(units(), 2, "/dev/null", Platform::Direction::Writing);
                    write_formatted<R"(("row"))">(units(), 2);
                    int ends[2];
                    ::pipe(ends);
                    ::dup2(ends[1], STDOUT_FILENO);
                    open_unit(units(), 3, "/dev/fd/" + std::to_string(ends[0]), Platform::Direction::Writing);
                    ::_exit(0);
                }),
                ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace velkoran
