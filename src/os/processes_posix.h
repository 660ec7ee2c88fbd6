// Runs of the program itself on POSIX systems (Linux and its kin).
#pragma once

#include "os/processes.h"

namespace velkoran {

class PosixProcesses final : public Processes {
public:
    PathKind kind_of(const std::string& path) override;
    std::size_t last_name_start(std::string_view path) override;
    bool same_name(std::string_view one, std::string_view other) override;
    std::string in_folder(std::string_view folder, std::string_view name) override;
    Started start_own_program(const std::string& folder, std::span<const std::string> arguments,
                              bool captured) override;
    Ended wait_for(Handle process) override;
};

}  // namespace velkoran
