// Bytes moved through the platform, waiting wherever a stream is not ready:
// a standard stream that a parent made non-blocking (CI runners, some
// terminals and pagers) says "try again" when it is momentarily empty or
// full, and that is no failure.
#pragma once

#include <span>
#include <string_view>

#include "os/platform.h"

namespace velkoran {

// Some bytes, at least one, or the end of the input, or an error.
Platform::Transfer read_when_ready(Platform& system, Platform::Handle handle, std::span<char> buffer);
// All the bytes, or an error.
Platform::ErrorCode write_when_ready(Platform& system, Platform::Handle handle, std::string_view bytes);

}  // namespace velkoran
