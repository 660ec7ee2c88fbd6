/*
 * Implements the platform seam over maps held in memory: files by name, folders with their
 * identities, links that change what a name designates, and a vector of descriptors whose index is
 * the handle. Every open appends a descriptor pointing at a File node. Reads and writes then move
 * that descriptor's position, or, for a device, consume its bytes and collect what was written. A
 * fault plan counts each kind of call and refuses just the planned one. A run constructs the
 * platform from a Setup, calls these methods until exit_process throws, and outcome then gathers
 * what the files, devices and console streams hold.
 */
#include "support/in_memory_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace velkoran::test_support {
namespace {

// These are indices into descriptors_, whose first three entries the constructor fills in this
// order.
constexpr Platform::Handle STANDARD_INPUT = 0;
constexpr Platform::Handle STANDARD_OUTPUT = 1;
constexpr Platform::Handle STANDARD_ERROR = 2;

}  // namespace

InMemoryPlatform::InMemoryPlatform(const Setup& setup)
    : links_(setup.links),
      missing_folders_(setup.missing_folders),
      first_created_(setup.first_created),
      found_kinds_(setup.found_kinds),
      read_limit_(setup.read_limit),
      not_ready_every_(setup.not_ready_every),
      fault_(setup.fault),
      console_closes_at_exit_(setup.console_closes_at_exit),
      first_missing_read_is_there_(setup.first_missing_read_is_there),
      console_is_terminal_(setup.console_is_terminal),
      environment_(setup.environment) {
    // Folders and files draw identities from one counter starting at 1, so no two share an id, and
    // 0 can mean none.
    for (const std::string& folder : setup.folders) {
        folders_[folder] = next_id_++;
    }
    for (const auto& [name, bytes] : setup.files) {
        File& file = files_[name];
        file.bytes = bytes;
        file.id = next_id_++;
        // A kind given for a name that is not among the files is ignored.
        if (const auto kind = setup.kinds.find(name); kind != setup.kinds.end()) {
            file.kind = kind->second;
        }
    }
    console_input_.bytes = setup.console_input;
    // Descriptors hold pointers into std::map nodes and members; map nodes keep their address
    // across inserts and extraction, so these pointers stay valid.
    descriptors_ = {{&console_input_}, {&console_output_}, {&error_output_}};
}

