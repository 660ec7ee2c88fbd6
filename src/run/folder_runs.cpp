#include "run/folder_runs.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "layout/record_writer.h"
#include "os/transfer.h"
#include "units/failure.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// How a shell passes on the end of a command that a signal ended.
constexpr std::uint32_t SIGNALLED_STATUS_BASE = 128;

// A run's console output held back until its turn comes: the more runs
// ahead of the one shown, the more output is held. Runs further ahead
// wait to start.
constexpr std::size_t RUNS_AHEAD_PER_JOB = 4;

struct Outcome {
    Processes::Started started;
    Processes::Ended ended;
    std::string output;  // when captured
    std::string errors;  // when captured
};

bool failed(const Outcome& outcome) {
    return outcome.started.error != 0 || outcome.ended.status != 0 || outcome.ended.signal != 0;
}

// The status the call ends with for this run.
std::uint32_t status_of(const Outcome& outcome) {
    if (outcome.started.error != 0) {
        return exit_status_of(FailureNumber::OpenFailure);
    }
    if (outcome.ended.signal != 0) {
        return SIGNALLED_STATUS_BASE + static_cast<std::uint32_t>(outcome.ended.signal);
    }
    return outcome.ended.status;
}

// "24", or "signal 9": how a failed run ended, in the words of its report.
std::string how_it_ended(const Outcome& outcome) {
    if (outcome.ended.signal != 0) {
        return "signal " + std::to_string(outcome.ended.signal);
    }
    return std::to_string(number_of_exit_status(status_of(outcome)));
}

// Everything the stream gives until it ends (or fails: what came stays).
std::string read_all(Platform& system, Processes::Handle stream) {
    std::string bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        const Platform::Transfer transfer = read_when_ready(system, stream, buffer);
        if (transfer.error != 0 || transfer.bytes == 0) {
            break;
        }
        bytes.append(buffer.data(), transfer.bytes);
    }
    (void)system.close_file(stream);
    return bytes;
}

Outcome run_in(Platform& system, Processes& processes, const Folder& folder,
               std::span<const std::string> arguments, bool captured) {
    Outcome outcome;
    outcome.started = processes.start_own_program(folder.path, arguments, captured);
    if (outcome.started.error != 0) {
        return outcome;
    }
    if (captured) {
        // Both at once: a run blocked on a full pipe for errors would never
        // end its output.
        std::thread errors([&] { outcome.errors = read_all(system, outcome.started.errors); });
        outcome.output = read_all(system, outcome.started.output);
        errors.join();
    }
    outcome.ended = processes.wait_for(outcome.started.process);
    return outcome;
}

// Runs started ahead by `jobs` threads, their outcomes taken in the order
// of the folders.
class RunsAhead {
public:
    RunsAhead(std::size_t runs, std::size_t jobs, std::function<Outcome(std::size_t)> run)
        : run_(std::move(run)), outcomes_(runs), ahead_(jobs * RUNS_AHEAD_PER_JOB) {
        for (std::size_t i = 0; i < std::min(jobs, runs); ++i) {
            workers_.emplace_back([this] { work(); });
        }
    }
    ~RunsAhead() {
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }
    RunsAhead(const RunsAhead&) = delete;
    RunsAhead& operator=(const RunsAhead&) = delete;

    // The outcome of the next run in order, once it has ended.
    Outcome next() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return outcomes_[taken_].has_value(); });
        Outcome outcome = std::move(*outcomes_[taken_]);
        outcomes_[taken_].reset();
        ++taken_;
        changed_.notify_all();
        return outcome;
    }

private:
    void work() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return started_ == outcomes_.size() || started_ < taken_ + ahead_; });
            if (started_ == outcomes_.size()) {
                return;
            }
            const std::size_t index = started_++;
            lock.unlock();
            Outcome outcome = run_(index);
            lock.lock();
            outcomes_[index] = std::move(outcome);
            changed_.notify_all();
        }
    }

    std::function<Outcome(std::size_t)> run_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Outcome>> outcomes_;
    std::size_t ahead_;
    std::size_t started_ = 0;
    std::size_t taken_ = 0;
    std::vector<std::thread> workers_;
};

void write_console(Units& units, std::string_view bytes) {
    if (!bytes.empty()) {
        write_record(units, CONSOLE_OUTPUT_UNIT, bytes);
    }
}

void write_errors(Platform& system, std::string_view bytes) {
    // As a report's own lines: nothing is left to tell a failure to.
    (void)write_when_ready(system, system.standard_error(), bytes);
}

// As `head` names each of several files: a line before each folder's
// output, and an empty line between one folder's and the next's.
void name_folder(Units& units, const Folder& folder, bool first) {
    write_console(units, (first ? "" : std::string(NATIVE_LINE_END)) + "==> " + shown_name(folder.given) +
                             " <==" + std::string(NATIVE_LINE_END));
}

void report_failed(const Folder& folder, const Outcome& outcome, Platform& system) {
    if (outcome.started.error != 0) {
        report_line(system, shown_argument(folder.given) +
                                ": its run cannot start there: " + system.describe(outcome.started.error));
    } else if (outcome.ended.signal != 0) {
        report_line(system, shown_argument(folder.given) + ": its run was ended by " + how_it_ended(outcome));
    } else {
        report_line(system, shown_argument(folder.given) + ": its run ended with " + how_it_ended(outcome));
    }
}

}  // namespace

std::uint32_t run_in_folders(Units& units, Processes& processes, std::span<const Folder> folders,
                             const CommandLine& command) {
    Platform& system = units.platform();
    std::vector<std::string> arguments{"--no-wait"};
    for (std::string& option : options_passed_on(command)) {
        arguments.push_back(std::move(option));
    }
    const bool several = folders.size() > 1;
    // One run at a time writes straight to the console, as it goes.
    const bool captured = several && command.jobs > 1;
    const auto run = [&](std::size_t index) {
        return run_in(system, processes, folders[index], arguments, captured);
    };
    std::optional<RunsAhead> ahead;
    if (captured) {
        ahead.emplace(folders.size(), command.jobs, run);
    }

    std::uint32_t status = 0;
    std::string failures;
    std::size_t failed_runs = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (several) {
            name_folder(units, folders[i], i == 0);
        }
        const Outcome outcome = captured ? ahead->next() : run(i);
        write_console(units, outcome.output);
        write_errors(system, outcome.errors);
        if (!failed(outcome)) {
            continue;
        }
        if (several || outcome.started.error != 0) {
            report_failed(folders[i], outcome, system);
        }
        status = failed_runs == 0 ? status_of(outcome) : status;
        failures += (failed_runs == 0 ? "" : ", ") + shown_argument(folders[i].given) + " (" +
                    how_it_ended(outcome) + ")";
        ++failed_runs;
    }
    if (several && failed_runs > 0) {
        report_line(system, std::to_string(failed_runs) + " of " + std::to_string(folders.size()) +
                                " folders failed: " + failures);
    }
    return status;
}

}  // namespace velkoran
