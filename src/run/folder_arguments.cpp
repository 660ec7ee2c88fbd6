/*
 * Decides, for each command-line argument, which folder it means and where that folder's
 * Velkoran.cfg lies. The first argument that means none is refused before anything runs. meant_by
 * sorts a path through Processes; look_at_folders then takes the configuration's file identity
 * from Platform, so a folder reached by a second path is kept only once, in the order first given.
 */
#include "run/folder_arguments.h"

#include <algorithm>

#include "store/records.h"
#include "units/failure.h"

namespace velkoran {
namespace {

constexpr std::string_view WHAT_A_FOLDER_IS =
    "a FOLDER is a folder that holds a Velkoran.cfg, or the path of a Velkoran.cfg";
constexpr std::string_view HOW_TO_MAKE_ONE = "velkoran --init FILE writes one for the measurement file FILE";

// Also used when a configuration that was seen has gone before its identity is taken.
std::string missing(std::string_view argument) {
    return "no folder or file " + shown_argument(argument) + ": " + std::string(WHAT_A_FOLDER_IS);
}

// The folder the argument means and the path of its configuration; or why
// it means none, in `refusal`.
struct Meant {
    std::string folder = {};
    std::string configuration = {};
    std::string refusal = {};
};

// A folder counts only if its Velkoran.cfg is a file. A file counts only if its last name matches
// by same_name, and the folder is then the path up to that name: "a/Velkoran.cfg" gives "a/".
Meant meant_by(Processes& processes, std::string_view argument) {
    const std::string path(argument);
    switch (processes.kind_of(path)) {
    case Processes::PathKind::Missing:
        return {.refusal = missing(argument)};
    case Processes::PathKind::Folder: {
        std::string configuration = processes.in_folder(path, CONFIGURATION_FILE_NAME);
        if (processes.kind_of(configuration) != Processes::PathKind::File) {
            return {.refusal = "the folder " + shown_argument(argument) +
                               " holds no Velkoran.cfg, which a FOLDER needs (" +
                               std::string(HOW_TO_MAKE_ONE) + ")"};
        }
        return {.folder = path, .configuration = configuration};
    }
    case Processes::PathKind::File:
        break;
    }
    const std::size_t name_start = processes.last_name_start(path);
    if (!processes.same_name(path.substr(name_start), CONFIGURATION_FILE_NAME)) {
        return {.refusal = shown_argument(argument) + " is a file but no Velkoran.cfg: " +
                           std::string(WHAT_A_FOLDER_IS) + " (" + std::string(HOW_TO_MAKE_ONE) + ")"};
    }
    return {.folder = path.substr(0, name_start), .configuration = path};
}

}  // namespace

std::string shown_argument(std::string_view argument) {
    // Built in steps: GCC 12 warns wrongly of a literal put before a string.
    std::string shown(1, '"');
    shown += shown_name(argument);
    return shown + '"';
}

FolderArguments look_at_folders(Platform& system, Processes& processes,
                                std::span<const std::string_view> given) {
    FolderArguments arguments;
    std::vector<Platform::FileIdentity> configurations;
    for (const std::string_view argument : given) {
        Meant meant = meant_by(processes, argument);
        Platform::FileIdentity identity;
        // Identity is what lets two different paths to one configuration count as one.
        if (meant.refusal.empty() && !system.identify(meant.configuration, identity)) {
            meant.refusal = missing(argument);  // gone since it was looked at
        }
        // One refusal ends the whole look, so no folder runs.
        if (!meant.refusal.empty()) {
            return {.refusal = meant.refusal};
        }
        // A repeated identity is dropped, and the first argument that named it is kept.
        if (std::ranges::find(configurations, identity) == configurations.end()) {
            configurations.push_back(identity);
            arguments.folders.push_back({.given = argument, .path = meant.folder});
        }
    }
    return arguments;
}

}  // namespace velkoran
