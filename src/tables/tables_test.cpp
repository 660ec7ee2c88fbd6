/*
 * Checks the rows the tables write against whole expected lines, on real files in a scratch
 * directory. Each test fills a zeroed store through the fixture. It then writes with one row
 * writer, or with write_tables, on freshly opened m/e and c/in units. Both files are read back,
 * split into lines and, where needed, into cells. Cells 2k and 2k + 1 of a row belong to
 * measurement k.
 */
#include "tables/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "store/file_units.h"
#include "store/records.h"
#include "support/scratch_directory.h"
#include "tables/header_rows.h"
#include "tables/wavelength_rows.h"
#include "units/text_unit.h"

namespace velkoran {
namespace {

// Pads with blanks to L characters and cuts a longer value, as a fixed-width field read from the
// file would hold it.
template <std::size_t L>
Text<L> text(const std::string& value) {
    Text<L> t{};
    t.fill(' ');
    std::copy_n(value.begin(), std::min(value.size(), L), t.begin());
    return t;
}

// Each part between separators, plus what follows the last one: "a , b , " gives "a", "b" and an
// empty part.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + separator.size()) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Every line ends with "\r\n", so splitting leaves one empty part after the last; it is checked
// and dropped. An empty file gives no lines.
std::vector<std::string> lines_of(const std::string& table) {
    std::vector<std::string> lines = split(table, "\r\n");
    EXPECT_EQ(lines.back(), "") << "the table ends without its line end";
    lines.pop_back();
    return lines;
}

// Cells keep their own padding: only the exact " , " between them is removed, so "  7" stays three
// characters.
std::vector<std::string> cells_of(const std::string& line) { return split(line, " , "); }

class TablesTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        // Value-initialized, so every header, wavelength and value starts at zero; one wavelength
        // and the first title kind are valid defaults for tests that set no more.
        set_ = std::make_unique<MeasurementSet>();
        set_->wavelength_count = 1;
        set_->title_index = 1;
    }

    // Numbers each measurement's sample as k, so a sample-number title row shows the measurement
    // numbers unless a test overwrites some.
    void measurements(int count) {
        set_->measurement_count = count;
        for (int k = 1; k <= count; ++k) {
            set_->header(k).sample_number = k;
        }
    }

    // Writes with `write` on fresh table files and gives their lines.
    template <class Write>
    std::pair<std::vector<std::string>, std::vector<std::string>> tables(Write write) {
        open_unit(units(), ME_TABLE_UNIT, "me.csv", Platform::Direction::Writing);
        open_unit(units(), CIN_TABLE_UNIT, "cin.csv", Platform::Direction::Writing);
        write(units(), *set_);
        // Closed before reading, so everything written is in the files when they are read back.
        units().close_all();
        return {lines_of(read_file("me.csv")), lines_of(read_file("cin.csv"))};
    }

    std::unique_ptr<MeasurementSet> set_;
};

TEST_F(TablesTest, ColumnHeaderRowLabelsGrowWithTheMeasurementNumber) {
    struct Case {
        int measurements;
        const char* me;
        const char* cin;
    };
    const Case cases[] = {
        {1, "number , wavelength , m1 , e1", "number , wavelength , c1 , in1"},
        {3, "number , wavelength , m1 , e1 , m2 , e2 , m3 , e3",
         "number , wavelength , c1 , in1 , c2 , in2 , c3 , in3"},
        {12,
         "number , wavelength , m1 , e1 , m2 , e2 , m3 , e3 , m4 , e4 , m5 , e5 , m6 , e6 , m7 , e7 , m8 , "
         "e8 , "
         "m9 , e9 , m10 , e10 , m11 , e11 , m12 , e12",
         "number , wavelength , c1 , in1 , c2 , in2 , c3 , in3 , c4 , in4 , c5 , in5 , c6 , in6 , c7 , in7 , "
         "c8 , "
         "in8 , c9 , in9 , c10 , in10 , c11 , in11 , c12 , in12"},
    };
    for (const Case& c : cases) {
        measurements(c.measurements);
        const auto [me, cin] = tables(write_column_header_row);
        EXPECT_EQ(me, std::vector<std::string>{c.me});
        EXPECT_EQ(cin, std::vector<std::string>{c.cin});
    }
}

TEST_F(TablesTest, ColumnHeaderRowOfTheLargestRun) {
    measurements(MAX_MEASUREMENTS);
    const auto [me, cin] = tables(write_column_header_row);
    const std::vector<std::string> me_cells = cells_of(me.at(0));
    const std::vector<std::string> cin_cells = cells_of(cin.at(0));
    // Two leading cells and two per measurement: 2 + 2 × 500 = 1002.
    ASSERT_EQ(me_cells.size(), 1002U);
    ASSERT_EQ(cin_cells.size(), 1002U);
    // Cell 2k is mk and 2k + 1 is ek: cell 198 is m99, cell 201 is e100.
    EXPECT_EQ(me_cells[2 * 99], "m99");
    EXPECT_EQ(me_cells[2 * 100 + 1], "e100");
    EXPECT_EQ(me_cells.back(), "e500");
    EXPECT_EQ(cin_cells[2 * 500], "c500");
    EXPECT_EQ(cin_cells.back(), "in500");
}

