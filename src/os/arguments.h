// The arguments of the program's command line, as text the rest of the
// program takes names in.
#pragma once

#include <string>
#include <vector>

namespace velkoran {

// Without the program's name. On POSIX, the bytes as they were given. On
// Windows, UTF-8 from the command line as the system holds it, UTF-16: a
// folder dropped on the program may have a name that the ANSI code page
// cannot spell, and a name in UTF-8 reaches the system whole.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace velkoran
