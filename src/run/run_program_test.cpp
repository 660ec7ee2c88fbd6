// The whole program against what it may be started with: closed standard
// streams, standard output on a file of the run, a name changed under it
// while it runs, and limits on file size and memory. Each run is a process
// of its own, started as a shell would start it.
#include "run/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/close_refusing_file_system.h"
#include "support/measurement_files.h"
#include "support/private_mounts.h"
#include "support/scratch_directory.h"

namespace velkoran {
namespace {

constexpr int EXEC_FAILED = 126;
constexpr int SETUP_FAILED = 125;
constexpr const char* SETPRIV = "/usr/bin/setpriv";

// How one run is started. A standard stream names a file of the working
// directory (or a device), opened as the shell's <, > (or >>) and 2> would
// open it; nullptr leaves it closed.
struct Launch {
    const char* input = "return.txt";
    const char* output = "console.txt";
    const char* error = "errors.txt";
    bool append_output = false;
    int limited_resource = -1;  // RLIMIT_..., limited to `limit` for the run
    rlim_t limit = 0;
    bool without_devices = false;          // /dev is an empty file system for the run
    std::vector<const char*> arguments{};  // after the program's name
    // The run's working directory (absolute), when not the test's; removed
    // once the run is in it, if asked, with PWD naming it as a shell would.
    const char* directory = nullptr;
    bool directory_removed = false;
    bool as_nobody = false;  // started through setpriv, as user nobody
    // A folder (empty) where the run finds an empty me.csv on a file system
    // that refuses every close (close_refusing_file_system.h).
    const char* close_refusing = nullptr;
    // Standard input or output a pipe to the test, in place of the file,
    // made non-blocking for the run as some parents hand it on. The test
    // types RETURN (or what `typed` says), and reads all the output, only
    // when it finishes the run.
    bool input_piped = false;
    bool output_piped = false;
    std::string typed = "\n";
    // Seconds after which SIGALRM ends the run, if not 0: a run that waits
    // for ever must not hold the test.
    unsigned seconds_allowed = 0;
};

// A run started, and the test's ends of its pipes.
struct Started {
    pid_t child = -1;
    int input = -1;
    int output = -1;
};

struct Ended {
    int status = -1;  // -1 when a signal ended the run
    int signal = 0;
    std::string errors;   // standard error, when it went to errors.txt
    std::string console;  // standard output, when piped
};

std::string describe(const Ended& ended) {
    return "status " + std::to_string(ended.status) + ", signal " + std::to_string(ended.signal) +
           ", errors: " + ended.errors;
}

// In the child: the run's end of a pipe, non-blocking, as the stream.
void set_piped_stream(int stream, const int (&ends)[2]) {
    const int own = ends[stream == STDIN_FILENO ? 0 : 1];
    if (::dup2(own, stream) < 0 || ::fcntl(stream, F_SETFL, O_NONBLOCK) != 0) {
        ::_exit(SETUP_FAILED);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

// RETURN, or other text, for a run that may have ended already, when a
// pipe without a reader is an error to ignore, not a signal that ends the
// test.
void type_return(int input, const std::string& typed) {
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    (void)::write(input, typed.data(), typed.size());
    std::signal(SIGPIPE, previous);
    ::close(input);
}

void set_stream(int stream, const char* name, int flags) {
    ::close(stream);
    if (name == nullptr) {
        return;
    }
    const int fd = ::open(name, flags, 0644);
    if (fd < 0) {
        ::_exit(SETUP_FAILED);
    }
    if (fd != stream) {
        ::dup2(fd, stream);
        ::close(fd);
    }
}

class RunProgramTest : public test_support::ScratchDirectory {
protected:
    // The configuration for `measurements` blocks of `wavelengths`, a
    // measurement file that holds `blocks` of them, and RETURN typed.
    static void write_run(int wavelengths, int measurements, int blocks) {
        write_file("Velkoran.cfg",
                   test_support::configuration("meas.txt", "me.csv", "cin.csv", wavelengths, measurements));
        write_file("meas.txt", test_support::measurement_file(wavelengths, blocks));
        write_file("return.txt", "\n");
    }

    static Ended run(const Launch& launch) { return finish(launch, start(launch)); }

    static Started start(const Launch& launch) {
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        if ((launch.input_piped && ::pipe(input) != 0) || (launch.output_piped && ::pipe(output) != 0)) {
            ADD_FAILURE() << "no pipe";
        }
        const pid_t child = ::fork();
        if (child == 0) {
            if (launch.without_devices && !(test_support::enter_private_mounts() &&
                                            ::mount("tmpfs", "/dev", "tmpfs", 0, nullptr) == 0)) {
                ::_exit(SETUP_FAILED);
            }
            if (launch.close_refusing != nullptr &&
                !(test_support::enter_private_mounts() &&
                  test_support::mount_close_refusing(launch.close_refusing, "me.csv"))) {
                ::_exit(SETUP_FAILED);
            }
            if (launch.input_piped) {
                set_piped_stream(STDIN_FILENO, input);
            } else {
                set_stream(STDIN_FILENO, launch.input, O_RDONLY);
            }
            if (launch.output_piped) {
                set_piped_stream(STDOUT_FILENO, output);
            } else {
                set_stream(STDOUT_FILENO, launch.output,
                           O_WRONLY | O_CREAT | (launch.append_output ? O_APPEND : O_TRUNC));
            }
            set_stream(STDERR_FILENO, launch.error, O_WRONLY | O_CREAT | O_TRUNC);
            if (launch.limited_resource >= 0) {
                const rlimit limit{.rlim_cur = launch.limit, .rlim_max = launch.limit};
                if (::setrlimit(launch.limited_resource, &limit) != 0) {
                    ::_exit(SETUP_FAILED);
                }
            }
            if (launch.directory != nullptr &&
                (::chdir(launch.directory) != 0 || ::setenv("PWD", launch.directory, 1) != 0 ||
                 (launch.directory_removed && ::rmdir(launch.directory) != 0))) {
                ::_exit(SETUP_FAILED);
            }
            ::alarm(launch.seconds_allowed);
            std::vector<const char*> argv;
            if (launch.as_nobody) {
                argv = {SETPRIV, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            }
            argv.push_back(VELKORAN_PROGRAM);
            argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
            argv.push_back(nullptr);
            ::execv(argv[0], const_cast<char* const*>(argv.data()));
            ::_exit(EXEC_FAILED);
        }
        // The test keeps only its own ends.
        for (const int end : {input[0], output[1]}) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return {.child = child, .input = input[1], .output = output[0]};
    }

    // Late, as a slow reader or typist would: RETURN typed, the output read.
    static Ended finish(const Launch& launch, const Started& started) {
        Ended ended;
        if (launch.input_piped || launch.output_piped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (started.input >= 0) {
            type_return(started.input, launch.typed);
        }
        if (started.output >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(started.output, buffer, sizeof buffer)) > 0;) {
                ended.console.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(started.output);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(started.child, &status, 0), started.child);
        if (WIFEXITED(status)) {
            ended.status = WEXITSTATUS(status);
        } else {
            ended.signal = WTERMSIG(status);
        }
        if (launch.error != nullptr) {
            ended.errors = read_file(launch.error);
        }
        return ended;
    }
};

// A stream closed when the program starts refuses as it did, and no file of
// the run takes its number.
TEST_F(RunProgramTest, ClosedStandardStreamsStayClosedToTheRunsFiles) {
    constexpr const char* BAD_CONSOLE_WRITE =
        "velkoran: Bad file descriptor\nvelkoran: severe (38): error during write, unit -1, file CONOUT$\n";
    struct Case {
        const char* what;
        Launch launch;
        int measurements;  // in the configuration
        int blocks;        // in the file
        int status;
        const char* errors;
    };
    const Case cases[] = {
        {"input and output closed", {.input = nullptr, .output = nullptr}, 500, 500, 38, BAD_CONSOLE_WRITE},
        {"output closed, count out of range", {.output = nullptr}, 501, 1, 38, BAD_CONSOLE_WRITE},
        {"output and errors closed, file short", {.output = nullptr, .error = nullptr}, 3, 1, 38, nullptr},
        {"all three closed", {.input = nullptr, .output = nullptr, .error = nullptr}, 1, 1, 38, nullptr},
        {"input closed",
         {.input = nullptr},
         1,
         1,
         39,
         "velkoran: Bad file descriptor\nvelkoran: severe (39): error during read, unit -4, file CONIN$\n"},
    };
    for (const Case& c : cases) {
        write_run(8, c.measurements, c.blocks);
        const std::string configuration = read_file("Velkoran.cfg");
        const std::string measurements = read_file("meas.txt");
        // An old table: its contents stay until its first record.
        write_file("me.csv", "old table\r\n");
        const Ended ended = run(c.launch);
        EXPECT_EQ(ended.status, c.status) << c.what << ": " << describe(ended);
        if (c.errors != nullptr) {
            EXPECT_EQ(ended.errors, c.errors) << c.what;
        }
        EXPECT_EQ(read_file("Velkoran.cfg"), configuration) << c.what;
        EXPECT_TRUE(read_file("meas.txt") == measurements) << c.what << ": the measurement file changed";
        if (c.status == 38) {
            EXPECT_EQ(read_file("me.csv"), "old table\r\n") << c.what;
        }
    }
}

TEST_F(RunProgramTest, RunWithoutTheNullDeviceDoesNotStart) {
    std::filesystem::create_directory("mounted");
    if (!test_support::private_mounts_allowed(absolute("mounted"))) {
        GTEST_SKIP() << "no mounts of its own for a child process (needs root and mount namespaces): "
                        "the null device cannot be taken away";
    }
    write_run(8, 1, 1);
    const Ended ended = run({.output = nullptr, .without_devices = true});
    EXPECT_EQ(ended.status, 30) << describe(ended);
    EXPECT_EQ(ended.errors,
              "velkoran: No such file or directory\nvelkoran: severe (30): open failure, unit -1, file "
              "/dev/null\n");
    EXPECT_FALSE(std::filesystem::exists("me.csv")) << "a file of the run was opened";
}

TEST_F(RunProgramTest, FileOfStandardOutputIsNoFileOfTheRun) {
    struct Case {
        const char* what;
        Launch launch;
        int status;
        std::string errors;
    };
    const Case cases[] = {
        {"> me.csv",
         {.output = "me.csv"},
         30,
         "velkoran: the file is already connected to unit -1\nvelkoran: severe (30): open failure, unit 2, "
         "file " +
             absolute("me.csv") + "\n"},
        {">> meas.txt",
         {.output = "meas.txt", .append_output = true},
         30,
         "velkoran: the file is already connected to unit -1\nvelkoran: severe (30): open failure, unit 1, "
         "file " +
             absolute("meas.txt") + "\n"},
        {"> /dev/null", {.output = "/dev/null"}, 0, ""},
    };
    for (const Case& c : cases) {
        write_run(8, 2, 2);
        const std::string measurements = read_file("meas.txt");
        const Ended ended = run(c.launch);
        EXPECT_EQ(ended.status, c.status) << c.what << ": " << describe(ended);
        EXPECT_EQ(ended.errors, c.errors) << c.what;
        EXPECT_TRUE(read_file("meas.txt") == measurements) << c.what << ": the measurement file changed";
        if (c.status == 30) {
            EXPECT_TRUE(read_file(c.launch.output) == (c.launch.append_output ? measurements : ""))
                << c.what << ": the console took the file";
        }
    }
}

// A report names a file by its absolute name, wherever the run was started.
TEST_F(RunProgramTest, RelativeNameIsReportedAbsoluteFromAnyWorkingDirectory) {
    if (::getuid() != 0 || ::access(SETPRIV, X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv: a run in / must be one that cannot create files there";
    }
    write_file("return.txt", "\n");
    std::filesystem::create_directory("removed");
    const std::string removed = absolute("removed");
    struct Case {
        Launch launch;
        std::string errors;
    };
    const Case cases[] = {
        // The system names the root "/", not a folder to put a "/" after.
        {{.directory = "/", .as_nobody = true},
         "velkoran: severe (9): permission to access file denied, unit 2, file /Velkoran.cfg\n"},
        // The system cannot name a removed folder: the shell's name for it stands.
        {{.directory = removed.c_str(), .directory_removed = true},
         "velkoran: severe (29): file not found, unit 2, file " + removed + "/Velkoran.cfg\n"},
    };
    for (const Case& c : cases) {
        const Ended ended = run(c.launch);
        EXPECT_EQ(ended.errors, c.errors) << describe(ended);
    }
}

// A loop device over an image file, for as long as the object lives; its
// name is empty where the system has none to give (no root, no losetup, no
// loop devices).
class LoopDevice {
public:
    explicit LoopDevice(const std::string& image) {
        const std::string command = "losetup --find --show '" + image + "' 2>/dev/null";
        if (FILE* output = ::popen(command.c_str(), "r")) {
            char line[256] = {};
            if (std::fgets(line, sizeof line, output) != nullptr) {
                name_ = std::string(line).substr(0, std::strcspn(line, "\n"));
            }
            ::pclose(output);
        }
    }
    ~LoopDevice() {
        if (!name_.empty()) {
            (void)std::system(("losetup --detach " + name_).c_str());
        }
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A disk is no device to share: the measurement file on it, and a table on
// a node of its own for the same disk, would overwrite the measurements.
TEST_F(RunProgramTest, OneBlockDeviceIsOneUnitWhateverNodeNamesIt) {
    constexpr std::size_t IMAGE_SIZE = 64 * 1024;
    write_run(8, 2, 2);
    std::string image = read_file("meas.txt");
    image.resize(IMAGE_SIZE, '\n');
    write_file("disk.img", image);
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root, for a loop device and a node of its own";
    }
    const LoopDevice loop(absolute("disk.img"));
    struct stat disk {};
    if (loop.name().empty() || ::stat(loop.name().c_str(), &disk) != 0) {
        GTEST_SKIP() << "no loop device here (losetup and /dev/loop* are needed)";
    }
    ASSERT_EQ(::mknod("same-disk", S_IFBLK | 0600, disk.st_rdev), 0);
    write_file("Velkoran.cfg", test_support::configuration(loop.name(), "me.csv", "same-disk", 8, 2));

    const Ended ended = run({});
    EXPECT_EQ(ended.status, 30) << describe(ended);
    EXPECT_EQ(ended.errors,
              "velkoran: the file is already connected to unit 1\nvelkoran: severe (30): open "
              "failure, unit 3, file " +
                  absolute("same-disk") + "\n");
    EXPECT_TRUE(read_file(loop.name()) == image) << "the measurements on the disk were overwritten";
}

// Two runs whose configurations name the same files, the second started
// while the first waits at its prompt: the second reads the measurement
// file as well, finds the first file it would write claimed, and ends before
// it writes a byte of it; the first ends as if it had run alone.
TEST_F(RunProgramTest, SecondRunWritesNoFileOfARunStillGoing) {
    constexpr std::string_view PROMPT = "Press RETURN to terminate the program !";
    const char* outputs[] = {"me.csv", "cin.csv", "prtotocol.dat"};
    write_run(8, 20, 20);
    ASSERT_EQ(run({}).status, 0);
    std::vector<std::string> alone;
    for (const char* output : outputs) {
        alone.push_back(read_file(output));
        std::filesystem::remove(output);
    }

    const Launch waiting{.output = "first-console.txt", .error = "first-errors.txt", .input_piped = true};
    const Started first = start(waiting);
    for (int tries = 0; tries < 1000 && !read_file(waiting.output).ends_with(PROMPT); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Ended second = run({});
    const Ended first_ended = finish(waiting, first);

    EXPECT_EQ(second.status, 38) << describe(second);
    EXPECT_EQ(
        second.errors,
        "velkoran: the file is being written by another run\nvelkoran: severe (38): error during write, "
        "unit 4, file " +
            absolute("prtotocol.dat") + "\n");
    EXPECT_EQ(first_ended.status, 0) << describe(first_ended);
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_TRUE(read_file(outputs[i]) == alone[i]) << outputs[i] << " is not what the first run wrote";
    }
}

// Kills the process when the test ends, however it ends.
struct KilledAtEnd {
    pid_t process;
    ~KilledAtEnd() {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    }
};

TEST_F(RunProgramTest, NameChangedDuringTheRunNeverReachesAFileThatIsHeld) {
    constexpr int RUNS = 300;
    write_run(1, 1, 1);
    const std::string measurements = read_file("meas.txt");
    write_file("me.csv", "");
    // Another process keeps making the m/e table's name an empty file and
    // then a link to the measurement file, each in one step.
    const pid_t changer = ::fork();
    if (changer == 0) {
        for (;;) {
            ::symlink("meas.txt", "next");
            ::rename("next", "me.csv");
            ::close(::open("next", O_WRONLY | O_CREAT | O_TRUNC, 0644));
            ::rename("next", "me.csv");
        }
    }
    const KilledAtEnd stop{changer};
    int refused = 0;
    for (int i = 0; i < RUNS; ++i) {
        const Ended ended = run({.output = "/dev/null"});
        ASSERT_TRUE(ended.status == 0 || ended.status == 30) << "run " << i << ": " << describe(ended);
        ASSERT_TRUE(read_file("meas.txt") == measurements) << "run " << i << " changed the measurement file";
        refused += ended.status == 30 ? 1 : 0;
    }
    RecordProperty("refused", refused);
}

// Network file systems and quotas may report a failed write only when the
// file is closed: at the end of the run, with every record written.
TEST_F(RunProgramTest, CloseThatTheSystemRefusesIsAFailedWrite) {
    std::filesystem::create_directory("quota");
    if (!test_support::close_refusing_mount_allowed(absolute("quota"))) {
        GTEST_SKIP() << "no file system of the test's own (needs root, mount namespaces and /dev/fuse): "
                        "no close to refuse";
    }
    write_run(8, 2, 2);
    write_file("Velkoran.cfg", test_support::configuration("meas.txt", "quota/me.csv", "cin.csv", 8, 2));
    const Ended ended = run({.output = "console.txt", .close_refusing = "quota"});
    EXPECT_EQ(ended.status, 38) << describe(ended);
    EXPECT_EQ(ended.errors,
              "velkoran: Disk quota exceeded\nvelkoran: severe (38): error during write, unit 2, file " +
                  absolute("quota/me.csv") + "\n");
    EXPECT_TRUE(read_file("console.txt").ends_with("Press RETURN to terminate the program !"))
        << "the close is the run's last step";
}

// A stream that a parent made non-blocking says "try again" when it is
// momentarily full or empty (the output far beyond what a pipe holds, the
// RETURN not typed yet): the run waits for it, and nothing is lost.
TEST_F(RunProgramTest, NonBlockingStandardStreamsAreWaitedFor) {
    write_run(16, 500, 500);
    ASSERT_EQ(run({}).status, 0);
    const std::string console = read_file("console.txt");
    ASSERT_GT(console.size(), 4U * 65536U) << "more than a pipe holds";
    struct Case {
        const char* what;
        Launch launch;
    };
    const Case cases[] = {
        {"output read late", {.output_piped = true}},
        {"input typed late", {.input_piped = true}},
        {"both", {.input_piped = true, .output_piped = true}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("console.txt");
        const Ended ended = run(c.launch);
        EXPECT_EQ(ended.status, 0) << c.what << ": " << describe(ended);
        EXPECT_TRUE((c.launch.output_piped ? ended.console : read_file("console.txt")) == console)
            << c.what << ": the console output is not complete";
    }
}

TEST_F(RunProgramTest, WriteBeyondTheFileSizeLimitIsAFailedWrite) {
    constexpr rlim_t LIMIT = 64 * 1024;
    write_run(8, 500, 500);
    const std::string measurements = read_file("meas.txt");
    ASSERT_EQ(run({.output = "/dev/null"}).status, 0);
    const std::string protocol = read_file("prtotocol.dat");
    ASSERT_GT(protocol.size(), LIMIT);
    for (const char* output : {"me.csv", "cin.csv", "prtotocol.dat"}) {
        std::filesystem::remove(output);
    }

    const Ended ended = run({.output = "/dev/null", .limited_resource = RLIMIT_FSIZE, .limit = LIMIT});
    EXPECT_EQ(ended.status, 38) << describe(ended);
    EXPECT_EQ(ended.errors,
              "velkoran: File too large\nvelkoran: severe (38): error during write, unit 4, file " +
                  absolute("prtotocol.dat") + "\n");
    EXPECT_TRUE(read_file("prtotocol.dat") == protocol.substr(0, LIMIT))
        << "not what was written up to the limit";
    EXPECT_TRUE(read_file("meas.txt") == measurements) << "the measurement file changed";
}

TEST_F(RunProgramTest, MemoryThatCannotBeHadIsFailure41WhereverItIsAskedFor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than a limit that leaves a run short";
#endif
    constexpr rlim_t STEP_KIB = 4;
    write_run(8, 1, 1);
    const auto run_with = [&](rlim_t kib) {
        return run({.output = "/dev/null", .limited_resource = RLIMIT_AS, .limit = kib * 1024});
    };
    // The least memory, to a step, that a run ends normally with.
    rlim_t short_kib = 0;
    rlim_t enough_kib = 1024 * 1024;
    ASSERT_EQ(run_with(enough_kib).status, 0);
    while (enough_kib - short_kib > STEP_KIB) {
        const rlim_t middle = (short_kib + enough_kib) / 2;
        (run_with(middle).status == 0 ? enough_kib : short_kib) = middle;
    }
    // Every limit below that, down to where the program cannot even be
    // loaded, ends the run normally or with failure 41 and its report.
    int reported = 0;
    int unloaded = 0;
    for (rlim_t kib = enough_kib; kib > STEP_KIB && unloaded < 8; kib -= STEP_KIB) {
        const Ended ended = run_with(kib);
        const bool loaded =
            ended.status != EXEC_FAILED && !(ended.status == 127 && !ended.errors.starts_with("velkoran:"));
        unloaded = loaded ? 0 : unloaded + 1;
        if (!loaded) {
            continue;
        }
        ASSERT_TRUE(ended.status == 0 || ended.status == 41) << kib << " KiB: " << describe(ended);
        if (ended.status == 41) {
            EXPECT_EQ(ended.errors, "velkoran: severe (41): insufficient virtual memory\n") << kib << " KiB";
            ++reported;
        }
    }
    EXPECT_GT(reported, 0) << "no limit left the run short of memory";
    RecordProperty("limits_reported_41", reported);
}

// The files of a folder, by name.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A command line that asks for no run answers, and opens and creates
// nothing: not even Velkoran.cfg, which a run creates where it is missing.
TEST_F(RunProgramTest, CommandLineThatAsksForNoRunCreatesNothing) {
    struct Case {
        std::vector<const char*> arguments;
        int status;
        std::string console;  // its start
        std::string errors;
    };
    const std::string no_folder =
        ": a FOLDER is a folder that holds a Velkoran.cfg, or the path of a Velkoran.cfg\n";
    const Case cases[] = {
        {{"--help"}, 0, "Usage: velkoran [OPTION]... [FOLDER]...\n", ""},
        {{"-h"}, 0, "Usage: velkoran [OPTION]... [FOLDER]...\n", ""},
        {{"--version"}, 0, std::string("velkoran ") + VELKORAN_VERSION + "\n", ""},
        {{"-x"}, 2, "", "velkoran: unknown option \"-x\"; velkoran --help lists the options\n"},
        {{"--help=x"}, 2, "", "velkoran: --help takes no value: \"--help=x\"\n"},
        {{"somefile"}, 2, "", "velkoran: no folder or file \"somefile\"" + no_folder},
        {{"/?"}, 2, "", "velkoran: no folder or file \"/?\"" + no_folder},
        {{"\x1b[2J"}, 2, "", "velkoran: no folder or file \"\\x1b[2J\"" + no_folder},
    };
    write_file("return.txt", "\n");
    for (const Case& c : cases) {
        const Ended ended = run({.arguments = c.arguments});
        const std::string what = c.arguments[0];
        EXPECT_EQ(ended.status, c.status) << what << ": " << describe(ended);
        EXPECT_TRUE(read_file("console.txt").starts_with(c.console))
            << what << ": " << read_file("console.txt");
        EXPECT_EQ(ended.errors, c.errors) << what;
        EXPECT_EQ(files_in(path_), (std::vector<std::string>{"console.txt", "errors.txt", "return.txt"}))
            << what;
    }
    const std::string help = (run({.arguments = {"--help"}}), read_file("console.txt"));
    EXPECT_TRUE(help.ends_with("\n") && help.find("--no-wait") != std::string::npos &&
                help.find("--check") != std::string::npos && help.find("Velkoran.cfg") != std::string::npos)
        << help;
}

// --no-wait is the run less its end: no blank line, no prompt, and no read
// of the console, which may be empty.
TEST_F(RunProgramTest, NoWaitIsTheRunWithoutItsEnd) {
    write_run(8, 2, 2);
    ASSERT_EQ(run({}).status, 0);
    const std::string console = read_file("console.txt");
    std::vector<std::string> outputs;
    for (const char* file : {"me.csv", "cin.csv", "prtotocol.dat"}) {
        outputs.push_back(read_file(file));
        std::filesystem::remove(file);
    }
    const Ended ended = run({.input = "/dev/null", .arguments = {"--no-wait"}});
    EXPECT_EQ(ended.status, 0) << describe(ended);
    EXPECT_EQ(ended.errors, "");
    const std::string end = " \r\nPress RETURN to terminate the program !";
    ASSERT_TRUE(console.ends_with(end));
    EXPECT_EQ(read_file("console.txt"), console.substr(0, console.size() - end.size()));
    EXPECT_EQ(read_file("me.csv"), outputs[0]);
    EXPECT_EQ(read_file("cin.csv"), outputs[1]);
    EXPECT_EQ(read_file("prtotocol.dat"), outputs[2]);
}

// The check opens the files it reads for reading only: a missing one is
// reported where Velkoran.cfg names it, with the failure a run would end
// with, not created, and nothing is written.
TEST_F(RunProgramTest, CheckCreatesAndWritesNothing) {
    write_run(8, 2, 2);
    std::filesystem::remove("meas.txt");
    const std::string configuration = read_file("Velkoran.cfg");
    const Ended ended = run({.arguments = {"--check"}});
    EXPECT_EQ(ended.status, 1) << describe(ended);
    EXPECT_EQ(
        read_file("console.txt"),
        "Velkoran.cfg:2:1: error: the measurement file \"meas.txt\": file not found: it, or a folder of its "
        "name, does not exist, and a run creates it empty; a run ends with failure 24\n"
        "    2 | meas.txt\n"
        "      | ^~~~~~~~\n"
        "velkoran --check: 1 error and 0 warnings in Velkoran.cfg and meas.txt\n");
    EXPECT_EQ(files_in(path_),
              (std::vector<std::string>{"Velkoran.cfg", "console.txt", "errors.txt", "return.txt"}));
    EXPECT_EQ(read_file("Velkoran.cfg"), configuration);

    // A named pipe without a writer is read as empty, not waited for.
    ASSERT_EQ(::mkfifo("meas.txt", 0644), 0);
    EXPECT_EQ(run({.arguments = {"--check"}}).status, 1);
    EXPECT_TRUE(read_file("console.txt").starts_with("meas.txt:1:1: error: the file is empty"))
        << read_file("console.txt");
}

constexpr unsigned PIPE_SECONDS = 10;

// A process of the test's own that does `work` on the other end of a named
// pipe: ended by SIGALRM at the latest, for a run that never opens its end.
template <class Work>
pid_t start_other_end(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(PIPE_SECONDS);
        work();
        ::_exit(0);
    }
    return child;
}

// Reads the named pipe to its end into a file, as a program that reads a
// table from a pipe would.
pid_t start_reader(const char* pipe, const char* into) {
    return start_other_end([=] {
        const int from = ::open(pipe, O_RDONLY);
        const int to = ::open(into, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[4096];
        for (ssize_t n; (n = ::read(from, buffer, sizeof buffer)) > 0;) {
            if (::write(to, buffer, static_cast<std::size_t>(n)) != n) {
                ::_exit(1);
            }
        }
    });
}

// Writes the bytes into the named pipe and closes it, as a program that
// hands the measurements on through a pipe would.
pid_t start_writer(const char* pipe, const std::string& bytes) {
    return start_other_end([=] {
        const int to = ::open(pipe, O_WRONLY);
        if (::write(to, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            ::_exit(1);
        }
    });
}

// The exit status of a process of the test, or -1 when a signal ended it.
int reaped(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A table or the protocol on a named pipe goes to the pipe's reader, whole,
// whether that reader is there before the run or comes while the run waits
// for it at the open: a small run, whose files a pipe could hold, and a
// large one, whose tables it cannot.
TEST_F(RunProgramTest, OutputOnANamedPipeReachesItsReaderWhole) {
    const char* outputs[] = {"me.csv", "cin.csv", "prtotocol.dat"};
    struct Size {
        int wavelengths;
        int measurements;
        bool reader_first;
    };
    for (const Size size : {Size{8, 2, false}, Size{16, 500, true}}) {
        const Launch launch{.seconds_allowed = PIPE_SECONDS};
        write_run(size.wavelengths, size.measurements, size.measurements);
        ASSERT_EQ(run(launch).status, 0);
        const std::string console = read_file("console.txt");
        std::vector<std::string> alone;
        for (const char* output : outputs) {
            alone.push_back(read_file(output));
        }
        for (std::size_t piped = 0; piped < std::size(outputs); ++piped) {
            const std::string what =
                std::string(outputs[piped]) + ", " + std::to_string(size.measurements) +
                (size.reader_first ? " measurements, reader first" : " measurements, run first");
            for (const char* output : outputs) {
                std::filesystem::remove(output);
            }
            std::filesystem::remove("received");
            ASSERT_EQ(::mkfifo(outputs[piped], 0644), 0);
            pid_t reader = size.reader_first ? start_reader(outputs[piped], "received") : -1;
            const Started started = start(launch);
            if (!size.reader_first) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                EXPECT_EQ(::waitpid(started.child, nullptr, WNOHANG), 0)
                    << what << ": the run did not wait for a reader";
                reader = start_reader(outputs[piped], "received");
            }
            const Ended ended = finish(launch, started);
            EXPECT_EQ(reaped(reader), 0) << what;
            EXPECT_EQ(ended.status, 0) << what << ": " << describe(ended);
            EXPECT_TRUE(read_file("received") == alone[piped]) << what << ": the reader did not get it all";
            for (std::size_t i = 0; i < std::size(outputs); ++i) {
                if (i != piped) {
                    EXPECT_TRUE(read_file(outputs[i]) == alone[i]) << what << ": " << outputs[i];
                }
            }
            EXPECT_TRUE(read_file("console.txt") == console) << what;
            std::filesystem::remove(outputs[piped]);
        }
    }
}

// The measurement file or the configuration on a pipe ends where its
// writer closes the pipe, as a file ends at its last byte: a short one is
// failure 24, not a wait for ever. Each run is compared with the same run
// on regular files.
TEST_F(RunProgramTest, InputFromAPipeEndsWhereItsWriterCloses) {
    const char* left_by_a_run[] = {"console.txt", "me.csv", "cin.csv", "prtotocol.dat"};
    struct Case {
        const char* what;
        const char* piped;  // the file that becomes a named pipe; none: standard input is a pipe
        int blocks;         // of the two that the configuration asks for
        int status;
    };
    const Case cases[] = {
        {"measurement file", "meas.txt", 2, 0},  {"measurement file, short", "meas.txt", 1, 24},
        {"configuration", "Velkoran.cfg", 2, 0}, {"/dev/stdin", nullptr, 2, 0},
        {"/dev/stdin, short", nullptr, 1, 24},
    };
    for (const Case& c : cases) {
        for (const char* file : left_by_a_run) {
            std::filesystem::remove(file);
        }
        write_run(8, 2, c.blocks);
        Launch launch{.seconds_allowed = PIPE_SECONDS};
        if (c.piped == nullptr) {
            // `producer | velkoran --no-wait`: the console's input is the
            // measurements, and no prompt reads it.
            write_file("Velkoran.cfg", test_support::configuration("/dev/stdin", "me.csv", "cin.csv", 8, 2));
            launch.input = "meas.txt";
            launch.arguments = {"--no-wait"};
        }
        const Ended from_file = run(launch);
        ASSERT_EQ(from_file.status, c.status) << c.what << ": " << describe(from_file);
        std::vector<std::string> left;
        for (const char* file : left_by_a_run) {
            left.push_back(read_file(file));
            std::filesystem::remove(file);
        }

        pid_t writer = -1;
        if (c.piped == nullptr) {
            launch.input_piped = true;
            launch.typed = read_file("meas.txt");
        } else {
            const std::string bytes = read_file(c.piped);
            std::filesystem::remove(c.piped);
            ASSERT_EQ(::mkfifo(c.piped, 0644), 0);
            writer = start_writer(c.piped, bytes);
        }
        const Ended from_pipe = run(launch);
        EXPECT_TRUE(writer < 0 || reaped(writer) == 0) << c.what;
        EXPECT_EQ(from_pipe.status, c.status) << c.what << ": " << describe(from_pipe);
        EXPECT_EQ(from_pipe.errors, from_file.errors) << c.what;
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_TRUE(read_file(left_by_a_run[i]) == left[i]) << c.what << ": " << left_by_a_run[i];
        }
        if (c.piped != nullptr) {
            std::filesystem::remove(c.piped);
        }
    }
}

}  // namespace
}  // namespace velkoran
