// Splits the bytes of a unit into records, reading ahead in large blocks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "layout/layout.h"
#include "os/platform.h"

namespace velkoran {

inline constexpr std::size_t READ_AHEAD_BYTES = 64 * 1024;

class RecordReader {
public:
    enum class Status { Record, EndOfFile, Error };
    struct Result {
        Status status = Status::Record;
        Platform::ErrorCode error = 0;
    };

    // `chunk` bytes at most are taken from the handle per read; 1 keeps
    // every byte past a record's end with its owner (the console). The
    // count of records starts again.
    void reset(std::size_t chunk);
    // Right after a reset: a UTF-8 byte order mark at the very start of the
    // input is left out, so that the first record and its columns begin
    // after it.
    void skip_byte_order_mark() { mark_pending_ = true; }
    Result next(Platform& system, Platform::Handle handle);
    // next() for a line that lies whole in the bytes read ahead, and is no
    // end-of-file mark; false, and nothing taken, for any other.
    bool next_in_read_ahead() {
        const char* const start = ahead_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* line_feed = static_cast<const char*>(std::memchr(start, '\n', available));
        if (line_feed == nullptr) {
            return false;
        }
        const auto count = static_cast<std::size_t>(line_feed - start);
        const std::size_t length = count > 0 && start[count - 1] == '\r' ? count - 1 : count;
        if (is_end_of_file_mark({start, length})) {
            return false;
        }
        record_data_ = start;
        record_size_ = std::min(length, record_.size());
        begin_ += count + 1;
        ++records_read_;
        return true;
    }

    // The records handed out since the reset: the number of the line that
    // record() holds, however far the reader has read ahead.
    [[nodiscard]] std::size_t records_read() const { return records_read_; }
    // Whether the record that next() handed out last ended with a line end:
    // only the last line of a file can lack one. Not kept by
    // next_in_read_ahead, whose lines all have one.
    [[nodiscard]] bool ended_by_line_end() const { return ended_by_line_end_; }

    // The record's first RECORD_CAPACITY columns: no layout looks further,
    // so however long a line is, it costs no more memory than this.
    // Valid until the next call of next().
    [[nodiscard]] std::string_view record() const { return {record_data_, record_size_}; }
    // Bytes taken from the handle but not yet part of a record.
    [[nodiscard]] std::size_t unread() const { return end_ - begin_; }
    void discard_unread() { begin_ = end_ = 0; }

private:
    void keep(const char* bytes, std::size_t count);
    Result pass_byte_order_mark(Platform& system, Platform::Handle handle);
    // Ctrl-Z alone on a line ends a file.
    static bool is_end_of_file_mark(std::string_view line) { return line.size() == 1 && line[0] == '\x1a'; }

    // The counts come first: every record written asks for unread(), and so
    // they share the cache lines of the unit's other fields.
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t chunk_ = READ_AHEAD_BYTES;
    // Where the record stands: in record_, or, for a line that lies whole in
    // the bytes read ahead, right there, so that it is not copied.
    const char* record_data_ = nullptr;
    std::size_t record_size_ = 0;
    std::size_t records_read_ = 0;
    bool mark_pending_ = false;
    bool ended_by_line_end_ = false;
    // Left uninitialised: only bytes read into them are ever looked at, and
    // a unit that never reads touches none of their pages.
    std::array<char, RECORD_CAPACITY> record_;
    std::array<char, READ_AHEAD_BYTES> ahead_;
};

}  // namespace velkoran
