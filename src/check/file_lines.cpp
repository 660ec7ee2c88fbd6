/*
 * Reads a file through RecordReader, counting every record but keeping only the first `keep` of
 * them. The kept records are packed into one string with each line's start and end offset, so
 * line() hands out views into it without copying. An open failure stays in refusal_, and a read
 * error ends the loop and is kept as the system's description. After the records are read, the
 * file is opened a second time to take its first raw bytes, byte-order mark included.
 */
#include "check/file_lines.h"

#include <memory>

#include "os/transfer.h"
#include "units/record_reader.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// Enough to tell UTF-16 or UTF-32 from text, and text from other bytes.
constexpr std::size_t FIRST_BYTES = 4096;

// An open failure or an empty file gives an empty string; otherwise the result holds up to
// FIRST_BYTES bytes.
std::string first_bytes_of(Platform& system, const std::string& name) {
    const Platform::OpenedFile opened = system.open_for_reading(name);
    std::string bytes;
    if (opened.error != Platform::OpenError::None) {
        return bytes;
    }
    bytes.resize(FIRST_BYTES);
    std::size_t got = 0;
    // The loop accepts partial reads: it repeats until the buffer is full, a read fails, or a read
    // returns zero bytes at the end of the file.
    while (got < bytes.size()) {
        const Platform::Transfer transfer =
            read_when_ready(system, opened.handle, {bytes.data() + got, bytes.size() - got});
        if (transfer.error != 0 || transfer.bytes == 0) {
            break;
        }
        got += transfer.bytes;
    }
    bytes.resize(got);
    (void)system.close_file(opened.handle);
    return bytes;
}

}  // namespace

FileLines FileLines::read(Platform& system, std::string_view given, std::size_t keep, ByteOrderMark mark) {
    FileLines lines;
    const std::string name(name_to_open(given));
    if (!names_a_file(name)) {
        lines.refusal_.error = Platform::OpenError::BadName;
        return lines;
    }
    // On success refusal_ holds the open handle until the file is closed; after that it is reset
    // to its default.
    lines.refusal_ = system.open_for_reading(name);
    if (lines.refusal_.error != Platform::OpenError::None) {
        return lines;
    }
    lines.opened_ = true;
    const Platform::Handle handle = lines.refusal_.handle;
    // Some 64 KiB of read-ahead: kept off the stack.
    const auto reader = std::make_unique<RecordReader>();
    reader->reset(READ_AHEAD_BYTES);
    // Skipping the mark changes only the records; first_bytes_ is read separately and still holds
    // it.
    if (mark == ByteOrderMark::Skipped) {
        reader->skip_byte_order_mark();
    }
    for (;;) {
        const RecordReader::Result result = reader->next(system, handle);
        if (result.status == RecordReader::Status::Error) {
            lines.read_error_ = system.describe(result.error);
            break;
        }
        if (result.status == RecordReader::Status::EndOfFile) {
            break;
        }
        ++lines.count_;
        lines.ends_with_line_end_ = reader->ended_by_line_end();
        // For records "ab" and "cde", starts_ is {0, 2} and ends_ is {2, 5}. With keep 0 nothing
        // is kept, but count_ still counts every record.
        if (lines.starts_.size() < keep) {
            lines.starts_.push_back(lines.bytes_.size());
            lines.bytes_ += reader->record();
            lines.ends_.push_back(lines.bytes_.size());
        }
    }
    (void)system.close_file(handle);
    lines.refusal_ = {};
    lines.first_bytes_ = first_bytes_of(system, name);
    return lines;
}

std::optional<std::string_view> FileLines::line(std::size_t number) const {
    // Lines count from 1, so 0 or any number past kept() gives nothing.
    if (number == 0 || number > starts_.size()) {
        return std::nullopt;
    }
    return std::string_view(bytes_).substr(starts_[number - 1], ends_[number - 1] - starts_[number - 1]);
}

}  // namespace velkoran
