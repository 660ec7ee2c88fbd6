// Calls over several folders, each started as a shell would start it:
// every folder's files as a run started there writes them, the console
// output whole and in order, failures named, the argument that is no
// FOLDER refused before anything runs, and an interrupt mid-call.
#include "run/folder_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/measurement_files.h"
#include "support/scratch_directory.h"

namespace velkoran {
namespace {

constexpr std::string_view PROMPT_END = " \r\nPress RETURN to terminate the program !";
const char* const OUTPUTS[] = {"me.csv", "cin.csv", "prtotocol.dat"};

struct Ended {
    int status = -1;  // -1 when a signal ended the call
    int signal = 0;
    std::string console;
    std::string errors;
};

class FolderRunsTest : public test_support::ScratchDirectory {
protected:
    // A folder with a run of `measurements` blocks of 8 wavelengths, and a
    // measurement file that holds `blocks` of them.
    static void write_folder(const std::string& folder, int measurements, int blocks) {
        std::filesystem::create_directories(folder);
        write_file(folder + "/Velkoran.cfg",
                   test_support::configuration("meas.txt", "me.csv", "cin.csv", 8, measurements));
        write_file(folder + "/meas.txt", test_support::measurement_file(8, blocks));
    }

    // The program started in `directory` (the scratch folder when empty)
    // with the arguments, RETURN typed, in a process group of its own;
    // `while_running` is given the group while the call runs.
    Ended call(const std::vector<std::string>& arguments, const std::string& directory = "",
               const std::function<void(pid_t)>& while_running = {}) {
        write_file(absolute("return.txt"), "\n");
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            const int input = ::open(absolute("return.txt").c_str(), O_RDONLY);
            const int output = ::open(absolute("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errors = ::open(absolute("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (input < 0 || output < 0 || errors < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
                ::dup2(errors, 2) < 0 || (!directory.empty() && ::chdir(directory.c_str()) != 0)) {
                ::_exit(125);
            }
            std::vector<const char*> argv{VELKORAN_PROGRAM};
            for (const std::string& argument : arguments) {
                argv.push_back(argument.c_str());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], const_cast<char* const*>(argv.data()));
            ::_exit(126);
        }
        ::setpgid(child, child);
        if (while_running) {
            while_running(child);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        Ended ended;
        if (WIFEXITED(status)) {
            ended.status = WEXITSTATUS(status);
        } else {
            ended.signal = WTERMSIG(status);
        }
        ended.console = read_file(absolute("console.txt"));
        ended.errors = read_file(absolute("errors.txt"));
        return ended;
    }

    // The outputs of a run started in the folder, as `cd folder && velkoran
    // --no-wait` makes them, and then removed; the console last.
    std::vector<std::string> alone_in(const std::string& folder) {
        const Ended ended = call({"--no-wait"}, absolute(folder));
        std::vector<std::string> outputs;
        for (const char* output : OUTPUTS) {
            outputs.push_back(read_file(folder + "/" + output));
            std::filesystem::remove(folder + "/" + output);
        }
        outputs.push_back(ended.console);
        return outputs;
    }

    static void expect_outputs(const std::string& folder, const std::vector<std::string>& alone) {
        for (std::size_t i = 0; i < std::size(OUTPUTS); ++i) {
            EXPECT_TRUE(read_file(folder + "/" + OUTPUTS[i]) == alone[i])
                << folder << "/" << OUTPUTS[i] << " is not what a run started there writes";
        }
    }

    static std::string named(const std::string& folder, bool first) {
        return (first ? "" : "\n") + std::string("==> ") + folder + " <==\n";
    }
};

std::string describe(const Ended& ended) {
    return "status " + std::to_string(ended.status) + ", signal " + std::to_string(ended.signal) +
           ", errors: " + ended.errors;
}

// One FOLDER, as a folder or as its Velkoran.cfg, by a relative or an
// absolute path: everything, the console and its prompt included, is what
// a run started in the folder gives.
TEST_F(FolderRunsTest, OneFolderIsARunStartedThere) {
    write_folder("day 3", 12, 12);
    const std::vector<std::string> alone = alone_in("day 3");
    for (const std::string& argument :
         {std::string("day 3"), std::string("day 3/Velkoran.cfg"), absolute("day 3") + "/"}) {
        const Ended ended = call({argument});
        EXPECT_EQ(ended.status, 0) << argument << ": " << describe(ended);
        EXPECT_EQ(ended.errors, "") << argument;
        EXPECT_TRUE(ended.console == alone.back() + std::string(PROMPT_END)) << argument;
        expect_outputs("day 3", alone);
    }
    // Its reports are the run's, and it ends as the run does.
    write_file("day 3/Velkoran.cfg", test_support::configuration("meas.txt", "me.csv", "cin.csv", 8, 13));
    const Ended failed = call({"day 3"});
    EXPECT_EQ(failed.status, 24) << describe(failed);
    EXPECT_EQ(failed.errors, "velkoran: severe (24): end-of-file during read, unit 1, file " +
                                 absolute("day 3/meas.txt") +
                                 "\nvelkoran: line 205 is past the end of the file\n");
}

// Several folders one after another, the first failing: the second runs
// whole; the console names each; standard error has the first's report,
// its folder and, at the end, the folders that failed; the call ends as
// the first failed run did, without the prompt.
TEST_F(FolderRunsTest, FailureInOneFolderLeavesTheNextWholeAndEndsTheCallWithItsStatus) {
    write_folder("short", 3, 2);
    write_folder("whole", 2, 2);
    write_folder("range", 501, 1);
    const std::vector<std::string> alone = alone_in("whole");
    const Ended short_alone = call({"--no-wait"}, absolute("short"));

    const Ended ended = call({"short", "whole", "range"});
    EXPECT_EQ(ended.status, 24) << describe(ended);
    EXPECT_EQ(ended.console, named("short", true) + short_alone.console + named("whole", false) +
                                 alone.back() + named("range", false) +
                                 " Number of measurements is out of range [1-500] !\r\n");
    EXPECT_EQ(ended.errors, short_alone.errors +
                                "velkoran: \"short\": its run ended with 24\n"
                                "velkoran: line 5, columns 3-5: \"501\"\n"
                                "velkoran: \"range\": its run ended with 1\n"
                                "velkoran: 2 of 3 folders failed: \"short\" (24), \"range\" (1)\n");
    expect_outputs("whole", alone);
}

// The prompt once, at the end of the call; none with --no-wait. A folder
// named again, by any path to it, runs once.
TEST_F(FolderRunsTest, PromptComesOnceAndAFolderNamedTwiceRunsOnce) {
    write_folder("a", 2, 2);
    write_folder("b", 2, 2);
    const std::string console = alone_in("a").back();
    struct Case {
        std::vector<std::string> arguments;
        std::string console;
    };
    const Case cases[] = {
        {{"a", "b", "a/", "./b/Velkoran.cfg", absolute("a")},
         named("a", true) + console + named("b", false) + console + std::string(PROMPT_END)},
        {{"--no-wait", "a", "b"}, named("a", true) + console + named("b", false) + console},
        {{"a", "a/Velkoran.cfg", "--no-wait"}, console},
    };
    for (const Case& c : cases) {
        const Ended ended = call(c.arguments);
        EXPECT_EQ(ended.status, 0) << describe(ended);
        EXPECT_EQ(ended.console, c.console) << c.arguments.size() << " arguments";
    }
}

// An argument that is no FOLDER ends the call before anything runs: no
// file of any folder is opened, created or written.
TEST_F(FolderRunsTest, ArgumentThatIsNoFolderEndsTheCallBeforeAnythingRuns) {
    write_folder("a", 2, 2);
    std::filesystem::create_directory("empty");
    struct Case {
        std::string argument;
        std::string refusal;
    };
    const std::string what = "a FOLDER is a folder that holds a Velkoran.cfg, or the path of a Velkoran.cfg";
    const std::string init = "velkoran --init FILE writes one for the measurement file FILE";
    const Case cases[] = {
        {"missing", "no folder or file \"missing\": " + what},
        {"empty", "the folder \"empty\" holds no Velkoran.cfg, which a FOLDER needs (" + init + ")"},
        {"a/meas.txt", "\"a/meas.txt\" is a file but no Velkoran.cfg: " + what + " (" + init + ")"},
        {"a/velkoran.cfg", "no folder or file \"a/velkoran.cfg\": " + what},
    };
    for (const Case& c : cases) {
        const Ended ended = call({"a", c.argument});
        EXPECT_EQ(ended.status, 2) << c.argument;
        EXPECT_EQ(ended.errors, "velkoran: " + c.refusal + "\n");
        EXPECT_EQ(ended.console, "");
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("a")) {
            files.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(files.size(), 2U) << c.argument << ": a run began";
        EXPECT_TRUE(std::filesystem::is_empty("empty")) << c.argument;
    }
}

// The check of several folders names each file by its path from the
// working directory, so that an editor opens it, and sums all up once.
TEST_F(FolderRunsTest, CheckOverFoldersNamesFilesFromTheWorkingDirectory) {
    write_folder("a", 2, 2);
    write_folder("day 3", 3, 2);
    const Ended ended = call({"--check", "--no-wait", "a", "day 3/"});
    EXPECT_EQ(ended.status, 1) << describe(ended);
    EXPECT_TRUE(
        ended.console.starts_with("day 3/Velkoran.cfg:5:3: error: day 3/meas.txt holds 2 blocks, not 3"))
        << ended.console;
    EXPECT_TRUE(
        ended.console.ends_with("velkoran --check: 1 error and 0 warnings in a/Velkoran.cfg, a/meas.txt, "
                                "day 3/Velkoran.cfg and day 3/meas.txt\n"))
        << ended.console;
    EXPECT_EQ(call({"--check", "a", "a"}).console,
              "velkoran --check: 0 errors and 0 warnings in a/Velkoran.cfg and a/meas.txt\n");
    EXPECT_FALSE(std::filesystem::exists("a/prtotocol.dat")) << "the check wrote";
}

// Several at a time: each folder's files as when alone, and the console
// output of each whole and in the order given, though the large first
// folder ends last.
TEST_F(FolderRunsTest, JobsRunSideBySideAndShowEachConsoleWholeInOrder) {
    write_folder("large", 500, 500);
    const std::vector<std::string> large = alone_in("large");
    std::vector<std::string> arguments{"--no-wait", "--jobs", "3", "large"};
    std::string console = named("large", true) + large.back();
    std::vector<std::string> small;
    for (int i = 1; i <= 6; ++i) {
        const std::string folder = "small" + std::to_string(i);
        write_folder(folder, i, i);
        small = alone_in(folder);
        arguments.push_back(folder);
        console += named(folder, false) + small.back();
    }
    const Ended ended = call(arguments);
    EXPECT_EQ(ended.status, 0) << describe(ended);
    EXPECT_TRUE(ended.console == console) << "console output interleaved or out of order";
    expect_outputs("large", large);
    expect_outputs("small6", small);
}

// Two runs side by side whose configurations put their files in one
// folder: the one that finds the protocol claimed by the other ends with
// 38, as two runs started by hand do, and the other is whole.
TEST_F(FolderRunsTest, SharedOutputBetweenJobsIsTheRunsFailure38) {
    std::filesystem::create_directory("shared");
    for (const char* run : {"a", "b"}) {
        const std::string folder(run);
        std::filesystem::create_directory(folder);
        write_file(folder + "/Velkoran.cfg", "../shared/\n" + folder + "-meas.txt\n" + folder + "-me.csv\n" +
                                                 folder + "-cin.csv\n 8  2 1\n");
    }
    ASSERT_EQ(::mkfifo("shared/a-meas.txt", 0644), 0);
    ASSERT_EQ(::mkfifo("shared/b-meas.txt", 0644), 0);
    // Both measurement files are pipes that the test feeds in turn, so that
    // the order holds on any machine: the first run writes its first
    // protocol line; then the second run gets its file and ends; then the
    // first gets its second block.
    const auto feed_in_turn = [&](pid_t) {
        const auto wait_for = [](const auto& done) {
            for (int wait = 0; wait < 400 && !done(); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        };
        const std::string block = test_support::measurement_block(8);
        const int first = ::open("shared/a-meas.txt", O_WRONLY);
        ASSERT_EQ(::write(first, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        wait_for([] {
            return std::filesystem::exists("shared/prtotocol.dat") &&
                   std::filesystem::file_size("shared/prtotocol.dat") > 0;
        });
        const int second = ::open("shared/b-meas.txt", O_WRONLY);
        const std::string file = test_support::measurement_file(8, 2);
        ASSERT_EQ(::write(second, file.data(), file.size()), static_cast<ssize_t>(file.size()));
        // The second run has ended when its end of the pipe is gone.
        wait_for([second] {
            pollfd end{.fd = second, .events = POLLOUT, .revents = 0};
            return ::poll(&end, 1, 0) == 1 && (end.revents & POLLERR) != 0;
        });
        ::close(second);
        ASSERT_EQ(::write(first, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ::close(first);
    };
    const Ended ended = call({"--no-wait", "-j", "2", "a", "b"}, "", feed_in_turn);
    EXPECT_EQ(ended.status, 38) << describe(ended);
    EXPECT_EQ(ended.errors,
              "velkoran: the file is being written by another run\n"
              "velkoran: severe (38): error during write, unit 4, file " +
                  absolute("b/../shared/prtotocol.dat") +
                  "\nvelkoran: \"b\": its run ended with 38\n"
                  "velkoran: 1 of 2 folders failed: \"b\" (38)\n");
    EXPECT_EQ(read_file("shared/prtotocol.dat").size(), 2U * (203 + 2)) << "not the first run's two lines";
    EXPECT_EQ(read_file("shared/b-me.csv"), "") << "the second run wrote on";
}

// Ctrl-C mid-call ends it at once: the folder after the one interrupted
// never runs, and nothing says the call ended. A folder that is gone at
// its turn is that folder's failure, and the call goes on.
TEST_F(FolderRunsTest, InterruptAndAVanishedFolderMidCall) {
    write_folder("first", 2, 2);
    write_folder("second", 2, 2);
    write_folder("third", 2, 2);
    const std::string measurements = read_file("first/meas.txt");
    std::filesystem::remove("first/meas.txt");
    ASSERT_EQ(::mkfifo("first/meas.txt", 0644), 0);
    // The first run waits for its measurements on the pipe.
    const auto feed = [&](pid_t) {
        const int pipe = ::open("first/meas.txt", O_WRONLY);
        std::filesystem::remove_all("second");
        ASSERT_EQ(::write(pipe, measurements.data(), measurements.size()),
                  static_cast<ssize_t>(measurements.size()));
        ::close(pipe);
    };
    const Ended vanished = call({"--no-wait", "first", "second", "third"}, "", feed);
    EXPECT_EQ(vanished.status, 30) << describe(vanished);
    EXPECT_EQ(vanished.errors,
              "velkoran: \"second\": its run cannot start there: No such file or directory\n"
              "velkoran: 1 of 3 folders failed: \"second\" (30)\n");
    EXPECT_TRUE(std::filesystem::exists("third/prtotocol.dat"));

    std::filesystem::remove("third/prtotocol.dat");
    const auto interrupt = [&](pid_t group) {
        const int pipe = ::open("first/meas.txt", O_WRONLY);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(-group, SIGINT);  // as a terminal's Ctrl-C: to the whole group
        ::close(pipe);
    };
    const Ended interrupted = call({"--no-wait", "first", "third"}, "", interrupt);
    EXPECT_EQ(interrupted.signal, SIGINT) << describe(interrupted);
    EXPECT_EQ(interrupted.errors, "");
    EXPECT_EQ(interrupted.console, named("first", true));
    EXPECT_FALSE(std::filesystem::exists("third/prtotocol.dat")) << "the next folder ran";
}

}  // namespace
}  // namespace velkoran
