/*
 * Tests text units on real files in the fixture's scratch directory: records written and read,
 * names cleaned up before an open, and the failure reports that end a run. A test that expects a
 * failure runs the code in a death-test child through as_run and checks its exit code, which is
 * the failure number, and the report on standard error. Each child starts from the parent's unit
 * state at the time of the fork, so units opened in the parent are already connected in the child.
 * ProtectedRegularFiles changes one kernel setting for a single test and puts it back.
 */
#include "units/text_unit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/platform.h"
#include "support/scratch_directory.h"

namespace velkoran {
namespace {

using ::testing::ExitedWithCode;

// Adds two things to the scratch-directory fixture: a way to read the lines that follow a failure
// report, and a way to drop from root to user nobody so that file permissions apply.
class TextUnitTest : public test_support::ScratchDirectory {
protected:
    // Runs `read` in a child whose standard error goes to a file, so that
    // any byte can be compared; the child must end with failure `number`.
    // Gives what followed the report line.
    template <class Read>
    std::string after_report(int number, Read read) {
        // The redirection happens inside the child, so the parent's standard error is untouched.
        // The empty pattern matches anything because the report goes to errors.txt and never
        // reaches the death test's capture.
        EXPECT_EXIT(as_run([&] {
                        ::dup2(::open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
                        read();
                    }),
                    ExitedWithCode(number), "");
        // The child has exited by now, so the whole report is in the file.
        const std::string errors = read_file("errors.txt");
        EXPECT_TRUE(errors.starts_with("velkoran: severe (" + std::to_string(number) + ")")) << errors;
        const auto line_end = errors.find('\n');
        return line_end == std::string::npos ? errors : errors.substr(line_end + 1);
    }

    // Lets user nobody into the scratch directory; the caller then becomes
    // nobody, for whom file permissions hold.
    void open_to_nobody() const { std::filesystem::permissions(path_, std::filesystem::perms::all); }
    // When the caller is not root this does nothing. setgid comes first because the process could
    // no longer change its group once it has given up uid 0. Exit code 99 is not one of the
    // failure numbers the tests expect, so a failed drop shows up as a wrong exit code.
    static void become_nobody() {
        constexpr uid_t NOBODY = 65534;
        if (::getuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            ::_exit(99);
        }
    }
};

// Pads the text with blanks to 80 characters, the form an A80 field gives a shorter line: "lf"
// becomes 'l', 'f' and 78 blanks.
Text<80> line_of(const std::string& text) {
    Text<80> line{};
    line.fill(' ');
    std::copy(text.begin(), text.end(), line.begin());
    return line;
}

// ---- writing

TEST_F(TextUnitTest, EachRecordReachesTheFileWhenItsWriteEnds) {
    // `$` ends the record without a line end, yet the bytes reach the file as soon as the write
    // returns.
    open_unit(units(), 3, "table.csv", Platform::Direction::Writing);
    write_formatted<R"(("number , wavelength", $))">(units(), 3);
    EXPECT_EQ(read_file("table.csv"), "number , wavelength");
    // This record continues the open line; the empty record after it adds only the CR LF.
    write_formatted<R"((" , m", I1, " , e", I1, $))">(units(), 3, 1, 1);
    write_formatted<R"((""))">(units(), 3);
    EXPECT_EQ(read_file("table.csv"), "number , wavelength , m1 , e1\r\n");

    // A70 takes the first 70 of the 80 characters. The `/` finishes a second, empty record, which
    // is why two line ends follow.
    const Text<80> header = line_of(std::string(70, 'h') + "0123456789");
    write_formatted<"(A70, /)">(units(), 3, header);
    EXPECT_EQ(read_file("table.csv"),
              "number , wavelength , m1 , e1\r\n" + std::string(70, 'h') + "\r\n\r\n");
}

TEST_F(TextUnitTest, ExistingFileKeepsItsContentsUntilItsFirstRecordAndEndsWithTheLast) {
    // The old contents are longer than anything written later, so any byte left over after the cut
    // would show in the comparison.
    const std::string old = "an old table that is longer than the new one\r\n2\r\n3\r\n";
    write_file("table.csv", old);
    open_unit(units(), 2, "table.csv", Platform::Direction::Writing);
    // The open does not cut the file: only the first record written does, because cut_pending is
    // set for a regular file.
    EXPECT_EQ(read_file("table.csv"), old);
    write_formatted<R"(("new", $))">(units(), 2);
    EXPECT_EQ(read_file("table.csv"), "new");
    write_formatted<R"((" row"))">(units(), 2);
    EXPECT_EQ(read_file("table.csv"), "new row\r\n");
}

// A unit written to and then connected to another file starts over: the
// new file too keeps its contents until its first record and ends there.
TEST_F(TextUnitTest, UnitConnectedAgainCutsItsNewFileAtItsFirstRecord) {
    write_file("second.csv", "old contents, longer than the record\n");
    open_unit(units(), 3, "first.csv", Platform::Direction::Writing);
    write_formatted<R"(("one"))">(units(), 3);
    // The second open sets cut_pending again on this unit, and closing first.csv keeps what was
    // written to it.
    open_unit(units(), 3, "second.csv", Platform::Direction::Writing);
    EXPECT_EQ(read_file("second.csv"), "old contents, longer than the record\n");
    write_formatted<R"(("two"))">(units(), 3);
    EXPECT_EQ(read_file("first.csv"), "one\r\n");
    EXPECT_EQ(read_file("second.csv"), "two\r\n");
}

TEST_F(TextUnitTest, MissingFileIsCreatedEmptyByTheOpen) {
    // The blanks around the name are dropped, and the missing file is created empty even though
    // the unit is opened for reading.
    open_unit(units(), 1, "  measurements.txt  ", Platform::Direction::Reading);
    EXPECT_TRUE(std::filesystem::exists("measurements.txt"));
    EXPECT_EQ(std::filesystem::file_size("measurements.txt"), 0U);
}

// A device is not one_unit_only, so the second open finds no holder and does not fail. "^$"
// requires that nothing reached standard error.
TEST_F(TextUnitTest, DevicesMayBeSharedByUnits) {
    // A failure report would end the child with its number instead.
    EXPECT_EXIT(as_run([&] {
                    open_unit(units(), 2, "/dev/null", Platform::Direction::Writing);
                    open_unit(units(), 3, "/dev/null", Platform::Direction::Writing);
                    write_formatted<R"(("a"))">(units(), 2);
                    write_formatted<R"(("b"))">(units(), 3);
                    ::_exit(0);
                }),
                ExitedWithCode(0), "^$");
}

// Standard output is redirected inside the child; the console output unit takes the process's
// standard output the first time it is written.
TEST_F(TextUnitTest, ListDirectedRecordIsABlankAndTheText) {
    EXPECT_EXIT(as_run([&] {
                    ::dup2(::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
                    write_list_directed(units(), "");
                    write_list_directed(units(), "Wrong title index !");
                    ::_exit(0);
                }),
                ExitedWithCode(0), "");
    // Even empty text gives a record: the leading blank and then CR LF.
    EXPECT_EQ(read_file("console.txt"), " \r\n Wrong title index !\r\n");
}

// ---- reading

TEST_F(TextUnitTest, RecordsEndAtLfWithOneCrBeforeItDropped) {
    // Traced: "crlf\r\n" loses its CR; "in\rner" keeps the CR in the middle; "\r\r\n" keeps only
    // the first CR; "last" has no line end and is still a record.
    write_file("lines.txt", "crlf\r\nlf\nin\rner\r\n\r\r\nlast");
    open_unit(units(), 1, "lines.txt", Platform::Direction::Reading);
    for (const std::string expected : {"crlf", "lf", "in\rner", "\r", "last"}) {
        Text<80> line{};
        read_formatted<"(A80)">(units(), 1, line);
        EXPECT_EQ(line, line_of(expected));
    }
}

// Only a CR right before an LF belongs to the line end: one at the very end
// of the input is part of the last line, of a file and of the console.
TEST_F(TextUnitTest, CrAtTheVeryEndIsPartOfTheLastLine) {
    // The last line is "8,12,3\r". I2 takes columns 1-2 "8,", I3 takes columns 3-5 "12," and I2
    // takes columns 6-7, "3" followed by the CR, which fails and is shown as \x0d.
    write_file("config.txt", "line\r\n8,12,3\r");
    open_unit(units(), 2, "config.txt", Platform::Direction::Reading);
    Text<80> line{};
    read_formatted<"(A80)">(units(), 2, line);
    EXPECT_EQ(line, line_of("line"));
    std::int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(after_report(64, [&] { read_formatted<"(I2, I3, I2)">(units(), 2, a, b, c); }),
              "velkoran: line 2, columns 6-7: \"3\\x0d\"\n");

    // Ctrl-Z and a CR at the end of the console input is a line, not its end.
    write_file("typed.txt", "\x1a\r");
    // The child's answer is its exit code: 0 only when the first byte of the console line was
    // Ctrl-Z.
    EXPECT_EXIT(as_run([&] {
                    ::dup2(::open("typed.txt", O_RDONLY), STDIN_FILENO);
                    Text<1> answer{};
                    read_formatted<"(A1)">(units(), CONSOLE_INPUT_UNIT, answer);
                    ::_exit(answer[0] == '\x1a' ? 0 : 1);
                }),
                ExitedWithCode(0), "^$");
}

// The mark that editors put before UTF-8 text is left out only where the
// reader asks, only at the very start, and only whole.
TEST_F(TextUnitTest, ByteOrderMarkIsLeftOutAtTheStartWhereAsked) {
    // The cases cover a mark repeated twice, two bytes that are only the start of a mark, a file
    // that ends inside the mark, and a mark followed only by a line end.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string bytes;
        bool skipped;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {mark + "run7/\r\n" + mark + "b\r\n", true, {"run7/", mark + "b"}},
        {mark + "run7/\n", false, {mark + "run7/"}},
        {mark + mark + "x\n", true, {mark + "x"}},
        {"\xEF\xBBx\n", true, {"\xEF\xBBx"}},
        {"\xEF\xBB", true, {"\xEF\xBB"}},  // the file ends within it
        {mark + "\n", true, {""}},
    };
    // Every case writes marked.txt again and opens it on unit 2.
    for (const Case& c : cases) {
        write_file("marked.txt", c.bytes);
        open_unit(units(), 2, "marked.txt", Platform::Direction::Reading);
        if (c.skipped) {
            skip_byte_order_mark(units(), 2);
        }
        for (const std::string& expected : c.lines) {
            Text<80> line{};
            read_formatted<"(A80)">(units(), 2, line);
            EXPECT_EQ(line, line_of(expected)) << c.bytes;
        }
        // Disconnecting unit 2 makes the next open start at the first byte; an open of the file
        // the unit already holds would otherwise change nothing.
        units().close_all();
    }

    // Columns count from after it.
    write_file("marked.txt", mark + " 8 2x 3\n");
    open_unit(units(), 2, "marked.txt", Platform::Direction::Reading);
    skip_byte_order_mark(units(), 2);
    std::int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(after_report(64, [&] { read_formatted<"(I2, I3, I2)">(units(), 2, a, b, c); }),
              "velkoran: line 1, columns 3-5: \" 2x\"\n");
}

TEST_F(TextUnitTest, ColumnsPastTheLayoutAreNeverKept) {
    // The line is 80 a's followed by 1 MiB of b's, far more than one read-ahead. All the b's must
    // be skipped so that the next record is still "next".
    const std::string long_line = std::string(80, 'a') + std::string(1 << 20, 'b');
    write_file("lines.txt", long_line + "\nnext\n");
    open_unit(units(), 1, "lines.txt", Platform::Direction::Reading);
    Text<80> line{};
    read_formatted<"(A80)">(units(), 1, line);
    EXPECT_EQ(line, line_of(std::string(80, 'a')));
    read_formatted<"(A80)">(units(), 1, line);
    EXPECT_EQ(line, line_of("next"));
}

TEST_F(TextUnitTest, RecordBreaksReadWholeLines) {
    write_file("block.txt", "skip\nskip\nskip\nskip\n  42\nskip\nskip\nheader\nskip\nafter\n");
    open_unit(units(), 1, "block.txt", Platform::Direction::Reading);
    std::int32_t number = 0;
    // The first record is read, and the four `/` read four more, so I4 gets the fifth line, "
    // 42".
    read_formatted<"(////, I4)">(units(), 1, number);
    EXPECT_EQ(number, 42);
    Text<80> header{};
    // Two `/` skip two lines, A80 takes "header", and the trailing `/` reads the "skip" after it,
    // so the next read gets "after".
    read_formatted<"(//, A80, /)">(units(), 1, header);
    EXPECT_EQ(header, line_of("header"));
    read_formatted<"(A80)">(units(), 1, header);
    EXPECT_EQ(header, line_of("after"));
}

TEST_F(TextUnitTest, ReopeningTheSameFileOnItsUnitChangesNothing) {
    write_file("config.txt", "first\nsecond\n");
    open_unit(units(), 2, "config.txt", Platform::Direction::Reading);
    Text<80> line{};
    read_formatted<"(A80)">(units(), 2, line);
    // The same file under another name is recognised by its identity, so the unit keeps its place
    // and the next read gets "second".
    open_unit(units(), 2, "./config.txt", Platform::Direction::Reading);
    read_formatted<"(A80)">(units(), 2, line);
    EXPECT_EQ(line, line_of("second"));
}

TEST_F(TextUnitTest, WritingAfterReadingContinuesWhereReadingStopped) {
    write_file("config.txt", "first\nsecond\nthird\n");
    open_unit(units(), 2, "config.txt", Platform::Direction::Reading);
    Text<80> line{};
    // Reading ahead brought the whole file in. The first write steps back over the unread bytes,
    // so "written" lands after "first\n", and the cut after it drops "third".
    read_formatted<"(A80)">(units(), 2, line);
    write_formatted<R"(("written"))">(units(), 2);
    EXPECT_EQ(read_file("config.txt"), "first\nwritten\r\n");
}

// ---- failures

TEST_F(TextUnitTest, EndOfFile) {
    // A line holding only Ctrl-Z ends the file, so "after the end" is never read.
    write_file("short.txt", "one\n\x1a\nafter the end\n");
    open_unit(units(), 1, "short.txt", Platform::Direction::Reading);
    Text<80> line{};
    read_formatted<"(A80)">(units(), 1, line);
    EXPECT_EXIT(
        as_run([&] { read_formatted<"(A80)">(units(), 1, line); }), ExitedWithCode(24),
        "^" + report(24, "end-of-file during read", 1, "short.txt", "line 2 is past the end of the file"));
    EXPECT_EXIT(as_run([&] { read_formatted<"(/, A80)">(units(), 1, line); }), ExitedWithCode(24),
                "line 2 is past the end of the file\n$");
}

TEST_F(TextUnitTest, EndOfFileNamesTheLineTheReadNeeded) {
    struct Case {
        const char* bytes;
        const char* location;
    };
    const Case cases[] = {
        {"", "line 1 is past the end of the file"},
        {"a\r\nin\rner\n\n", "line 4 is past the end of the file"},
        {"a\nno line end", "line 3 is past the end of the file"},
        {"a\nb\n\x1a\r\nc\n", "line 3 is past the end of the file"},
        {"\x1a", "line 1 is past the end of the file"},
    };
    for (const Case& c : cases) {
        write_file("lines.txt", c.bytes);
        open_unit(units(), 1, "lines.txt", Platform::Direction::Reading);
        Text<80> line{};
        // The loop ends only when a read ends the child.
        const std::string after = after_report(24, [&] {
            for (;;) {
                read_formatted<"(A80)">(units(), 1, line);
            }
        });
        EXPECT_EQ(after, "velkoran: " + std::string(c.location) + "\n") << c.bytes;
        units().close_all();
    }
}

TEST_F(TextUnitTest, CtrlZEndsTheFileOnlyAsAWholeLine) {
    // Ctrl-Z ends the file only when it is the whole line, CR LF allowed after it. With text next
    // to it, or doubled, it is just data.
    write_file("marks.txt", "\x1a and more\n\x1a\x1a\n \x1a\n\x1a\r\nhidden\n");
    open_unit(units(), 1, "marks.txt", Platform::Direction::Reading);
    for (const std::string expected : {"\x1a and more", "\x1a\x1a", " \x1a"}) {
        Text<80> line{};
        read_formatted<"(A80)">(units(), 1, line);
        EXPECT_EQ(line, line_of(expected));
    }
    Text<80> line{};
    EXPECT_EXIT(as_run([&] { read_formatted<"(A80)">(units(), 1, line); }), ExitedWithCode(24),
                "end-of-file during read");
}

TEST_F(TextUnitTest, BadNumberIsAConversionError) {
    // The line has 7 characters but F8.4 spans 8, and the report still gives columns 1-8.
    write_file("bad.txt", "  0.34x\n");
    open_unit(units(), 1, "bad.txt", Platform::Direction::Reading);
    double value = 0;
    EXPECT_EXIT(
        as_run([&] { read_formatted<"(F8.4)">(units(), 1, value); }), ExitedWithCode(64),
        "^" + report(64, "input conversion error", 1, "bad.txt", R"(line 1, columns 1-8: "  0\.34x")"));
}

// The line after the report shows the field as it was taken, and nothing
// of it that a terminal could act on.
TEST_F(TextUnitTest, FieldThatDidNotConvertIsShownWithItsLineAndColumns) {
    struct Case {
        std::string line;
        const char* location;
    };
    // The layout is I2, I3, F8.4, so columns 1-2, 3-5 and 6-13. Bytes a terminal could act on (CR,
    // ESC, NUL, tab) and also quote and backslash are escaped, so the field is shown but nothing
    // in it takes effect.
    const Case cases[] = {
        {"1,x2,3", R"(line 2, columns 3-4: "x2")"},  // a comma ends the field early
        {"1,x,3", R"(line 2, column 3: "x")"},
        {"12 1x", R"(line 2, columns 3-5: " 1x")"},
        {"12345  1.x", R"(line 2, columns 6-13: "  1.x")"},  // the line ends within the field
        {"12345  0.440\t", R"(line 2, columns 6-13: "  0.440\t")"},
        {std::string("12345  1.\0", 10) + "5", R"(line 2, columns 6-13: "  1.\x005")"},
        {"12345\r1.5\xe9\x7f", R"(line 2, columns 6-13: "\x0d1.5\xe9\x7f")"},
        {"12345\x1b[2J1.5", R"(line 2, columns 6-13: "\x1b[2J1.5")"},
        {"12345  1.\"5", R"(line 2, columns 6-13: "  1.\"5")"},
        {"12345  1\\.5", R"(line 2, columns 6-13: "  1\\.5")"},
    };
    for (const Case& c : cases) {
        write_file("field.txt", "skipped\n" + c.line + "\n");
        open_unit(units(), 1, "field.txt", Platform::Direction::Reading);
        std::int32_t a = 0, b = 0;
        double f = 0;
        const std::string after =
            after_report(64, [&] { read_formatted<"(/, I2, I3, F8.4)">(units(), 1, a, b, f); });
        EXPECT_EQ(after, "velkoran: " + std::string(c.location) + "\n") << c.line;
        units().close_all();
    }
}

TEST_F(TextUnitTest, LinesAreCountedFromTheOpenThroughEveryBlockReadAhead) {
    std::string many;
    for (int line = 1; line < 30000; ++line) {
        many += "  " + std::to_string(line % 10) + "\n";
    }
    write_file("long.txt", many + "  x\n");
    write_file("other.txt", "y\n");
    open_unit(units(), 1, "long.txt", Platform::Direction::Reading);
    std::int32_t number = 0;
    for (int line = 1; line < 10; ++line) {
        read_formatted<"(I3)">(units(), 1, number);
    }
    // Opening the same file again keeps both the read position and the line count.
    open_unit(units(), 1, "./long.txt", Platform::Direction::Reading);  // the same file: nothing changes
    EXPECT_EQ(after_report(64,
                           [&] {
                               for (;;) {
                                   read_formatted<"(I3)">(units(), 1, number);
                               }
                           }),
              "velkoran: line 30000, columns 1-3: \"  x\"\n");
    open_unit(units(), 1, "other.txt", Platform::Direction::Reading);
    EXPECT_EQ(after_report(64, [&] { read_formatted<"(I3)">(units(), 1, number); }),
              "velkoran: line 1, columns 1-3: \"y\"\n");
}

TEST_F(TextUnitTest, OpenFailures) {
    std::filesystem::create_directory("folder");
    write_file("taken.txt", "");
    // Holding taken.txt on unit 1 makes "./taken.txt" on unit 3 fail, because a regular file may
    // be connected to one unit only.
    open_unit(units(), 1, "taken.txt", Platform::Direction::Reading);
    struct Case {
        std::string name;
        int number;
        std::string pattern;
    };
    // A file used as a folder reports "file not found". A folder gets the system's word before
    // failure 30. Names that come out empty, or that still hold a NUL after cleaning, give failure
    // 43 and an empty name in the report. A 256-character name also ends as failure 43.
    const Case cases[] = {
        {"missing/table.csv", 29, "^" + report(29, "file not found", 3, "missing/table.csv")},
        {"taken.txt/table.csv", 29, "file not found"},
        {"folder", 30, "^velkoran: Is a directory\n" + report(30, "open failure", 3, "folder")},
        {"   ", 43, "^" + report(43, "file name specification error", 3, "")},
        {std::string("a\0b", 3), 43, "file name specification error"},
        {std::string("  \0\0 \0", 6), 43, "^" + report(43, "file name specification error", 3, "")},
        {std::string(256, 'x'), 43, "file name specification error"},
        {"./taken.txt", 30,
         "^velkoran: the file is already connected to unit 1\n" +
             report(30, "open failure", 3, "./taken.txt")},
    };
    for (const Case& c : cases) {
        // Every child starts with unit 1 holding taken.txt, since that open happened in the
        // parent.
        EXPECT_EXIT(as_run([&] { open_unit(units(), 3, c.name, Platform::Direction::Writing); }),
                    ExitedWithCode(c.number), c.pattern)
            << c.name;
    }
}

TEST_F(TextUnitTest, NameLosesLeadingBlanksAndTrailingBlanksAndNuls) {
    using namespace std::string_view_literals;
    // Trailing NULs and blanks are cut, so each name opens table.csv. Removing the file after each
    // case means each case starts with no file.
    for (const std::string_view given : {"  table.csv"sv, "table.csv \0 \0\0"sv, " table.csv\0"sv}) {
        open_unit(units(), 3, given, Platform::Direction::Writing);
        write_formatted<R"(("row"))">(units(), 3);
        EXPECT_EQ(read_file("table.csv"), "row\r\n") << given;
        units().close_all();
        std::filesystem::remove("table.csv");
    }
}

TEST_F(TextUnitTest, RefusedWriteIsReportedWithTheSystemsWord) {
    // The open succeeds in the parent; the refusal comes at the write, with the system's own text
    // for the error printed above the report.
    open_unit(units(), 3, "/dev/full", Platform::Direction::Writing);
    EXPECT_EXIT(as_run([&] { write_formatted<R"(("row"))">(units(), 3); }), ExitedWithCode(38),
                "^velkoran: No space left on device\nvelkoran: severe \\(38\\): error during write, unit 3, "
                "file /dev/full\n$");
}

TEST_F(TextUnitTest, PermissionsAsAnOrdinaryUser) {
    open_to_nobody();
    write_file("read-only.csv", "old\n");
    // The file is readable by everyone and writable by no one. Opening it for writing must still
    // succeed, and the first write fails with 47 and leaves the contents as they were.
    std::filesystem::permissions("read-only.csv", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
    write_file("secret.txt", "");
    // No permission bits at all, so even the open for reading gives failure 9.
    std::filesystem::permissions("secret.txt", std::filesystem::perms::none);
    std::filesystem::create_directory("locked");
    // Others may list and enter the folder but not create in it: a new file there is refused
    // access (9), while a missing subfolder gives failure 29.
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);

    EXPECT_EXIT(as_run([&] {
                    become_nobody();
                    open_unit(units(), 3, "read-only.csv", Platform::Direction::Writing);
                    write_formatted<R"(("row"))">(units(), 3);
                }),
                ExitedWithCode(47), "^" + report(47, "write to READONLY file", 3, "read-only.csv"));
    EXPECT_EQ(read_file("read-only.csv"), "old\n");
    EXPECT_EXIT(as_run([&] {
                    become_nobody();
                    open_unit(units(), 1, "secret.txt", Platform::Direction::Reading);
                }),
                ExitedWithCode(9), "^" + report(9, "permission to access file denied", 1, "secret.txt"));
    // A missing file in a folder that may not be written is refused access;
    // a missing folder stays missing.
    EXPECT_EXIT(as_run([&] {
                    become_nobody();
                    open_unit(units(), 2, "locked/new.csv", Platform::Direction::Writing);
                }),
                ExitedWithCode(9), "^" + report(9, "permission to access file denied", 2, "locked/new.csv"));
    EXPECT_EXIT(as_run([&] {
                    become_nobody();
                    open_unit(units(), 2, "locked/missing/new.csv", Platform::Direction::Writing);
                }),
                ExitedWithCode(29), "^" + report(29, "file not found", 2, "locked/missing/new.csv"));
}

// The system's setting that refuses an open asking to create a file that
// exists in a shared sticky folder, owned by another user, set for as long
// as the object lives; false when the system has it not or may not change it.
class ProtectedRegularFiles {
public:
    // If the setting cannot be read, before_ is empty, nothing is written, and set() is false. A
    // successful write counts only when reading the setting back gives the level.
    explicit ProtectedRegularFiles(const std::string& level) {
        before_ = read_setting();
        set_ = !before_.empty() && write_setting(level) && read_setting() == level;
    }
    // The setting is written back only when it was read in the first place.
    ~ProtectedRegularFiles() {
        if (!before_.empty()) {
            write_setting(before_);
        }
    }
    ProtectedRegularFiles(const ProtectedRegularFiles&) = delete;
    ProtectedRegularFiles& operator=(const ProtectedRegularFiles&) = delete;
    [[nodiscard]] bool set() const { return set_; }

private:
    static constexpr const char* SETTING = "/proc/sys/fs/protected_regular";
    static std::string read_setting() {
        std::ifstream in(SETTING);
        std::string level;
        in >> level;
        return level;
    }
    static bool write_setting(const std::string& level) {
        return static_cast<bool>(std::ofstream(SETTING) << level);
    }

    std::string before_;
    bool set_ = false;
};

TEST_F(TextUnitTest, WritableFileOfAnotherUserInASharedStickyFolderIsWritten) {
    // The file belongs neither to the folder's owner (root) nor to nobody, who runs the test, and
    // that is the case protected_regular is about.
    constexpr uid_t DAEMON = 1;  // neither the folder's owner nor the one who runs
    open_to_nobody();
    std::filesystem::create_directory("shared");
    write_file("shared/table.csv", "old\n");
    // These steps need root; the test is skipped if any of them fails.
    if (::getuid() != 0 || ::chmod("shared", 01777) != 0 || ::chmod("shared/table.csv", 0666) != 0 ||
        ::chown("shared/table.csv", DAEMON, DAEMON) != 0) {
        GTEST_SKIP() << "needs root, to give the file to another user and run as nobody";
    }
    // At level 1, the kernel refuses an open that asks to create a file which already exists here
    // and belongs to another user. The run must still open the file and write it.
    const ProtectedRegularFiles protection("1");
    if (!protection.set()) {
        GTEST_SKIP() << "fs.protected_regular cannot be set here: the open is not refused either way";
    }
    EXPECT_EXIT(as_run([&] {
                    become_nobody();
                    open_unit(units(), 3, "shared/table.csv", Platform::Direction::Writing);
                    write_formatted<R"(("row"))">(units(), 3);
                    ::_exit(0);
                }),
                ExitedWithCode(0), "^$");
    EXPECT_EQ(read_file("shared/table.csv"), "row\r\n");
}

TEST_F(TextUnitTest, ConsoleFailures) {
    EXPECT_EXIT(
        as_run([&] {
            // Only the writing end of the pipe stays open, so the write fails with "Broken pipe"
            // and ends as failure 38 on console unit -1.
            system_.prepare_process();
            int ends[2];
            ::pipe(ends);
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            write_list_directed(units(), "nobody reads this");
        }),
        ExitedWithCode(38),
        "^velkoran: Broken pipe\nvelkoran: severe \\(38\\): error during write, unit -1, file CONOUT\\$\n$");
    Text<1> answer{};
    // With standard input closed, the console read fails with "Bad file descriptor", failure 39 on
    // unit -4.
    EXPECT_EXIT(as_run([&] {
                    ::close(STDIN_FILENO);
                    read_formatted<"(A1)">(units(), CONSOLE_INPUT_UNIT, answer);
                }),
                ExitedWithCode(39),
                "^velkoran: Bad file descriptor\nvelkoran: severe \\(39\\): error during read, unit -4, file "
                "CONIN\\$\n$");
    // Empty input is an immediate end of file. The report has no location line, because only file
    // units, those numbered above 0, give one.
    EXPECT_EXIT(as_run([&] {
                    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
                    read_formatted<"(A1)">(units(), CONSOLE_INPUT_UNIT, answer);
                }),
                ExitedWithCode(24),
                "^velkoran: severe \\(24\\): end-of-file during read, unit -4, file CONIN\\$\n$");
}

// The console reader was reset to reading one byte at a time, so after "yes, done\n" the offset is
// 10. The child's exit code shows it, and the rest of the input is left for the next reader.
TEST_F(TextUnitTest, ConsoleLineIsReadWithoutTakingAByteMore) {
    write_file("typed.txt", "yes, done\nfor whoever reads next\n");
    Text<1> answer{};
    EXPECT_EXIT(as_run([&] {
                    ::dup2(::open("typed.txt", O_RDONLY), STDIN_FILENO);
                    read_formatted<"(A1)">(units(), CONSOLE_INPUT_UNIT, answer);
                    ::_exit(static_cast<int>(::lseek(STDIN_FILENO, 0, SEEK_CUR)));
                }),
                ExitedWithCode(10), "");
}

}  // namespace
}  // namespace velkoran
