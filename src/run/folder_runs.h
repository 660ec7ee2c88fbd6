// A call over several folders: in each, the run that a run started there
// is, as a process of this program of its own.
//
// A process per folder, not runs one after another in this one: each
// folder's files are then byte for byte what a run started there writes,
// since it is one (its working directory, its names, its claims and its
// reports); its memory is a run's fixed store, whatever the number of
// folders; and a failure or a crash in one folder cannot reach another or
// the call.
#pragma once

#include <cstdint>
#include <span>

#include "os/platform.h"
#include "os/processes.h"
#include "run/command_line.h"
#include "run/folder_arguments.h"
#include "units/units.h"

namespace velkoran {

// Runs in the folders, up to command.jobs at a time, each without its
// prompt. With several folders, a line names each before its console
// output, which is shown whole and in the order given, and a run that fails
// is named on standard error after its report; at the end one line there
// names those that failed. Returns the status the call ends with: 0 when
// every run ended normally, otherwise that of the first folder, in the
// order given, whose run did not.
std::uint32_t run_in_folders(Units& units, Processes& processes, std::span<const Folder> folders,
                             const CommandLine& command);

}  // namespace velkoran
