// The program on the operating system it is built for: here, and only
// here, it picks its side of the platform seam.
#if defined(_WIN32)
#include "records/platform_windows.h"
using NativePlatform = velkoran::WindowsPlatform;
#else
#include "records/platform_posix.h"
using NativePlatform = velkoran::PosixPlatform;
#endif
#include "run/run_program.h"

int main() {
    NativePlatform system;
    velkoran::run_program(system);
}
