// A file read for the check: opened for reading only, so that nothing is
// created or changed, and split into records by the reader that a run
// reads with.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "check/findings.h"
#include "os/platform.h"
#include "units/record_reader.h"

namespace velkoran {

class CheckedFile {
public:
    // `shown` is the name the findings give it, `given` the text the open
    // takes its name from, as a run's open does. False, with an error
    // found, where it cannot be opened.
    bool open(std::string_view shown, std::string_view given, Findings& findings);
    ~CheckedFile();
    explicit CheckedFile(Platform& system);
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // As a run reads the configuration: a UTF-8 byte order mark at the start
    // of the file is no part of its first line. Right after the open.
    void skip_byte_order_mark();

    // Who is shown each record read, with its line: every one, the lines
    // that a layout skips included.
    void show_records_to(std::function<void(std::size_t line, std::string_view record)> watcher) {
        watcher_ = std::move(watcher);
    }

    // The next record, or nothing where the file ends (or cannot be read,
    // with an error found); valid until the next call.
    std::optional<std::string_view> next();
    // The number of the last record handed out, from 1.
    [[nodiscard]] std::size_t line() const;
    [[nodiscard]] const std::string& name() const { return shown_; }
    // Whether a read was refused (and found an error); else nothing is the
    // end of the file.
    [[nodiscard]] bool failed() const { return failed_; }

private:
    Platform& system_;
    // The reader and its read-ahead are the check's whole memory for a
    // file's records, whatever the file holds.
    std::unique_ptr<RecordReader> reader_;
    std::string shown_;
    std::function<void(std::size_t, std::string_view)> watcher_;
    Findings* findings_ = nullptr;
    Platform::Handle handle_ = -1;
    bool opened_ = false;
    bool failed_ = false;
};

}  // namespace velkoran
