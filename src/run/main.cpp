// The program on the operating system it is built for: here, and only
// here, it picks its side of the platform seam.
#if defined(_WIN32)
#include "os/platform_windows.h"
#include "os/processes_windows.h"
using NativePlatform = velkoran::WindowsPlatform;
using NativeProcesses = velkoran::WindowsProcesses;
#else
#include "os/platform_posix.h"
#include "os/processes_posix.h"
using NativePlatform = velkoran::PosixPlatform;
using NativeProcesses = velkoran::PosixProcesses;
#endif

#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "os/arguments.h"
#include "run/run_program.h"
#include "units/failure.h"

namespace {

// Memory that cannot be had even for the exception that would carry
// failure 41 up to the end of the run: the runtime gives up there, with no
// exception under way, and the run ends with the one report that needs no
// memory. With an exception under way it is a fault of the program.
[[noreturn]] void end_short_of_memory() {
    if (std::current_exception()) {
        std::abort();
    }
    NativePlatform system;
    velkoran::report_failure(system, velkoran::FailureNumber::InsufficientVirtualMemory);
    system.exit_process(velkoran::exit_status_of(velkoran::FailureNumber::InsufficientVirtualMemory));
}

}  // namespace

int main(int argc, char** argv) {
    std::set_terminate(end_short_of_memory);
    NativePlatform system;
    NativeProcesses processes;
    const std::vector<std::string> given = velkoran::command_line_arguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    // The one way out of the process.
    system.exit_process(velkoran::run_program(system, arguments, &processes));
}
