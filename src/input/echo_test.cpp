#include "input/echo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/in_memory_platform.h"
#include "support/measurement_files.h"
#include "support/whole_run.h"

namespace velkoran {
namespace {

// A measurement file whose text fields hold what a terminal takes for
// commands: an escape sequence that clears the screen in the date, a bell
// and one that sets the window title in the column-header line.
test_support::Setup hostile_texts(bool terminal) {
    std::string file = test_support::measurement_file(2, 1);
    const std::string date = "2026-07-14 07:30:00";
    file.replace(file.find(date), 4, "\x1b[2J");
    const std::string column_header = "  lambda";
    file.replace(file.find(column_header), 8, "\a\x1b]0;x\x07");
    test_support::Setup setup;
    setup.files = {{"Velkoran.cfg", test_support::configuration("meas.txt", "me.csv", "cin.csv", 2, 1)},
                   {"meas.txt", file}};
    setup.console_input = "\n";
    setup.console_is_terminal = terminal;
    return setup;
}

bool holds_a_control(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < ' ' && c != '\r' && c != '\n') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// On a terminal the echo shows each control byte of a text as `?`, and
// every file gets the bytes as they are; a console that is a file or a
// pipe gets them as they are too.
TEST(Echo, ControlBytesOfTextsReachNoTerminal) {
    const auto on_terminal = test_support::run_in_memory(hostile_texts(true), test_support::whole_run);
    const auto on_file = test_support::run_in_memory(hostile_texts(false), test_support::whole_run);
    ASSERT_EQ(on_terminal.status, 0U) << on_terminal.error_output;
    ASSERT_EQ(on_file.status, 0U) << on_file.error_output;

    EXPECT_FALSE(holds_a_control(on_terminal.console_output)) << on_terminal.console_output;
    EXPECT_NE(on_terminal.console_output.find("?[2J-07-14 07:30:00"), std::string::npos);
    EXPECT_NE(on_terminal.console_output.find("?"
                                              "?]0;x?"),
              std::string::npos);

    EXPECT_TRUE(holds_a_control(on_file.console_output));
    EXPECT_EQ(on_terminal.console_output.size(), on_file.console_output.size()) << "one byte for one";
    EXPECT_EQ(on_terminal.files, on_file.files) << "the files hold the bytes as they are";
    EXPECT_NE(on_terminal.files.at("prtotocol.dat").find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace velkoran
