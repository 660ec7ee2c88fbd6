// Runs of the program itself on Windows.
#pragma once

#include <mutex>

#include "os/processes.h"

namespace velkoran {

class WindowsProcesses final : public Processes {
public:
    PathKind kind_of(const std::string& path) override;
    std::size_t last_name_start(std::string_view path) override;
    bool same_name(std::string_view one, std::string_view other) override;
    std::string in_folder(std::string_view folder, std::string_view name) override;
    Started start_own_program(const std::string& folder, std::span<const std::string> arguments,
                              bool captured) override;
    Ended wait_for(Handle process) override;

private:
    // A pipe's end is inheritable only while its run is being started:
    // one started at the same time would inherit it as well and keep the
    // pipe open after its own run has ended.
    std::mutex starting_;
};

}  // namespace velkoran
