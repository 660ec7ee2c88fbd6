// What a file's first bytes say of it: text of one byte a character, as a
// run reads it, or something that a run would read as garbage field by
// field (UTF-16 as Notepad's "Unicode" saves it, UTF-32, binary data).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkoran {

// Why the bytes are no text of the kind a run reads, in words that say
// what to do; nothing for text.
std::optional<std::string> not_text(std::string_view first_bytes);

}  // namespace velkoran
