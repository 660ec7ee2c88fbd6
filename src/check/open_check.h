// The opens a run makes, weighed as the run would weigh them, without
// opening or creating anything: each that would end the run is an error
// that names the failure it would end with.
#pragma once

#include <array>
#include <string_view>

#include "check/checked_read.h"
#include "check/findings.h"
#include "layout/text.h"

namespace velkoran {

// Lines 1 to 4 of Velkoran.cfg as a run reads them.
struct NameLines {
    std::array<Text<80>, 4> lines{};
};

// `folder` is where the run would start (see check_folder).
void check_opens(const CheckedFile& configuration, const NameLines& names, std::string_view folder,
                 Findings& findings);

}  // namespace velkoran
