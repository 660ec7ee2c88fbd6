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
#include <string_view>

#include "run/run_program.h"

int main(int argc, char** argv) {
    NativePlatform system;
    // A request takes four arguments at most (--init FILE --title N), and
    // a fifth is enough to refuse: no more are looked at.
    std::array<std::string_view, 5> arguments;
    const auto count = std::min(static_cast<std::size_t>(std::max(argc - 1, 0)), arguments.size());
    std::copy_n(argv + 1, count, arguments.begin());
    velkoran::run_program(system, {arguments.data(), count});
}
