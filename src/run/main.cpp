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

#include <string_view>
#include <vector>

#include "run/run_program.h"

int main(int argc, char** argv) {
    NativePlatform system;
    NativeProcesses processes;
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    velkoran::run_program(system, arguments, &processes);
}
