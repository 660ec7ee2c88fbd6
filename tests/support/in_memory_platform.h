// Files in memory behind the platform seam, for running the whole program
// many times in one process, with the same product code that ships: a test
// or fuzzer hands an InMemoryPlatform to run_program where main hands the
// operating system's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform.h"

namespace velkoran::test_support {

// What exit_process throws instead of ending the process.
struct ProcessEnded {
    std::uint32_t status;
};

enum class Fault : std::uint8_t { None, Write, Read, Open, Close, Claim, Replace };

// One call that the system refuses: the `at`-th write, read, open, close,
// claim or replace (from 1), counting every file and the console but not standard
// error. A refused close still releases the handle, as the systems' do; a
// refused claim finds the file claimed by another run.
struct FaultPlan {
    Fault kind = Fault::None;
    std::size_t at = 0;
    Platform::OpenError open_error = Platform::OpenError::None;
    Platform::ErrorCode code = 0;
};

enum class FileKind : std::uint8_t {
    Regular,
    ReadOnly,        // a file that opens for reading only
    Device,          // every open of it reaches the same one stream of bytes
    ReadOnlyDevice,  // a device that opens for reading only
    BlockDevice,     // a disk: read and written at positions as a file is, never cut
};

// What a file that is not the measurement file holds when an open finds it
// there instead of creating it.
inline constexpr std::string_view FOUND_FILE_BYTES = "kept from before the run\r\n";

struct Setup {
    // The files there before the run: regular ones, unless `kinds` says
    // otherwise; a device gives its bytes when read, once.
    std::map<std::string, std::string> files;
    std::map<std::string, FileKind> kinds;
    // Names that designate each of their files in turn, one per look-up (an
    // identify or an open), and the last from then on: a name that another
    // process changes while the program runs.
    std::map<std::string, std::vector<std::string>> links;
    // Names that are folders: an open refuses them (EISDIR), as the systems
    // refuse to open a folder for writing, and a look-up says what they are.
    std::set<std::string> folders;
    // Folders that do not exist, wherever they would stand: a name with one
    // of these among its folders is not found, and nothing is created there.
    std::set<std::string> missing_folders;
    // What the first file that an open finds missing holds: the configuration
    // names the measurement file, and the fuzzer need not guess that name.
    std::string first_created;
    // The kinds of the files that opens find missing, in order: one that is
    // not Regular was there all along, holding first_created if it is the
    // first and FOUND_FILE_BYTES otherwise (a device other than a disk:
    // nothing). Missing entries are Regular: such a file is created.
    std::vector<FileKind> found_kinds;
    std::string console_input;
    std::size_t read_limit = 0;  // bytes per read at most; 0: as many as asked
    // Standard streams that a parent made non-blocking: every n-th transfer
    // on one (0: none; never the first after a wait) moves at most half its
    // bytes and finds the stream not ready. A transfer asked of a stream
    // that is not ready, without waiting first, is refused with EAGAIN: a
    // program that spins instead of waiting fails.
    std::size_t not_ready_every = 0;
    FaultPlan fault;
    bool console_closes_at_exit = false;
    // For a program that only reads, as the check of a run's files: the
    // first file that an open for reading finds missing was there all
    // along, holding first_created. Else such a file is not found.
    bool first_missing_read_is_there = false;
    // What the check of a run's files asks of the console and the environment.
    bool console_is_terminal = false;
    std::map<std::string, std::string> environment;
};

struct Outcome {
    std::uint32_t status = 0;
    std::map<std::string, std::string> files;    // regular files, read-only ones included
    std::map<std::string, std::string> devices;  // what was written to each device
    std::map<std::string, FileKind> kinds;       // of every file that is not Regular
    std::string console_output;
    std::string error_output;
    std::string console_input_left;  // what no read took
    std::string first_created_name;  // empty when no open found a file missing
    bool fault_struck = false;
    // A file or disk written through a handle that had not claimed it.
    bool written_unclaimed = false;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

class InMemoryPlatform final : public Platform {
public:
    explicit InMemoryPlatform(const Setup& setup);

    // What the run left, once it ended with `status`.
    [[nodiscard]] Outcome outcome(std::uint32_t status) const;