TEST_F(TablesTest, TitleRowOfEveryKind) {
    measurements(3);
    const char* date_times[] = {"2005-06-21 09:15:00", "2005-06-21 09:45:30", "2005-06-22 14:05:10"};
    const char* clock_times[] = {"11:15:00", "11:45:30", "16:05:10"};
    const double positions[] = {47.25, 47.251234, -47.26};
    const double longitudes[] = {8.5, 8.512345, -8.6};
    const double altitudes[] = {415, 420, 1234};
    for (int k = 1; k <= 3; ++k) {
        MeasurementHeader& h = set_->header(k);
        h.date_time = text<19>(date_times[k - 1]);
        h.clock_time = text<8>(clock_times[k - 1]);
        h.position_a = positions[k - 1];
        h.longitude = longitudes[k - 1];
        h.altitude = altitudes[k - 1];
    }
    // Cells keep their field widths: F10.6 writes 47.25 as " 47.250000", F5.0 writes 415 as "
    // 415.", and A10 keeps the date's first ten characters.
    const char* rows[] = {
        " - , microns  , 1 , 1 , 2 , 2 , 3 , 3",
        " - , microns  , 2005-06-21 09:15:00 , 2005-06-21 09:15:00 , 2005-06-21 09:45:30 , 2005-06-21 "
        "09:45:30 , "
        "2005-06-22 14:05:10 , 2005-06-22 14:05:10",
        " - , microns  , 11:15:00 , 11:15:00 , 11:45:30 , 11:45:30 , 16:05:10 , 16:05:10",
        " - , microns  ,  47.250000 ,  47.250000 ,  47.251234 ,  47.251234 , -47.260000 , -47.260000",
        " - , microns  ,    8.500000 ,    8.500000 ,    8.512345 ,    8.512345 ,   -8.600000 ,   -8.600000",
        " - , microns  ,  415. ,  415. ,  420. ,  420. , 1234. , 1234.",
        " - , microns  , 2005-06-21 , 2005-06-21 , 2005-06-21 , 2005-06-21 , 2005-06-22 , 2005-06-22",
    };
    static_assert(std::size(rows) == TITLE_KINDS.size(), "a row for every title kind");
    for (int title = 1; title <= TITLE_KIND_COUNT; ++title) {
        set_->title_index = title;
        const auto [me, cin] = tables(write_title_row);
        EXPECT_EQ(me, std::vector<std::string>{rows[title - 1]}) << "title index " << title;
        EXPECT_EQ(cin, me);
        // The label that the plot shows is the row's cell, as it stands.
        const std::vector<std::string> cells = cells_of(me.at(0));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(title_label(*set_, k), cells.at(2 * static_cast<std::size_t>(k)))
                << "title index " << title;
        }
    }
}

TEST_F(TablesTest, SampleNumberLabelsAreNeverAsterisks) {
    struct Case {
        int k;
        std::int32_t sample_number;
        const char* cell;
    };
    // The width is the larger of k's and the sample's: k = 12 with 5 gives I2, " 5"; k = 100 with
    // 7 gives I3, "  7"; k = 150 with 1000 gives I4.
    const Case cases[] = {
        {3, 15, "15"}, {150, 1000, "1000"}, {5, -3, "-3"},     {20, -3, "-3"},
        {12, 5, " 5"}, {100, 7, "  7"},     {4, 9999, "9999"}, {6, -999, "-999"},
    };
    // 150 measurements, so that k = 100 and k = 150 exist; the cases then overwrite their sample
    // numbers.
    measurements(150);
    for (const Case& c : cases) {
        set_->header(c.k).sample_number = c.sample_number;
    }
    const auto [me, cin] = tables(write_title_row);
    const std::vector<std::string> cells = cells_of(me.at(0));
    for (const Case& c : cases) {
        EXPECT_EQ(cells.at(2 * static_cast<std::size_t>(c.k)), c.cell) << "measurement " << c.k;
        EXPECT_EQ(cells.at(2 * static_cast<std::size_t>(c.k) + 1), c.cell) << "measurement " << c.k;
    }
    EXPECT_EQ(cin, me);
}

TEST_F(TablesTest, RowsOfASingleMeasurement) {
    measurements(1);
    set_->wavelength(1) = 0.44;
    set_->value(1, 1) = {.c_value = 0.1234, .m_value = 0.2345, .e_value = 0.0123, .in_value = 1};
    const auto [me, cin] = tables(write_wavelength_rows);
    // A single pair is also the last, so the row ends with no separator after it.
    EXPECT_EQ(me, std::vector<std::string>{"   1 , 0.4400 , 0.2345 , 0.0123"});
    EXPECT_EQ(cin, std::vector<std::string>{"   1 , 0.4400 , 0.1234 , 1"});
}

TEST_F(TablesTest, SixteenWavelengthsMakeEighteenLines) {
    measurements(2);
    set_->wavelength_count = MAX_WAVELENGTHS;
    const auto [me, cin] = tables(write_tables);
    // The column-header row, the title row and one row per wavelength: 2 + 16 = 18.
    ASSERT_EQ(me.size(), 18U);
    ASSERT_EQ(cin.size(), 18U);
    // Every value is still zero from the fixture's store, so the last row shows zeros in each
    // cell.
    EXPECT_EQ(me.back(), "  16 , 0.0000 , 0.0000 , 0.0000 , 0.0000 , 0.0000");
    EXPECT_EQ(cin.back(), "  16 , 0.0000 , 0.0000 , 0 , 0.0000 , 0");
}

// The digits of a measurement number, and of a sample number the minus
// sign too.
TEST(LabelWidth, ColumnsOfTheNumberWrittenInFull) {
    // A negative number starts at two columns, for the sign and first digit: -3 gives 2, -999
    // gives 4. The smallest int32 is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int; its ten digits and sign give 11.
    for (const auto& [number, width] : {std::pair{1, 1},
                                        {9, 1},
                                        {10, 2},
                                        {99, 2},
                                        {100, 3},
                                        {500, 3},
                                        {0, 1},
                                        {-3, 2},
                                        {-999, 4},
                                        {1000, 4},
                                        {-2147483647 - 1, 11}}) {
        EXPECT_EQ(label_width(number), width) << number;
    }
}

}  // namespace
}  // namespace velkoran
