// The platform of 64-bit Windows.
#pragma once

#include "os/platform.h"

namespace velkoran {

// Windows side of Platform: each Handle is a HANDLE cast to an integer, and each name is read as
// UTF-8 where it is valid as such, else in the system code page, before the UTF-16 calls.
class WindowsPlatform final : public Platform {
public:
    // The use is ignored; an existing file falls back to read-only when access or sharing is
    // refused, and created is set only by an exclusive create.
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
    // True also when locking fails for any reason other than another holder's lock.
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

    // The missing leaf comes back with its ASCII letters lowercased.
    NameLook look_up(const std::string& name) override;
    OpenedFile create_new(const std::string& name) override;
    bool standard_output_is_terminal() override;
    bool environment_has(const char* name) override;
};

}  // namespace velkoran