    OpenedFile open_file(const std::string& name, Direction use) override;
    OpenedFile open_for_reading(const std::string& name) override;
    ErrorCode close_file(Handle handle) override;
    bool identify(const std::string& name, FileIdentity& identity) override;
    bool standard_output_identity(FileIdentity& identity) override;
    Transfer read_some(Handle handle, std::span<char> buffer) override;
    Transfer write_all(Handle handle, std::string_view bytes) override;
    ErrorCode wait_until_ready(Handle handle, Direction direction) override;
    ErrorCode step_back(Handle handle, std::size_t bytes) override;
    ErrorCode cut(Handle handle) override;
    bool claim_for_writing(Handle handle) override;
    ErrorCode replace_file(const std::string& from, const std::string& to) override;
    ErrorCode remove_file(const std::string& name) override;
    std::string absolute_name(const std::string& name) override;
    std::string describe(ErrorCode code) override;
    Handle standard_input() override;
    Handle standard_output() override;
    Handle standard_error() override;
    bool console_closes_at_exit() override;
    MissingStream prepare_process() override;
    [[noreturn]] void exit_process(std::uint32_t status) override;
    NameLook look_up(const std::string& name) override;
    OpenedFile create_new(const std::string& name) override;
    bool standard_output_is_terminal() override;
    bool environment_has(const char* name) override;

private:
    struct File {
        std::string bytes;    // a device's: what it has still to give
        std::string written;  // a device's: what was written to it
        std::uint64_t id = 0;
        FileKind kind = FileKind::Regular;

        [[nodiscard]] bool device() const {
            return kind == FileKind::Device || kind == FileKind::ReadOnlyDevice;
        }
        [[nodiscard]] bool read_only() const {
            return kind == FileKind::ReadOnly || kind == FileKind::ReadOnlyDevice;
        }
    };
    struct Descriptor {
        File* file = nullptr;
        std::size_t position = 0;
        bool read_only = false;
        bool not_ready = false;
        bool waited = false;
        bool claimed = false;
    };

    bool refused(Fault kind, std::size_t& calls);
    bool cut_short(Handle handle);
    Descriptor& descriptor(Handle handle);
    std::string designated(const std::string& name);
    OpenedFile opened(File& file, bool read_only, bool created);
    // The open that the fault plan refuses, as it says.
    [[nodiscard]] OpenedFile planned_refusal() const;
    File& found_missing(const std::string& name);
    [[nodiscard]] bool in_missing_folder(const std::string& name) const;
    // The refusal of an open of `name` by its folders; none where it may be opened.
    [[nodiscard]] OpenedFile refused_by_folders(const std::string& name) const;
    static Platform::FileIdentity identity_of(const File& file);

    std::map<std::string, File> files_;
    std::map<std::string, std::vector<std::string>> links_;
    std::map<std::string, std::uint64_t> folders_;  // by name, the identity of each
    std::set<std::string> missing_folders_;
    std::map<std::string, std::size_t> link_turns_;
    File console_input_;
    File console_output_;
    File error_output_;
    std::vector<Descriptor> descriptors_;
    std::string first_created_;
    std::string first_created_name_;
    std::vector<FileKind> found_kinds_;
    std::size_t found_ = 0;
    std::uint64_t next_id_ = 1;
    std::size_t read_limit_ = 0;
    std::size_t not_ready_every_ = 0;
    std::size_t stream_transfers_ = 0;
    FaultPlan fault_;
    bool console_closes_at_exit_ = false;
    bool first_missing_read_is_there_ = false;
    bool console_is_terminal_ = false;
    std::string first_missing_looked_up_;
    std::uint64_t first_missing_id_ = 0;  // the file that look-up said was there
    std::map<std::string, std::string> environment_;
    std::size_t writes_ = 0;
    std::size_t reads_ = 0;
    std::size_t opens_ = 0;
    std::size_t closes_ = 0;
    std::size_t claims_ = 0;
    std::size_t replaces_ = 0;
    // Files that a replace or a remove took the name of: a handle open on
    // one still reaches it, as on the systems.
    std::vector<std::map<std::string, File>::node_type> unnamed_;
    bool fault_struck_ = false;
    bool written_unclaimed_ = false;
};

// Runs `program(platform)`, which ends through exit_process, on the files
// of `setup`, and gives what it left.
template <class Program>
Outcome run_in_memory(const Setup& setup, Program program) {
    InMemoryPlatform platform(setup);
    try {
        program(platform);
    } catch (const ProcessEnded& end) {
        return platform.outcome(end.status);
    }
    return platform.outcome(~0U);  // it returned: not a way a run may end
}

}  // namespace velkoran::test_support
