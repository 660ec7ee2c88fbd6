// The one place where the program meets the operating system. Everything
// above it speaks of units, records and failure numbers; everything below it
// of one operating system's calls and error codes.
//
// A program names its side in main, as an object of PosixPlatform,
// WindowsPlatform or, in the tests and fuzzers, the platform of files in
// memory, and hands it to run_program: the units reach the system through
// that object alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velkoran {

// The line end of the program's own text that is no record of a run (the
// help, the findings of a check, the names of folders): the system's own,
// so that its tools read it as they read any other program's.
#if defined(_WIN32)
inline constexpr std::string_view NATIVE_LINE_END = "\r\n";
#else
inline constexpr std::string_view NATIVE_LINE_END = "\n";
#endif

class Platform {
public:
    using Handle = std::intptr_t;
    // An operating system error code; 0 is success.
    using ErrorCode = int;

    // Two names designate the same file exactly when their identities are equal.
    struct FileIdentity {
        std::uint64_t volume = 0;
        std::uint64_t file = 0;
        bool regular = false;  // a plain disk file, not a device or a pipe
        // A disk or a part of one: `file` is its device number, the same
        // through any node that names it.
        bool block_device = false;
        // Two units that wrote one of these would destroy what it holds;
        // other devices and pipes may be shared.
        [[nodiscard]] bool one_unit_only() const { return regular || block_device; }
        friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    };

    enum class OpenError : std::uint8_t {
        None,
        NotFound,      // the file or a directory on its path is missing
        AccessDenied,  // not even reading is allowed
        BadName,       // not a valid name for a file
        Other,
    };

    // How a unit uses its file, and what a stream is waited for.
    enum class Direction : std::uint8_t { Reading, Writing };

    struct OpenedFile {
        Handle handle = -1;
        bool read_only = false;
        // Why the file is open for reading only where another program holds
        // it and lets no one else write it: the system's words for that, for
        // a write to report. 0 where writing is refused for good.
        ErrorCode held_by_another = 0;
        bool created = false;  // missing until this open made it
        FileIdentity identity;
        OpenError error = OpenError::None;
        ErrorCode code = 0;
    };

    struct Transfer {
        std::size_t bytes = 0;  // 0 with no error, and ready, is the end of the input
        ErrorCode error = 0;
        // A stream that has nothing to give or no room for now (one that a
        // parent made non-blocking): wait_until_ready, then ask again.
        bool not_ready = false;
    };

    // A standard stream that the process could not be given a stand-in for.
    struct MissingStream {
        ErrorCode error = 0;  // 0: none is missing
        Handle stream = -1;
        std::string_view stand_in;  // the name of the file that could not be opened
    };

    // Opens a file for reading and writing at its first byte: an existing
    // one as it is, never asking to create it, and for reading only where
    // writing is refused or held by another program; a missing one created
    // empty, never over a file that appears in between (that one is opened
    // as it is). The identity is that of the file opened, whatever the name
    // names by now.
    //
    // A named pipe is opened for the one direction its unit uses: a reader
    // that held a writing end too would never see the end of the input,
    // and a writer that held a reading end would be its own reader. Like
    // any such open, it waits for the other end.
    virtual OpenedFile open_file(const std::string& name, Direction use) = 0;
    // Opens an existing file for reading only; a missing one is not found.
    virtual OpenedFile open_for_reading(const std::string& name) = 0;
    // What the system says as it closes the file: some (network file
    // systems, quotas) report a write that they had taken on trust only here.
    // The handle is gone either way.
    virtual ErrorCode close_file(Handle handle) = 0;
    // False when no file has that name.
    virtual bool identify(const std::string& name, FileIdentity& identity) = 0;
    // The file that standard output writes to; false when there is none to
    // weigh against the files of the units (closed, or not on this system).
    virtual bool standard_output_identity(FileIdentity& identity) = 0;

    virtual Transfer read_some(Handle handle, std::span<char> buffer) = 0;
    // Writes all bytes in as many calls as the system needs (one for a
    // record); stops early only where the stream is not ready for more,
    // saying how many went.
    virtual Transfer write_all(Handle handle, std::string_view bytes) = 0;
    // Returns when the stream can be read or written without "not ready",
    // or it has failed or ended (the next transfer tells which).
    virtual ErrorCode wait_until_ready(Handle handle, Direction direction) = 0;
    // Moves the position back over bytes that were read ahead but not used.
    virtual ErrorCode step_back(Handle handle, std::size_t bytes) = 0;
    // Cuts the file at its current position.
    virtual ErrorCode cut(Handle handle) = 0;
    // Keeps other runs from claiming the file until the handle is closed;
    // no program is kept from reading it. False when another run has
    // claimed it already. A file system that cannot claim files says true:
    // the file is written as it always was.
    virtual bool claim_for_writing(Handle handle) = 0;

    // Files written whole or not at all: written under a name of their own
    // in the same folder, then put in the place of the file they replace.
    // `to` then names the new file, or still the old one where that
    // failed, never a part of either; the two names are in one folder.
    virtual ErrorCode replace_file(const std::string& from, const std::string& to) = 0;
    // Removes the file's name from its folder; a file still open is kept
    // for those that hold it.
    virtual ErrorCode remove_file(const std::string& name) = 0;

    // The name made absolute against the working directory, not normalised.
    virtual std::string absolute_name(const std::string& name) = 0;
    virtual std::string describe(ErrorCode code) = 0;

    virtual Handle standard_input() = 0;
    virtual Handle standard_output() = 0;
    virtual Handle standard_error() = 0;

    // Whether the console the process writes to closes when it ends: a
    // window that a double click opened for it alone, and standard input
    // that window's keyboard. A run that fails then waits for RETURN, so
    // that its report can be read.
    virtual bool console_closes_at_exit() = 0;

    // Run once at the start, before any other call. A standard stream that
    // the process was started without gets a stand-in that refuses as a
    // closed stream does: else the run's own files would take its place and
    // get the console's lines.
    virtual MissingStream prepare_process() = 0;
    [[noreturn]] virtual void exit_process(std::uint32_t status) = 0;

    // ---- Asked by the check of a run's files and by the writing of a new
    // configuration: nothing here changes an existing file.

    // What open_file of the name would meet, found without opening or
    // creating anything.
    struct NameLook {
        OpenError error = OpenError::None;  // the refusal open_file would meet
        ErrorCode code = 0;
        bool exists = false;     // else open_file would create it
        bool read_only = false;  // it exists and would open for reading only
        bool folder = false;     // it is a folder (and open_file refuses it)
        // Of the file; of a missing one, the folder that would hold it, and
        // its last part as the system compares names: two missing names of
        // one file are the same folder and leaf.
        FileIdentity identity;
        std::string missing_leaf;
    };
    virtual NameLook look_up(const std::string& name) = 0;
    // Creates the file for writing only if no file has that name; never
    // opens an existing one.
    virtual OpenedFile create_new(const std::string& name) = 0;
    // Whether standard output is a terminal, which a person reads.
    virtual bool standard_output_is_terminal() = 0;
    // Whether the environment variable is set to a text that is not empty.
    virtual bool environment_has(const char* name) = 0;

protected:
    Platform() = default;
    Platform(const Platform&) = default;
    Platform& operator=(const Platform&) = default;
    ~Platform() = default;
};

}  // namespace velkoran
