#include "check/checked_file.h"

#include <string>

#include "units/record_reader.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

std::string refusal(Platform& system, const Platform::OpenedFile& opened) {
    switch (opened.error) {
    case Platform::OpenError::NotFound:
        return "file not found: it, or a folder of its name, does not exist";
    case Platform::OpenError::AccessDenied:
        return "permission to read the file denied";
    case Platform::OpenError::BadName:
        return "not a valid file name";
    default:
        return "the file cannot be opened: " + system.describe(opened.code);
    }
}

}  // namespace

CheckedFile::CheckedFile(Platform& system) : system_(system), reader_(std::make_unique<RecordReader>()) {}

bool CheckedFile::open(std::string_view shown, std::string_view given, Findings& findings) {
    shown_ = shown;
    findings_ = &findings;
    const std::string name(name_to_open(given));
    // A blank name or one holding a NUL is refused before the platform sees it, and emptiness
    // alone picks the message.
    if (!names_a_file(name)) {
        findings.error(shown_, 1, 1,
                       name.empty() ? "no file name: the name is blank" : "a file name holds no NUL");
        return false;
    }
    const Platform::OpenedFile opened = system_.open_for_reading(name);
    if (opened.error != Platform::OpenError::None) {
        findings.error(shown_, 1, 1, refusal(system_, opened));
        return false;
    }
    // opened_ is set only here, so the destructor never closes a handle that no open returned.
    handle_ = opened.handle;
    opened_ = true;
    reader_->reset(READ_AHEAD_BYTES);
    return true;
}

void CheckedFile::skip_byte_order_mark() { reader_->skip_byte_order_mark(); }

CheckedFile::~CheckedFile() {
    if (opened_) {
        system_.close_file(handle_);
    }
}

std::optional<std::string_view> CheckedFile::next() {
    RecordReader& reader = *reader_;
    const RecordReader::Result result = reader.next(system_, handle_);
    if (result.status == RecordReader::Status::Error) {
        findings_->error(shown_, reader.records_read() + 1, 1,
                         "the file cannot be read: " + system_.describe(result.error));
        failed_ = true;
        return std::nullopt;
    }
    if (result.status == RecordReader::Status::EndOfFile) {
        return std::nullopt;
    }
    // The watcher sees only records that were read; an error or the end of the file skips it.
    if (watcher_) {
        watcher_(reader.records_read(), reader.record());
    }
    return reader.record();
}

std::size_t CheckedFile::line() const { return reader_->records_read(); }

}  // namespace velkoran
