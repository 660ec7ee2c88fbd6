// Files in memory behind the program's platform functions, for running the
// whole program many times in one process: platform_in_memory.cpp replaces
// the operating system's platform file at link time, so the product code is
// the same code that ships.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/platform.h"

namespace velkoran::fuzz {

// What platform::exit_process throws instead of ending the process.
struct ProcessEnded {
    std::uint32_t status;
};

enum class Fault : std::uint8_t { None, Write, Read, Open };

// One call that the system refuses: the `at`-th write, read or open (from
// 1), counting every file and the console but not standard error.
struct FaultPlan {
    Fault kind = Fault::None;
    std::size_t at = 0;
    platform::OpenError open_error = platform::OpenError::None;
    platform::ErrorCode code = 0;
};

enum class FileKind : std::uint8_t {
    Regular,
    ReadOnly,        // a file that opens for reading only
    Device,          // every open of it reaches the same one stream of bytes
    ReadOnlyDevice,  // a device that opens for reading only
};

// What a file that is not the measurement file holds when an open finds it
// there instead of creating it.
inline constexpr std::string_view FOUND_FILE_BYTES = "kept from before the run\r\n";

struct Setup {
    // The files there before the run: regular ones, unless `kinds` says
    // otherwise; a device gives its bytes when read, once.
    std::map<std::string, std::string> files;
    std::map<std::string, FileKind> kinds;
    // Names that designate each of their files in turn, one per look-up (an
    // identify or an open), and the last from then on: a name that another
    // process changes while the program runs.
    std::map<std::string, std::vector<std::string>> links;
    // What the first file that an open finds missing holds: the configuration
    // names the measurement file, and the fuzzer need not guess that name.
    std::string first_created;
    // The kinds of the files that opens find missing, in order: one that is
    // not Regular was there all along, holding first_created if it is the
    // first and FOUND_FILE_BYTES otherwise (a device: nothing). Missing
    // entries are Regular: such a file is created.
    std::vector<FileKind> found_kinds;
    std::string console_input;
    std::size_t read_limit = 0;  // bytes per read at most; 0: as many as asked
    FaultPlan fault;
};

struct Outcome {
    std::uint32_t status = 0;
    std::map<std::string, std::string> files;    // regular files, read-only ones included
    std::map<std::string, std::string> devices;  // what was written to each device
    std::map<std::string, FileKind> kinds;       // of every file that is not Regular
    std::string console_output;
    std::string error_output;
    std::string first_created_name;  // empty when no open found a file missing
    bool fault_struck = false;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void start(const Setup& setup);
Outcome finish(std::uint32_t status);

// Runs `program`, which ends through platform::exit_process, on the files of
// `setup`.
template <class Program>
Outcome run_in_memory(const Setup& setup, Program program) {
    start(setup);
    try {
        program();
    } catch (const ProcessEnded& end) {
        return finish(end.status);
    }
    return finish(~0U);  // it returned: not a way a run may end
}

}  // namespace velkoran::fuzz
