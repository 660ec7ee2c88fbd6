// Names as the program holds them (8-bit text) and as the Windows calls
// take them (UTF-16): one conversion for the platform and for the runs it
// starts, so that both find the same file.
#pragma once

#include <string>

namespace velkoran {

std::wstring wide(const std::string& name);

}  // namespace velkoran
