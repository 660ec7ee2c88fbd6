#include "units/record_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "os/transfer.h"

namespace velkoran {

namespace {
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
}  // namespace

void RecordReader::reset(std::size_t chunk) {
    chunk_ = std::min(chunk, ahead_.size());
    records_read_ = 0;
    mark_pending_ = false;
    discard_unread();
}

// Reads no further than the mark could reach, and stops as soon as the
// bytes cannot be it: a first line without one waits for nothing more.
RecordReader::Result RecordReader::pass_byte_order_mark(Platform& system, Platform::Handle handle) {
    const auto taken = [this] { return std::string_view(ahead_.data(), end_); };
    while (taken().size() < BYTE_ORDER_MARK.size() && BYTE_ORDER_MARK.starts_with(taken())) {
        const std::size_t missing = std::min(chunk_, BYTE_ORDER_MARK.size() - end_);
        const Platform::Transfer transfer = read_when_ready(system, handle, {ahead_.data() + end_, missing});
        if (transfer.error != 0) {
            return {.status = Status::Error, .error = transfer.error};
        }
        if (transfer.bytes == 0) {
            break;
        }
        end_ += transfer.bytes;
    }
    if (taken().starts_with(BYTE_ORDER_MARK)) {
        begin_ = BYTE_ORDER_MARK.size();
    }
    return {};
}

void RecordReader::keep(const char* bytes, std::size_t count) {
    const std::size_t kept = std::min(count, record_.size() - record_size_);
    std::memcpy(record_.data() + record_size_, bytes, kept);
    record_size_ += kept;
}

RecordReader::Result RecordReader::next(Platform& system, Platform::Handle handle) {
    if (mark_pending_) {
        mark_pending_ = false;
        if (const Result passed = pass_byte_order_mark(system, handle); passed.status == Status::Error) {
            return passed;
        }
    }
    record_data_ = record_.data();
    record_size_ = 0;
    std::size_t length = 0;  // of the whole line, however much of it is kept
    char last = '\0';
    bool ended_by_line_feed = false;
    for (;;) {
        if (begin_ == end_) {
            const Platform::Transfer transfer = read_when_ready(system, handle, {ahead_.data(), chunk_});
            if (transfer.error != 0) {
                return {.status = Status::Error, .error = transfer.error};
            }
            if (transfer.bytes == 0) {
                if (length == 0) {
                    return {.status = Status::EndOfFile};
                }
                break;  // a last line without its LF is still a record
            }
            begin_ = 0;
            end_ = transfer.bytes;
        }
        const char* start = ahead_.data() + begin_;
        const auto available = end_ - begin_;
        const auto* line_feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t count =
            line_feed != nullptr ? static_cast<std::size_t>(line_feed - start) : available;
        if (line_feed != nullptr && length == 0) {
            record_data_ = start;
            record_size_ = std::min(count, record_.size());
        } else {
            keep(start, count);
        }
        if (count > 0) {
            last = start[count - 1];
            length += count;
        }
        begin_ += line_feed != nullptr ? count + 1 : count;
        if (line_feed != nullptr) {
            ended_by_line_feed = true;
            break;
        }
    }
    // Only the CR of a CR LF is no part of the line: one at the very end of
    // the input stays.
    const std::size_t true_length = ended_by_line_feed && last == '\r' ? length - 1 : length;
    record_size_ = std::min(record_size_, true_length);
    if (is_end_of_file_mark(record())) {
        return {.status = Status::EndOfFile};
    }
    ended_by_line_end_ = ended_by_line_feed;
    ++records_read_;
    return {};
}

}  // namespace velkoran
