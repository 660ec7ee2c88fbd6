// The platform functions over files in memory (see platform_in_memory.h).
#include "records/platform_in_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "records/platform.h"

namespace velkoran::fuzz {
namespace {

// For a regular file, bytes holds the whole contents and each descriptor keeps its own position in
// it. For a device, reads take bytes from the front and writes go to written, so reads never see
// what was written.
struct File {
    std::string bytes;    // a device's: what it has still to give
    std::string written;  // a device's: what was written to it
    // Drawn from next_id, so it is unique within a run; two names give equal identities only when
    // they reach the same entry.
    std::uint64_t id = 0;
    FileKind kind = FileKind::Regular;

    [[nodiscard]] bool device() const { return kind == FileKind::Device || kind == FileKind::ReadOnlyDevice; }
    [[nodiscard]] bool read_only() const {
        return kind == FileKind::ReadOnly || kind == FileKind::ReadOnlyDevice;
    }
};

// A handle is this descriptor's index in State::descriptors.
struct Descriptor {
    File* file = nullptr;
    std::size_t position = 0;
    bool read_only = false;
};

// These match the order in which start places the three console files in descriptors.
constexpr platform::Handle STANDARD_INPUT = 0;
constexpr platform::Handle STANDARD_OUTPUT = 1;
constexpr platform::Handle STANDARD_ERROR = 2;

// Holds all the state of one run and is reset as a whole by start. link_turns counts look-ups per
// linked name, found counts files that opens found missing (it indexes found_kinds), and writes,
// reads and opens count calls for refused.
struct State {
    std::map<std::string, File> files;
    std::map<std::string, std::vector<std::string>> links;
    std::map<std::string, std::size_t> link_turns;
    File console_input;
    File console_output;
    File error_output;
    std::vector<Descriptor> descriptors;
    std::string first_created;
    std::string first_created_name;
    std::vector<FileKind> found_kinds;
    std::size_t found = 0;
    std::uint64_t next_id = 1;
    std::size_t read_limit = 0;
    FaultPlan fault;
    std::size_t writes = 0;
    std::size_t reads = 0;
    std::size_t opens = 0;
    bool fault_struck = false;
};

// A function-local static gives one state per process, shared by every platform function, so runs
// must not overlap.
State& state() {
    static State s;
    return s;
}

// Counts the call; true when it is the one the plan refuses.
bool refused(Fault kind, std::size_t& calls) {
    State& s = state();
    // The counter moves only for calls of the planned kind. For example, with kind Write and at 3,
    // the third write is refused and later writes count on without being refused. With at 0
    // nothing is ever refused, since the count starts at 1.
    if (s.fault.kind != kind || ++calls != s.fault.at) {
        return false;
    }
    s.fault_struck = true;
    return true;
}

Descriptor& descriptor(platform::Handle handle) {
    return state().descriptors.at(static_cast<std::size_t>(handle));
}

platform::FileIdentity identity_of(const File& file) {
    return {.volume = 1, .file = file.id, .regular = !file.device()};
}

// The name of the file that a name designates at this look-up.
std::string designated(const std::string& name) {
    State& s = state();
    const auto link = s.links.find(name);
    if (link == s.links.end() || link->second.empty()) {
        return name;
    }
    std::size_t& turn = s.link_turns[name];
    // For example, with links {"empty.csv", "meas.txt"} the first look-up gives empty.csv and
    // every later one gives meas.txt, because min holds the turn at the last entry.
    return link->second[std::min(turn++, link->second.size() - 1)];
}

// The file an open found missing: created, or there all along as its kind
// says.
File& found_missing(const std::string& name) {
    State& s = state();
    // Opens past the end of found_kinds find Regular files, which start empty unless they are the
    // first.
    const FileKind kind = s.found < s.found_kinds.size() ? s.found_kinds[s.found] : FileKind::Regular;
    // The first missing file takes first_created whatever its kind, and its name goes to the
    // outcome. Later ReadOnly files hold FOUND_FILE_BYTES, and the other kinds start empty.
    const bool first = s.found++ == 0;
    // std::map nodes do not move, so descriptors' pointers stay valid as more files are added.
    File& file = s.files[name];
    file.id = s.next_id++;
    file.kind = kind;
    if (first) {
        s.first_created_name = name;
        file.bytes = s.first_created;
    } else if (kind == FileKind::ReadOnly) {
        file.bytes = FOUND_FILE_BYTES;
    }
    return file;
}

}  // namespace

void start(const Setup& setup) {
    State& s = state();
    s = State{};
    for (const auto& [name, bytes] : setup.files) {
        File& file = s.files[name];
        file.bytes = bytes;
        file.id = s.next_id++;
        if (const auto kind = setup.kinds.find(name); kind != setup.kinds.end()) {
            file.kind = kind->second;
        }
    }
    s.links = setup.links;
    s.first_created = setup.first_created;
    s.found_kinds = setup.found_kinds;
    s.console_input.bytes = setup.console_input;
    s.read_limit = setup.read_limit;
    s.fault = setup.fault;
    // The console files are Regular, so console input is read through descriptor 0's position.
    s.descriptors = {{&s.console_input}, {&s.console_output}, {&s.error_output}};
}

Outcome finish(std::uint32_t status) {
    State& s = state();
    Outcome outcome;
    outcome.status = status;
    outcome.console_output = s.console_output.bytes;
    outcome.error_output = s.error_output.bytes;
    outcome.first_created_name = s.first_created_name;
    outcome.fault_struck = s.fault_struck;
    for (const auto& [name, file] : s.files) {
        if (file.device()) {
            outcome.devices[name] = file.written;
        } else {
            outcome.files[name] = file.bytes;
        }
        if (file.kind != FileKind::Regular) {
            outcome.kinds[name] = file.kind;
        }
    }
    return outcome;
}

}  // namespace velkoran::fuzz

