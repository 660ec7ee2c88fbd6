/*
 * Checks build_file_name against a table of prefix and name pairs, and trim_trailing_blanks on one
 * string.
 */
#include "run/file_set.h"

#include <gtest/gtest.h>

#include "store/records.h"

namespace velkoran {
namespace {

TEST(FileNames, OnlyTrailingBlanksAreTrimmedAndNothingIsPutBetween) {
    struct Case {
        std::string_view prefix;
        std::string_view name;
        const char* file_name;
    };
    // Only trailing spaces go, from both parts, and no separator is added: "run7" and
    // "spectra.txt" give "run7spectra.txt", while a trailing tab stops the trim.
    const Case cases[] = {
        {"run7/   ", "spectra.txt   ", "run7/spectra.txt"},
        {"run7", "spectra.txt", "run7spectra.txt"},
        {"run7/", "  out.csv", "run7/  out.csv"},
        {"   ", "  out.csv", "  out.csv"},
        {"run7/", "   ", "run7/"},
        {"   ", "", ""},
        {" data\t ", "a b \t", " data\ta b \t"},
        {"run7/", PROTOCOL_FILE_NAME, "run7/prtotocol.dat"},
    };
    for (const Case& c : cases) {
        // The bars bracket the parts so that their blanks show.
        EXPECT_EQ(build_file_name(c.prefix, c.name), c.file_name) << '|' << c.prefix << '|' << c.name << '|';
    }
    EXPECT_EQ(trim_trailing_blanks("  a  "), "  a");
}

}  // namespace
}  // namespace velkoran
