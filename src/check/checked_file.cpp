#include "check/checked_file.h"

#include <string>

#include "units/record_reader.h"
#include "units/text_unit.h"
#include "units/unit_table.h"

namespace velkoran {
namespace {

// One file is read at a time: the reader and its read-ahead are the check's
// whole memory for records, whatever the files hold.
RecordReader& shared_reader() {
    static RecordReader reader;
    return reader;
}

std::string refusal(const Platform::OpenedFile& opened) {
    switch (opened.error) {
    case Platform::OpenError::NotFound:
        return "file not found: it, or a folder of its name, does not exist";
    case Platform::OpenError::AccessDenied:
        return "permission to read the file denied";
    case Platform::OpenError::BadName:
        return "not a valid file name";
    default:
        return "the file cannot be opened: " + platform().describe(opened.code);
    }
}

}  // namespace

bool CheckedFile::open(std::string_view shown, std::string_view given, Findings& findings) {
    shown_ = shown;
    findings_ = &findings;
    const std::string name(name_to_open(given));
    if (!names_a_file(name)) {
        findings.error(shown_, 1, 1,
                       name.empty() ? "no file name: the name is blank" : "a file name holds no NUL");
        return false;
    }
    const Platform::OpenedFile opened = platform().open_for_reading(name);
    if (opened.error != Platform::OpenError::None) {
        findings.error(shown_, 1, 1, refusal(opened));
        return false;
    }
    handle_ = opened.handle;
    opened_ = true;
    shared_reader().reset(READ_AHEAD_BYTES);
    return true;
}

void CheckedFile::skip_byte_order_mark() { shared_reader().skip_byte_order_mark(); }

CheckedFile::~CheckedFile() {
    if (opened_) {
        platform().close_file(handle_);
    }
}

std::optional<std::string_view> CheckedFile::next() {
    RecordReader& reader = shared_reader();
    const RecordReader::Result result = reader.next(platform(), handle_);
    if (result.status == RecordReader::Status::Error) {
        findings_->error(shown_, reader.records_read() + 1, 1,
                         "the file cannot be read: " + platform().describe(result.error));
        failed_ = true;
        return std::nullopt;
    }
    if (result.status == RecordReader::Status::EndOfFile) {
        return std::nullopt;
    }
    if (watcher_) {
        watcher_(reader.records_read(), reader.record());
    }
    return reader.record();
}

std::size_t CheckedFile::line() const { return shared_reader().records_read(); }

}  // namespace velkoran