namespace velkoran::platform {

using fuzz::state;

OpenedFile open_file(const std::string& name) {
    fuzz::State& s = state();
    // A refused open returns before the name is looked up, so it neither advances a link's turn
    // nor creates a file, and its handle stays -1.
    if (fuzz::refused(fuzz::Fault::Open, s.opens)) {
        OpenedFile refusal;
        refusal.error = s.fault.open_error;
        refusal.code = s.fault.code;
        return refusal;
    }
    // The name is looked up again here, so a linked name can give one file to identify and another
    // to open.
    const std::string file_name = fuzz::designated(name);
    const auto entry = s.files.find(file_name);
    fuzz::File& file = entry != s.files.end() ? entry->second : fuzz::found_missing(file_name);
    // Every open adds a new descriptor at position 0; handles are not reused, because close_file
    // only clears the file pointer.
    s.descriptors.push_back({.file = &file, .read_only = file.read_only()});
    return {.handle = static_cast<Handle>(s.descriptors.size() - 1),
            .read_only = file.read_only(),
            .identity = fuzz::identity_of(file)};
}

void close_file(Handle handle) { fuzz::descriptor(handle).file = nullptr; }

bool identify(const std::string& name, FileIdentity& identity) {
    const auto& files = state().files;
    const auto entry = files.find(fuzz::designated(name));
    if (entry == files.end()) {
        return false;
    }
    identity = fuzz::identity_of(entry->second);
    return true;
}

// The console is no file that a unit could open.
bool standard_output_identity(FileIdentity& /*identity*/) { return false; }

Transfer read_some(Handle handle, std::span<char> buffer) {
    fuzz::State& s = state();
    if (fuzz::refused(fuzz::Fault::Read, s.reads)) {
        return {.error = EIO};
    }
    fuzz::Descriptor& d = fuzz::descriptor(handle);
    fuzz::File& file = *d.file;
    // A device has no position: every unit that reads it takes what comes next.
    const std::size_t position = file.device() ? 0 : d.position;
    // The inner min keeps a position past the end from underflowing. A count of 0 with no error
    // means end of input.
    std::size_t count = std::min(buffer.size(), file.bytes.size() - std::min(position, file.bytes.size()));
    if (s.read_limit > 0) {
        // A nonzero read_limit makes reads short, so callers must keep reading until they have all
        // they need.
        count = std::min(count, s.read_limit);
    }
    if (count == 0) {
        return {};
    }
    std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(position), count, buffer.begin());
    if (file.device()) {
        // Erasing the consumed bytes lets every descriptor of a device share the same stream.
        file.bytes.erase(0, count);
    } else {
        d.position += count;
    }
    return {.bytes = count};
}

ErrorCode write_all(Handle handle, std::string_view bytes) {
    fuzz::State& s = state();
    // Because of the short-circuit, writes to standard error are neither counted nor refused, so
    // failure reports always reach error_output.
    if (handle != fuzz::STANDARD_ERROR && fuzz::refused(fuzz::Fault::Write, s.writes)) {
        return ENOSPC;
    }
    fuzz::Descriptor& d = fuzz::descriptor(handle);
    if (d.read_only) {
        return EBADF;
    }
    if (d.file->device()) {
        d.file->written += bytes;
        return 0;
    }
    std::string& file = d.file->bytes;
    // Writing past the end grows the file. For example, with size 5, position 3 and 4 bytes, it
    // resizes to 7 and replaces from 3. A position beyond the end leaves a gap of zero bytes.
    if (file.size() < d.position + bytes.size()) {
        file.resize(d.position + bytes.size());
    }
    file.replace(d.position, bytes.size(), bytes);
    d.position += bytes.size();
    return 0;
}

ErrorCode step_back(Handle handle, std::size_t bytes) {
    fuzz::Descriptor& d = fuzz::descriptor(handle);
    if (d.file->device()) {
        return ESPIPE;
    }
    if (bytes > d.position) {
        return EINVAL;
    }
    d.position -= bytes;
    return 0;
}

ErrorCode cut(Handle handle) {
    fuzz::Descriptor& d = fuzz::descriptor(handle);
    if (d.file->device() || d.read_only) {
        return EINVAL;
    }
    // A position beyond the end leaves the file as it is rather than growing it.
    d.file->bytes.resize(std::min(d.position, d.file->bytes.size()));
    return 0;
}

std::string absolute_name(const std::string& name) {
    // Relative names get "/scratch/", which is what failure reports show, e.g. /scratch/me.csv.
    return name.starts_with('/') ? name : "/scratch/" + name;
}

std::string describe(ErrorCode code) { return std::strerror(code); }

Handle standard_input() { return fuzz::STANDARD_INPUT; }
Handle standard_output() { return fuzz::STANDARD_OUTPUT; }
Handle standard_error() { return fuzz::STANDARD_ERROR; }

MissingStream prepare_process() { return {}; }

// Only the low 8 bits survive, as with a real exit status: 256 becomes 0. run_in_memory catches
// the throw.
void exit_process(std::uint32_t status) { throw fuzz::ProcessEnded{status & 0xFFU}; }

}  // namespace velkoran::platform