Outcome InMemoryPlatform::outcome(std::uint32_t status) const {
    Outcome outcome;
    outcome.status = status;
    outcome.console_output = console_output_.bytes;
    outcome.error_output = error_output_.bytes;
    // Clamped because a step back or a device-style erase could leave the position past the end;
    // console input is Regular, so its position advances.
    outcome.console_input_left =
        console_input_.bytes.substr(std::min(descriptors_[0].position, console_input_.bytes.size()));
    outcome.first_created_name = first_created_name_;
    outcome.fault_struck = fault_struck_;
    outcome.written_unclaimed = written_unclaimed_;
    // Files moved to unnamed_ by a replace or remove are not reported.
    for (const auto& [name, file] : files_) {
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

// Counts the call; true when it is the one the plan refuses.
bool InMemoryPlatform::refused(Fault kind, std::size_t& calls) {
    // The counter grows only for calls of the planned kind, so with at = 3 the third one is
    // refused and later ones (4, 5, …) never match again; at = 0 never matches because ++calls is
    // at least 1.
    if (fault_.kind != kind || ++calls != fault_.at) {
        return false;
    }
    fault_struck_ = true;
    return true;
}

// Whether this transfer on a standard stream finds it not ready; the
// descriptor then stays so until waited for.
bool InMemoryPlatform::cut_short(Handle handle) {
    Descriptor& d = descriptor(handle);
    // The descriptor is fetched first, so an unknown handle throws even when no stream is ever cut
    // short.
    if (not_ready_every_ == 0 || handle > STANDARD_ERROR) {
        return false;
    }
    if (d.waited) {
        d.waited = false;
        return false;
    }
    // A transfer right after a wait is not counted. With not_ready_every = 3, counted transfers 3,
    // 6, 9 are cut short.
    d.not_ready = ++stream_transfers_ % not_ready_every_ == 0;
    return d.not_ready;
}

InMemoryPlatform::Descriptor& InMemoryPlatform::descriptor(Handle handle) {
    // Closed handles stay in the vector with a null file, so the index stays meaningful; at()
    // throws std::out_of_range for a handle never given.
    return descriptors_.at(static_cast<std::size_t>(handle));
}

Platform::FileIdentity InMemoryPlatform::identity_of(const File& file) {
    const bool disk = file.kind == FileKind::BlockDevice;
    // Every file lives on volume 1; a disk is neither regular nor a device in the device() sense.
    return {.volume = 1, .file = file.id, .regular = !file.device() && !disk, .block_device = disk};
}

// The name of the file that a name designates at this look-up.
std::string InMemoryPlatform::designated(const std::string& name) {
    const auto link = links_.find(name);
    if (link == links_.end() || link->second.empty()) {
        return name;
    }
    std::size_t& turn = link_turns_[name];
    // Each name has its own turn. With links {"a": ["x", "y"]}, look-ups of "a" give "x", then
    // "y", then "y" from then on.
    return link->second[std::min(turn++, link->second.size() - 1)];
}

// The file an open found missing: created, or there all along as its kind
// says.
InMemoryPlatform::File& InMemoryPlatform::found_missing(const std::string& name) {
    // found_ counts every file found missing, so found_kinds_[0] is the first one's kind and the
    // first one holds first_created_ whatever its kind.
    const FileKind kind = found_ < found_kinds_.size() ? found_kinds_[found_] : FileKind::Regular;
    const bool first = found_++ == 0;
    File& file = files_[name];
    file.id = next_id_++;
    file.kind = kind;
    if (first) {
        first_created_name_ = name;
        file.bytes = first_created_;
    } else if (kind == FileKind::ReadOnly || kind == FileKind::BlockDevice) {
        // A Regular or Device file found missing stays empty.
        file.bytes = FOUND_FILE_BYTES;
    }
    return file;
}

// Every part of a name before a '/' is a folder.
bool InMemoryPlatform::in_missing_folder(const std::string& name) const {
    std::size_t start = 0;
    // Only segments followed by '/' are checked, never the leaf. For "a/b/c" the loop tests "a"
    // and "b"; a leading '/' makes the first segment empty.
    for (std::size_t end = 0; (end = name.find('/', start)) != std::string::npos; start = end + 1) {
        if (missing_folders_.contains(name.substr(start, end - start))) {
            return true;
        }
    }
    return false;
}

Platform::OpenedFile InMemoryPlatform::refused_by_folders(const std::string& name) const {
    OpenedFile refusal;
    // A missing folder is checked before the name itself being a folder; neither gives
    // OpenError::None.
    if (in_missing_folder(name)) {
        refusal.error = OpenError::NotFound;
        refusal.code = ENOENT;
    } else if (folders_.contains(name)) {
        refusal.error = OpenError::Other;
        refusal.code = EISDIR;
    }
    return refusal;
}

Platform::OpenedFile InMemoryPlatform::planned_refusal() const {
    OpenedFile refusal;
    refusal.error = fault_.open_error;
    refusal.code = fault_.code;
    return refusal;
}

// No file in memory is a named pipe: each opens as a disk file or a device
// does, whatever its unit's use.
Platform::OpenedFile InMemoryPlatform::open_file(const std::string& name, Direction /*use*/) {
    // The fault is counted before the name is resolved, and resolving consumes one link turn.
    if (refused(Fault::Open, opens_)) {
        return planned_refusal();
    }
    const std::string file_name = designated(name);
    if (const OpenedFile refusal = refused_by_folders(file_name); refusal.error != OpenError::None) {
        return refusal;
    }
    const auto entry = files_.find(file_name);
    const bool missing = entry == files_.end();
    // Looking up a missing name in files_ through operator[] in found_missing inserts it.
    File& file = missing ? found_missing(file_name) : entry->second;
    // A file found missing that is not Regular was there all along.
    return opened(file, file.read_only(), missing && file.kind == FileKind::Regular);
}

Platform::OpenedFile InMemoryPlatform::open_for_reading(const std::string& name) {
    if (refused(Fault::Open, opens_)) {
        return planned_refusal();
    }
    const std::string file_name = designated(name);
    if (const OpenedFile refusal = refused_by_folders(file_name); refusal.error != OpenError::None) {
        return refusal;
    }
    const auto entry = files_.find(file_name);
    // Only while no open has found a file missing. The id reuses the one look_up handed out for
    // the same name, so identify and open agree.
    if (entry == files_.end() && first_missing_read_is_there_ && found_ == 0) {
        ++found_;
        first_created_name_ = file_name;
        File& file = files_[file_name];
        // The file that a look-up said was there is the one found.
        file.id =
            first_missing_id_ != 0 && file_name == first_missing_looked_up_ ? first_missing_id_ : next_id_++;
        file.bytes = first_created_;
        // Always read-only and never reported as created.
        return opened(file, true, false);
    }
    if (entry == files_.end()) {
        OpenedFile missing;
        missing.error = OpenError::NotFound;
        missing.code = ENOENT;
        return missing;
    }
    return opened(entry->second, true, false);
}

Platform::OpenedFile InMemoryPlatform::opened(File& file, bool read_only, bool created) {
    // Handles are never reused: each open gets the next index.
    descriptors_.push_back({.file = &file, .read_only = read_only});
    OpenedFile opened;
    opened.handle = static_cast<Handle>(descriptors_.size() - 1);
    opened.read_only = read_only;
    opened.created = created;
    opened.identity = identity_of(file);
    return opened;
}

Platform::ErrorCode InMemoryPlatform::close_file(Handle handle) {
    descriptor(handle).file = nullptr;
    // The descriptor is released before the fault check.
    return refused(Fault::Close, closes_) ? fault_.code : 0;
}

bool InMemoryPlatform::identify(const std::string& name, Platform::FileIdentity& identity) {
    const std::string file_name = designated(name);
    if (const auto folder = folders_.find(file_name); folder != folders_.end()) {
        identity = {.volume = 1, .file = folder->second};
        return true;
    }
    const auto entry = files_.find(file_name);
    if (entry == files_.end()) {
        return false;
    }
    identity = identity_of(entry->second);
    return true;
}

// The console is no file that a unit could open.
bool InMemoryPlatform::standard_output_identity(Platform::FileIdentity& /*identity*/) { return false; }

Platform::Transfer InMemoryPlatform::read_some(Handle handle, std::span<char> buffer) {
    if (refused(Fault::Read, reads_)) {
        // A planned read fault comes before any readiness check.
        return {.error = EIO};
    }
    Descriptor& d = descriptor(handle);
    // A stream left not ready by an earlier cut stays refused until wait_until_ready clears it.
    if (d.not_ready) {
        return {.error = EAGAIN};
    }
    if (cut_short(handle)) {
        return {.not_ready = true};
    }
    File& file = *d.file;
    // A device has no position: every unit that reads it takes what comes next.
    const std::size_t position = file.device() ? 0 : d.position;
    // With 10 bytes, position 7 and a buffer of 8, count is 3; a read_limit of 2 makes it 2. A
    // count of 0 returns an empty transfer.
    std::size_t count = std::min(buffer.size(), file.bytes.size() - std::min(position, file.bytes.size()));
    if (read_limit_ > 0) {
        count = std::min(count, read_limit_);
    }
    if (count == 0) {
        return {};
    }
    std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(position), count, buffer.begin());
    if (file.device()) {
        // A device gives its bytes once, from the front.
        file.bytes.erase(0, count);
    } else {
        d.position += count;
    }
    return {.bytes = count};
}

Platform::Transfer InMemoryPlatform::write_all(Handle handle, std::string_view bytes) {
    // Standard error is neither counted nor refused, so the plan's count matches the header's.
    if (handle != STANDARD_ERROR && refused(Fault::Write, writes_)) {
        return {.error = ENOSPC};
    }
    Descriptor& d = descriptor(handle);
    if (d.read_only) {
        return {.error = EBADF};
    }
    if (d.not_ready) {
        return {.error = EAGAIN};
    }
    const bool not_ready = cut_short(handle);
    if (not_ready) {
        // Half is rounded down: 5 bytes become 2, and the caller sees not_ready.
        bytes = bytes.substr(0, bytes.size() / 2);
    }
    if (d.file->device()) {
        d.file->written += bytes;
    } else {
        // Files and disks must be claimed before they are written; the console is not.
        written_unclaimed_ = written_unclaimed_ || (handle > STANDARD_ERROR && !d.claimed);
        std::string& file = d.file->bytes;
        if (file.size() < d.position + bytes.size()) {
            // Writing past the end fills the gap with null bytes through resize.
            file.resize(d.position + bytes.size());
        }
        file.replace(d.position, bytes.size(), bytes);
        d.position += bytes.size();
    }
    return {.bytes = bytes.size(), .not_ready = not_ready};
}

Platform::ErrorCode InMemoryPlatform::wait_until_ready(Handle handle, Direction /*direction*/) {
    Descriptor& d = descriptor(handle);
    // waited is set only if the stream was not ready, so the next transfer skips one cut.
    d.waited = d.not_ready;
    d.not_ready = false;
    return 0;
}

Platform::ErrorCode InMemoryPlatform::step_back(Handle handle, std::size_t bytes) {
    Descriptor& d = descriptor(handle);
    // Devices have no position to step back in, and the position never goes below 0.
    if (d.file->device()) {
        return ESPIPE;
    }
    if (bytes > d.position) {
        return EINVAL;
    }
    d.position -= bytes;
    return 0;
}

Platform::ErrorCode InMemoryPlatform::replace_file(const std::string& from, const std::string& to) {
    if (refused(Fault::Replace, replaces_)) {
        return fault_.code;
    }
    // Only the destination is checked against folders, after the fault is counted.
    if (const OpenedFile refusal = refused_by_folders(to); refusal.error != OpenError::None) {
        return refusal.code;
    }
    auto moved = files_.extract(from);
    if (moved.empty()) {
        return ENOENT;
    }
    if (auto replaced = files_.extract(to); !replaced.empty()) {
        // The replaced file's node is kept, so a handle open on it still reaches it.
        unnamed_.push_back(std::move(replaced));
    }
    moved.key() = to;
    files_.insert(std::move(moved));
    return 0;
}

Platform::ErrorCode InMemoryPlatform::remove_file(const std::string& name) {
    auto removed = files_.extract(name);
    if (removed.empty()) {
        return ENOENT;
    }
    unnamed_.push_back(std::move(removed));
    return 0;
}

Platform::ErrorCode InMemoryPlatform::cut(Handle handle) {
    Descriptor& d = descriptor(handle);
    if (d.file->device() || d.file->kind == FileKind::BlockDevice || d.read_only) {
        return EINVAL;
    }
    // Truncation only ever shrinks the file, to the descriptor's position.
    d.file->bytes.resize(std::min(d.position, d.file->bytes.size()));
    return 0;
}

bool InMemoryPlatform::claim_for_writing(Handle handle) {
    // A refused claim leaves the descriptor unclaimed, so a later write through it sets
    // written_unclaimed.
    if (refused(Fault::Claim, claims_)) {
        return false;
    }
    descriptor(handle).claimed = true;
    return true;
}

std::string InMemoryPlatform::absolute_name(const std::string& name) {
    // Relative names are placed under a fixed folder.
    return name.starts_with('/') ? name : "/scratch/" + name;
}

std::string InMemoryPlatform::describe(ErrorCode code) { return std::strerror(code); }

Platform::Handle InMemoryPlatform::standard_input() { return STANDARD_INPUT; }
Platform::Handle InMemoryPlatform::standard_output() { return STANDARD_OUTPUT; }
Platform::Handle InMemoryPlatform::standard_error() { return STANDARD_ERROR; }

bool InMemoryPlatform::console_closes_at_exit() { return console_closes_at_exit_; }

Platform::MissingStream InMemoryPlatform::prepare_process() { return {}; }

// Only the low 8 bits survive: 256 ends with 0 and 257 with 1.
void InMemoryPlatform::exit_process(std::uint32_t status) { throw ProcessEnded{status & 0xFFU}; }

// Folders are there but for those of missing_folders: a missing name is
// created wherever else it stands, and two missing names are one file when
// they are equal.
Platform::NameLook InMemoryPlatform::look_up(const std::string& name) {
    NameLook look;
    const std::string file_name = designated(name);
    if (const OpenedFile refusal = refused_by_folders(file_name); refusal.error != OpenError::None) {
        look.error = refusal.error;
        look.code = refusal.code;
        // A missing folder gives NotFound with exists false; a folder gives its identity and an
        // error for opening.
        look.exists = folders_.contains(file_name);
        look.folder = look.exists;
        if (look.folder) {
            look.identity = {.volume = 1, .file = folders_.at(file_name)};
        }
        return look;
    }
    const auto entry = files_.find(file_name);
    // The first missing name that a program which only reads looks up is
    // the one its first open for reading will find there.
    if (entry == files_.end() && first_missing_read_is_there_ && found_ == 0 &&
        (first_missing_looked_up_.empty() || first_missing_looked_up_ == file_name)) {
        first_missing_looked_up_ = file_name;
        if (first_missing_id_ == 0) {
            first_missing_id_ = next_id_++;
        }
        look.exists = true;
        look.identity = {.volume = 1, .file = first_missing_id_, .regular = true};
        return look;
    }
    if (entry == files_.end()) {
        look.missing_leaf = name;
        return look;
    }
    look.exists = true;
    look.read_only = entry->second.read_only();
    look.identity = identity_of(entry->second);
    return look;
}

Platform::OpenedFile InMemoryPlatform::create_new(const std::string& name) {
    // No fault plan and no link apply here; an existing file or folder of that name gives EEXIST.
    if (in_missing_folder(name)) {
        return refused_by_folders(name);
    }
    if (files_.contains(name) || folders_.contains(name)) {
        OpenedFile refused;
        refused.error = OpenError::Other;
        refused.code = EEXIST;
        return refused;
    }
    File& file = files_[name];
    file.id = next_id_++;
    return opened(file, false, true);
}

bool InMemoryPlatform::standard_output_is_terminal() { return console_is_terminal_; }

bool InMemoryPlatform::environment_has(const char* name) {
    const auto entry = environment_.find(name);
    // A variable set to an empty value counts as absent.
    return entry != environment_.end() && !entry->second.empty();
}

}  // namespace velkoran::test_support
