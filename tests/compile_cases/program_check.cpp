// A program's main, compiled with one PROGRAM_CASE_ defined: a program must
// name the side of the platform seam it runs on.
#include "os/platform_posix.h"
#include "run/run_program.h"

int main() {
#if defined(PROGRAM_CASE_accepted)
    velkoran::PosixPlatform system;
    velkoran::run_program(system);
#elif defined(PROGRAM_CASE_without_platform)
    velkoran::run_program();
#endif
}
