// The program on the operating system it is built for: here, and only
// here, it picks its side of the platform seam.
#if defined(_WIN32)
#include "os/platform_windows.h"
using NativePlatform = velkoran::WindowsPlatform;
#else
#include "os/platform_posix.h"
using NativePlatform = velkoran::PosixPlatform;
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <string_view>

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
    // A request takes one argument at most, and a second is enough to
    // refuse: no more are looked at.
    std::array<std::string_view, 2> arguments;
    const auto count = std::min(static_cast<std::size_t>(std::max(argc - 1, 0)), arguments.size());
    std::copy_n(argv + 1, count, arguments.begin());
    // The one way out of the process.
    system.exit_process(velkoran::run_program(system, {arguments.data(), count}));
}
