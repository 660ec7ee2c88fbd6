#include "plot/picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plot/colour_map.h"

namespace velkoran {
namespace {

// A set of `measurements` x `wavelengths` of plausible values, each
// measurement a little above the one before.
std::unique_ptr<MeasurementSet> spectra(int measurements, int wavelengths) {
    auto set = std::make_unique<MeasurementSet>();
    set->measurement_count = measurements;
    set->wavelength_count = wavelengths;
    set->title_index = 1;
    for (int j = 1; j <= wavelengths; ++j) {
        set->wavelength(j) = 0.34 + 0.045 * (j - 1);
        for (int k = 1; k <= measurements; ++k) {
            const double rise = 0.001 * k;
            set->value(k, j) = {.c_value = 0.55 + 0.01 * j + rise,
                                .m_value = 1.05 + rise,
                                .e_value = 0.14 - 0.005 * j + rise / 10,
                                .in_value = 1};
        }
    }
    return set;
}

std::vector<std::string> numbered_labels(int measurements) {
    std::vector<std::string> labels;
    for (int k = 1; k <= measurements; ++k) {
        labels.push_back("  " + std::to_string(100 + k));
    }
    return labels;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string first_colour() { return hex_colour(colour_at(0)); }
std::string last_colour() { return hex_colour(colour_at(CURVE_MAP_END)); }

// Whether an XML parser of its own takes the document; empty when it
// does, else what it said. Skipped where none is installed.
std::string parser_complaint(const std::string& svg) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velkoran-svg-" + std::to_string(::getpid()) + ".svg");
    std::ofstream(file, std::ios::binary) << svg;
    const std::string errors = file.string() + ".errors";
    const std::string command =
        "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + file.string() +
        " 2>" + errors;
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    std::filesystem::remove(errors);
    return status == 0 ? std::string() : "status " + std::to_string(status) + ": " + said;
}

bool python_installed() { return std::system("python3 -c '' 2>/dev/null") == 0; }

// One measurement at one wavelength and at sixteen: the picture still has
// its four panels, its legend and its axes, and a dot where a line cannot
// be drawn.
TEST(SpectraSvg, SingleMeasurement) {
    for (const int wavelengths : {1, 16}) {
        const auto set = spectra(1, wavelengths);
        const std::vector<std::string> labels = {"09:30:00"};
        const std::string svg = spectra_svg(*set, labels, "meas.txt");
        const std::string counts =
            wavelengths == 1 ? "1 measurement, 1 wavelength" : "1 measurement, 16 wavelengths";
        EXPECT_NE(svg.find("<title>Spectra of meas.txt: " + counts + "</title>"), std::string::npos);
        for (const char* panel : {">m</text>", ">e</text>", ">c</text>", ">in</text>"}) {
            EXPECT_EQ(occurrences(svg, panel), 1U) << panel;
        }
        EXPECT_NE(svg.find(">09:30:00</text>"), std::string::npos);
        EXPECT_NE(svg.find("wavelength (\u00b5m)"), std::string::npos);
        EXPECT_EQ(svg.find("linearGradient"), std::string::npos);
        // Four panels of dots, and of lines where there are two points.
        EXPECT_EQ(occurrences(svg, "h0M"), static_cast<std::size_t>(4 * (wavelengths - 1)));
        EXPECT_EQ(occurrences(svg, "<path stroke=\"" + first_colour() + "\" d=\"M"),
                  wavelengths > 1 ? 4U : 0U);
        EXPECT_EQ(svg.find("asterisks"), std::string::npos);
    }
}

// Up to twelve, a legend names each measurement by its label, without the
// blanks that align it in the tables, in file order from the dark end of
// the map; from thirteen on a colour bar names the first and the last.
TEST(SpectraSvg, LegendForTwelveColourBarForMore) {
    for (const int measurements : {12, 13, 500}) {
        const auto set = spectra(measurements, 8);
        const std::vector<std::string> labels = numbered_labels(measurements);
        const std::string svg = spectra_svg(*set, labels, "meas.txt");
        const bool legend = measurements <= LEGEND_MEASUREMENTS;
        EXPECT_EQ(svg.find("linearGradient") == std::string::npos, legend) << measurements;
        EXPECT_NE(svg.find(">101</text>"), std::string::npos) << measurements;
        EXPECT_NE(svg.find(">" + std::to_string(100 + measurements) + "</text>"), std::string::npos);
        EXPECT_EQ(svg.find(">102</text>") != std::string::npos, legend) << measurements;
        // Each curve in each panel, and once more in the legend.
        EXPECT_EQ(occurrences(svg, "stroke=\"" + first_colour() + "\""), legend ? 10U : 8U) << measurements;
        EXPECT_EQ(occurrences(svg, "stroke=\"" + last_colour() + "\""), legend ? 10U : 8U) << measurements;
    }
}

// A label of blanks alone names its measurement by number.
TEST(SpectraSvg, BlankLabelNamesTheMeasurementByNumber) {
    const auto set = spectra(2, 3);
    const std::vector<std::string> labels = {"   ", " x "};
    const std::string svg = spectra_svg(*set, labels, "meas.txt");
    EXPECT_NE(svg.find(">measurement 1</text>"), std::string::npos);
    EXPECT_NE(svg.find(">x</text>"), std::string::npos);
}

// A value that the tables show as asterisks is drawn where it is, with a
// square around it, and the key says what a square means.
TEST(SpectraSvg, ValuesTheTablesCannotShowAreMarked) {
    const auto set = spectra(3, 4);
    set->value(2, 3).in_value = 12;
    set->value(3, 1).m_value = 10.5;
    set->value(1, 4).c_value = -1.25;
    const std::string svg = spectra_svg(*set, numbered_labels(3), "meas.txt");
    // One mark in each of three panels, and one in the key.
    EXPECT_EQ(occurrences(svg, "z\"/>"), 4U);
    EXPECT_NE(svg.find(">shown as asterisks</text>"), std::string::npos);
    // The in panel reaches up to 12: its axis has a tick at a round number above it.
    EXPECT_NE(svg.find(">15</text>"), std::string::npos);
}

// Whatever bytes a label or the file's name holds, the document is XML.
TEST(SpectraSvg, LabelsWithMarkupAndControlBytesGiveWellFormedXml) {
    if (!python_installed()) {
        GTEST_SKIP() << "no python3 here to parse the document with an XML parser of its own";
    }
    const auto set = spectra(4, 2);
    const std::vector<std::string> labels = {"<b>&amp;\"x\"", "a & b < c > d", "'quoted' \x1b[2J\x07",
                                             "caf\xe9 \xff\xfe"};
    const std::string svg = spectra_svg(*set, labels, "m<e>&\"as\".txt");
    EXPECT_EQ(parser_complaint(svg), "");
    EXPECT_NE(svg.find("&lt;b&gt;&amp;amp;&quot;x&quot;"), std::string::npos);
    // The bare document, as the tests above see it, parses as well.
    EXPECT_EQ(parser_complaint(spectra_svg(*spectra(500, 16), numbered_labels(500), "meas.txt")), "");
}

// The largest run fits 2 MB, even where every value shows as asterisks.
TEST(SpectraSvg, LargestRunStaysWithinTwoMegabytes) {
    constexpr std::size_t LIMIT = 2'000'000;
    const auto set = spectra(MAX_MEASUREMENTS, MAX_WAVELENGTHS);
    const std::string plain = spectra_svg(*set, numbered_labels(MAX_MEASUREMENTS), "meas.txt");
    EXPECT_LE(plain.size(), LIMIT);
    for (int j = 1; j <= MAX_WAVELENGTHS; ++j) {
        for (int k = 1; k <= MAX_MEASUREMENTS; ++k) {
            set->value(k, j) = {
                .c_value = -10.0 - k, .m_value = 10.0 + j, .e_value = 20.0 + k * j, .in_value = -k};
        }
    }
    const std::string marked = spectra_svg(*set, numbered_labels(MAX_MEASUREMENTS), "meas.txt");
    EXPECT_LE(marked.size(), LIMIT);
    RecordProperty("bytes_largest_run", static_cast<int>(plain.size()));
    RecordProperty("bytes_largest_run_all_marked", static_cast<int>(marked.size()));
}

}  // namespace
}  // namespace velkoran
