/*
 * Checks, before a run, each of the four files a run opens, in the run's order, and reports as an
 * error the failure a run would end with, tied to the line of Velkoran.cfg that names the file.
 * For each open, check_opens builds the name from the path prefix and looks it up through
 * Platform. It turns any lookup error into a failure and a reason with refusal and why. A list of
 * Held files models what the units hold: it starts with Velkoran.cfg, loses it when the m/e table
 * opens, and gains each open that passes. A later open is matched against that list and against
 * standard output.
 */
#include "check/open_check.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "store/file_names.h"
#include "store/file_units.h"
#include "store/records.h"
#include "units/failure.h"
#include "units/text_unit.h"
#include "units/units.h"

namespace velkoran {
namespace {

// A file as a unit would hold it: an existing one by its identity, a
// missing one (which the open would create) by its folder and leaf.
struct Held {
    UnitNumber unit = 0;
    std::string_view what;
    Platform::FileIdentity identity;
    std::string missing_leaf;
    bool exists = false;

    // Existence must agree first. An existing file matches by identity only when one_unit_only
    // holds for the held identity; a missing one matches by identity and by the leaf the open
    // would create.
    [[nodiscard]] bool same_file(const Platform::NameLook& look) const {
        if (look.exists != exists) {
            return false;
        }
        return exists ? identity.one_unit_only() && identity == look.identity
                      : identity == look.identity && missing_leaf == look.missing_leaf;
    }
};

// A run's opens, in its order; the protocol file is named by the prefix.
struct Open {
    UnitNumber unit;
    std::string_view what;
    Text<80> Configuration::*name;
    bool written;
};

// The order matters: the m/e table check relies on Velkoran.cfg still being held, and each later
// open is matched against the files that earlier ones hold.
constexpr std::array<Open, 4> OPENS{{
    {MEASUREMENT_UNIT, "the measurement file", &Configuration::measurement_file_name, false},
    {ME_TABLE_UNIT, "the m/e table", &Configuration::me_table_file_name, true},
    {CIN_TABLE_UNIT, "the c/in table", &Configuration::cin_table_file_name, true},
    {PROTOCOL_UNIT, "the protocol file", &Configuration::path_prefix, true},
}};

// The line of Velkoran.cfg that holds a name, from 1.
template <std::size_t... I>
std::size_t line_of_name(Text<80> Configuration::*name, std::index_sequence<I...> /*fields*/) {
    std::size_t line = 0;
    ((NameLineFields::field<I>::member == name ? line = I + 1 : 0), ...);
    return line;
}

std::string ends_with(FailureNumber failure) {
    return "a run ends with failure " + std::to_string(static_cast<int>(failure));
}

// None gives no failure, so the check goes on; any error not listed maps to OpenFailure.
std::optional<FailureNumber> refusal(Platform::OpenError error) {
    switch (error) {
    case Platform::OpenError::None:
        return std::nullopt;
    case Platform::OpenError::NotFound:
        return FailureNumber::FileNotFound;
    case Platform::OpenError::AccessDenied:
        return FailureNumber::PermissionDenied;
    case Platform::OpenError::BadName:
        return FailureNumber::FileNameSpecificationError;
    default:
        return FailureNumber::OpenFailure;
    }
}

std::string why(Platform& system, const Platform::NameLook& look) {
    if (look.folder) {
        return "it is a folder";
    }
    switch (look.error) {
    case Platform::OpenError::NotFound:
        return "a folder of its name does not exist";
    case Platform::OpenError::AccessDenied:
        return look.exists ? "permission to read it is denied" : "its folder may not be written";
    case Platform::OpenError::BadName:
        return "it is no valid file name";
    default:
        return system.describe(look.code);
    }
}

// Windows opens a device, not a file, for these names, whatever follows
// their first point: a table written there is lost.
[[maybe_unused]] bool names_a_device(std::string_view name) {
    // For example, "C:\out\lpt1 .txt" leaves "lpt1 .txt", which is cut at the point to "lpt1 ",
    // upper-cased to "LPT1 " and trimmed to "LPT1", a device.
    const auto slash = name.find_last_of("/\\:");
    std::string stem(name.substr(slash == std::string_view::npos ? 0 : slash + 1));
    stem = stem.substr(0, stem.find('.'));
    std::ranges::transform(stem, stem.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    stem = std::string(trim_trailing_blanks(stem));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

}  // namespace

void check_opens(Platform& system, const CheckedFile& configuration, const Configuration& names,
                 std::string_view folder, Findings& findings) {
    const std::string_view prefix = view_of(names.path_prefix);
    std::vector<Held> held;
    // Unit 2 holds Velkoran.cfg until the m/e table takes its place.
    const Platform::NameLook configuration_look = system.look_up(in_folder(folder, CONFIGURATION_FILE_NAME));
    held.push_back({CONFIGURATION_UNIT, "Velkoran.cfg", configuration_look.identity, {}, true});
    Platform::FileIdentity console;
    // Standard output counts as a file only when its identity is found and one_unit_only holds for
    // it.
    const bool console_is_file = system.standard_output_identity(console) && console.one_unit_only();
    for (const Open& open : OPENS) {
        const std::string given = build_file_name(
            prefix, open.unit == PROTOCOL_UNIT ? PROTOCOL_FILE_NAME : view_of(names.*open.name));
        const std::size_t line_number =
            line_of_name(open.name, std::make_index_sequence<NameLineFields::count>());
        const auto line = configuration.lines.line(line_number);
        // The mark spans the whole line, and it is one column wide when the line is absent or
        // empty.
        const Place place{
            .line = line_number, .column = 1, .width = std::max<std::size_t>(line ? line->size() : 1, 1)};
        // Each error reads as the file's role, its quoted name, the reason and the failure a run
        // ends with.
        const auto error = [&](FailureNumber failure, const std::string& text) {
            findings.error(
                configuration.number, place, line,
                std::string(open.what) + " " + quoted(given) + ": " + text + "; " + ends_with(failure));
        };
        const std::string name(name_to_open(given));
        if (!names_a_file(name)) {
            error(FailureNumber::FileNameSpecificationError,
                  name.empty() ? "no file name, the name is blank" : "a file name holds no NUL");
            continue;
        }
        const Platform::NameLook look = system.look_up(in_folder(folder, name));
        if (const auto failure = refusal(look.error)) {
            error(*failure, why(system, look));
            continue;
        }
        // This runs before the holder search, so that once the front entry is erased, Velkoran.cfg
        // can no longer be found as a holder.
        if (open.unit == ME_TABLE_UNIT && held.front().same_file(look)) {
            findings.warning(
                configuration.number, place, line,
                "the m/e table is Velkoran.cfg itself: a run writes the table after its five lines");
        } else if (open.unit == ME_TABLE_UNIT) {
            held.erase(held.begin());  // the open releases Velkoran.cfg first
        }
        // Compares against the lookup made at the start, since by now the list may no longer hold
        // Velkoran.cfg.
        if (open.unit == CIN_TABLE_UNIT && look.exists && configuration_look.identity == look.identity) {
            findings.warning(
                configuration.number, place, line,
                "the c/in table is Velkoran.cfg itself: a run replaces the configuration with the table");
        }
        const auto holder = std::ranges::find_if(held, [&](const Held& h) { return h.same_file(look); });
        // The m/e table may share Velkoran.cfg's unit only when it is that very file, the case
        // warned of above.
        if (holder != held.end() && !(open.unit == ME_TABLE_UNIT && holder->unit == CONFIGURATION_UNIT)) {
            error(FailureNumber::OpenFailure, "it is the same file as " + std::string(holder->what) +
                                                  " (unit " + std::to_string(holder->unit) + ")");
            continue;
        }
        if (console_is_file && look.exists && look.identity == console) {
            error(FailureNumber::OpenFailure, "it is the file that standard output writes to (unit -1)");
            continue;
        }
        // The file is held before the read-only and missing checks, which do not skip, so later
        // opens still collide with it.
        held.push_back({open.unit, open.what, look.identity, look.missing_leaf, look.exists});
        if (open.written && look.read_only) {
            error(FailureNumber::WriteToReadonlyFile, "the file may only be read, and a run writes it");
        }
        // Only the measurement file is read; a missing one is created empty, so the first read
        // meets its end.
        if (!open.written && !look.exists) {
            error(FailureNumber::EndOfFileDuringRead,
                  "file not found: it, or a folder of its name, does not exist, and a run creates it empty");
        }
#if defined(_WIN32)
        if (open.written && names_a_device(name)) {
            findings.warning(
                configuration.number, place, line,
                std::string(open.what) + " " + quoted(given) +
                    " is named after a Windows device, not a file: what a run writes there is lost");
        }
#endif
    }
}

}  // namespace velkoran
