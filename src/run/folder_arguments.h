// The FOLDERs of a command line, every one looked at before anything runs:
// a call that names something else opens, creates and writes nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/platform.h"
#include "os/processes.h"

namespace velkoran {

struct Folder {
    std::string_view given;  // as the command line has it, to name it by
    std::string path;        // where its run starts; empty: the working directory
};

struct FolderArguments {
    // In the order given, each once: a folder named again, by any path to
    // it, is left out.
    std::vector<Folder> folders = {};
    // Why an argument is no FOLDER, as one line (empty: every one is).
    std::string refusal = {};
};

// An argument as messages show it: in quotes, its controls escaped.
std::string shown_argument(std::string_view argument);

// A FOLDER is a folder that holds a Velkoran.cfg, or the path of a
// Velkoran.cfg (on Windows, its name in any case), whose folder is meant.
FolderArguments look_at_folders(Platform& system, Processes& processes,
                                std::span<const std::string_view> given);

}  // namespace velkoran
