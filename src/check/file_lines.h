// A file read for the check: opened for reading only, so that nothing is
// created or changed, split into records by the reader that a run reads
// with, and kept whole, so that the check can look at any line in any
// order, and show it with a finding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform.h"

namespace velkoran {

class FileLines {
public:
    enum class ByteOrderMark : std::uint8_t { PartOfLine1, Skipped };

    // Reads the file that `given` names, as a run's open takes the name,
    // keeping `keep` lines at most (the others are counted). A run reads
    // Velkoran.cfg with the mark of UTF-8 skipped.
    static FileLines read(Platform& system, std::string_view given, std::size_t keep, ByteOrderMark mark);

    // Whether the file could be opened: else `refusal` says why.
    [[nodiscard]] bool opened() const { return opened_; }
    [[nodiscard]] const Platform::OpenedFile& refusal() const { return refusal_; }
    // A read that the system refused after `count()` lines, with its word.
    [[nodiscard]] std::optional<std::string> read_error() const { return read_error_; }

    // The lines the file has, as a run reads them: up to the end, or to a
    // line of Ctrl-Z alone.
    [[nodiscard]] std::size_t count() const { return count_; }
    [[nodiscard]] std::size_t kept() const { return starts_.size(); }
    // Line `number` (from 1) as a run reads it, its first RECORD_CAPACITY
    // columns; nothing for a line that is not kept.
    [[nodiscard]] std::optional<std::string_view> line(std::size_t number) const;
    // Whether the file's last line has a line end.
    [[nodiscard]] bool ends_with_line_end() const { return ends_with_line_end_; }
    // Its first bytes as they stand, to tell what kind of text it holds.
    [[nodiscard]] std::string_view first_bytes() const { return first_bytes_; }

private:
    bool opened_ = false;
    Platform::OpenedFile refusal_;
    std::optional<std::string> read_error_;
    std::size_t count_ = 0;
    std::string bytes_;
    std::vector<std::size_t> starts_;  // of each kept line in bytes_, and its end
    std::vector<std::size_t> ends_;
    bool ends_with_line_end_ = true;
    std::string first_bytes_;
};

}  // namespace velkoran
