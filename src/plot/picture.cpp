/*
 * Draws a set of measurements as one SVG page. It has a panel for each field of MePairFields and
 * then CinPairFields, a curve with dots per measurement, a shared wavelength axis and a key.
 * SpectraPicture does all the measuring in its constructor: axes rounded from the finite values,
 * the left margin from the widest tick label, the wavelength scale, a colour per measurement in
 * file order, and the overflowing cells. document() then only writes text in drawing order: start
 * and title, panels, wavelength labels, a legend or colour bar, the closing tag.
 */
#include "plot/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "plot/colour_map.h"
#include "plot/scale.h"
#include "plot/svg_text.h"
#include "store/records.h"

namespace velkoran {
namespace {

// The page, in pixels.
constexpr double TITLE_BASELINE = 30;
constexpr double PANELS_TOP = 50;
constexpr double PLOT_WIDTH = 640;
constexpr double PANEL_HEIGHT = 150;
constexpr double PANEL_GAP = 14;
constexpr double BELOW_PANELS = 52;   // the wavelength ticks' labels and the axis title
constexpr double NAME_COLUMN = 40;    // the panels' names, left of their ticks' labels
// Example: with a widest value label of 6 characters, plot_left_ is 40 + 7 × 6 + 10 = 92.
constexpr double TICK_CHARACTER = 7;  // the width of a character of a tick's label, generously
constexpr double KEY_GAP = 28;
constexpr double KEY_WIDTH = 230;
constexpr double KEY_ROW = 20;
constexpr double COLOUR_BAR_WIDTH = 16;
constexpr double COLOUR_BAR_HEIGHT = 300;
// Between a panel's frame and its outermost ticks: a value at the end of
// an axis stays clear of the frame.
constexpr double INSET = 7;
constexpr int WAVELENGTH_TICKS = 10;
constexpr int VALUE_TICKS = 4;
// Steps of ticks from 10^-6 to 10^6 are written out; others in exponents.
constexpr int LONGEST_WRITTEN_OUT = 6;

// A panel's name, a plain function reading its field of a record as a double, and that field's
// index into the overflow flags.
struct Panel {
    std::string_view name;
    double (*value)(const WavelengthRecord& values);
    std::size_t field;  // of WavelengthFields, as overflowing_cells tells them
};

template <class Pair, std::size_t I>
constexpr Panel panel_of() {
    // The member pointer is a constant, not a capture, so the lambda has no state and converts to
    // the function pointer that Panel holds.
    constexpr auto member = Pair::template field<I>::member;
    return {Pair::names[I], [](const WavelengthRecord& v) { return static_cast<double>(v.*member); },
            WavelengthFields::index_of<member>()};
}

// next is shared by all Pairs, so each one's panels follow the previous ones' in the array.
template <class Pair, class Panels, std::size_t... I>
constexpr void add_panels(Panels& panels, std::size_t& next, std::index_sequence<I...> /*fields*/) {
    ((panels[next++] = panel_of<Pair, I>()), ...);
}

// A panel for each value that the tables show, in their order: m and e,
// then c and in.
template <class... Pairs>
constexpr auto panels_of() {
    // One entry per field of all the Pairs together, filled at compile time.
    std::array<Panel, (Pairs::count + ...)> panels{};
    std::size_t next = 0;
    (add_panels<Pairs>(panels, next, std::make_index_sequence<Pairs::count>()), ...);
    return panels;
}

constexpr auto PANELS = panels_of<MePairFields, CinPairFields>();

// How curves are drawn: bolder for a few, finer for many, so that many
// still show as many.
struct Pen {
    double line = 0;
    double marker = 0;  // the diameter of the dot at each wavelength
};

// Example: 500 measurements pass both limits and get a 0.7 line with 2.2 dots. The legend limit is
// also where the key turns into a colour bar.
Pen pen_for(int measurements) {
    if (measurements <= LEGEND_MEASUREMENTS) {
        return {.line = 1.6, .marker = 5.5};
    }
    if (measurements <= 100) {
        return {.line = 1.1, .marker = 3.5};
    }
    return {.line = 0.7, .marker = 2.2};
}

void append_point(std::string& out, double x, double y) {
    append_coordinate(out, x);
    out += ' ';
    append_coordinate(out, y);
}

// An attribute with a number: ` name="value"`.
void append_attribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    append_coordinate(out, value);
    out += '"';
}

void append_text(std::string& out, double x, double y, std::string_view text,
                 std::string_view attributes = {}) {
    out += "<text";
    append_attribute(out, "x", x);
    append_attribute(out, "y", y);
    out += attributes;
    out += '>';
    append_xml_text(out, text);
    out += "</text>\r\n";
}

std::string tick_label(const Ticks& ticks, int i) {
    std::string label;
    // Beyond 10^6 either way the labels are scientific. Otherwise they are fixed, with one digit
    // per negative power of the step: an exponent of -2 gives two digits after the point, 3 gives
    // none.
    if (std::abs(ticks.exponent) > LONGEST_WRITTEN_OUT) {
        append_scientific(label, ticks.at(i));
    } else {
        append_fixed(label, ticks.at(i), std::max(0, -ticks.exponent));
    }
    return label;
}

struct Axis {
    Ticks ticks;
    std::vector<std::string> labels;
};

Axis round_axis(Interval data, int wanted) {
    Axis axis{.ticks = round_ticks(data, wanted), .labels = {}};
    for (int i = 0; i < axis.ticks.count(); ++i) {
        axis.labels.push_back(tick_label(axis.ticks, i));
    }
    return axis;
}

// Finite values widen it; an empty one is {+inf, -inf}.
struct Extent {
    // NaN and infinities are skipped, so a column without a finite value keeps this inverted
    // interval.
    Interval interval{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    void add(double value) {
        if (std::isfinite(value)) {
            interval.low = std::min(interval.low, value);
            interval.high = std::max(interval.high, value);
        }
    }
};

std::string_view trimmed(std::string_view text) {
    // Only spaces are taken off, at both ends: two spaces then a, blank, b, space gives a b. A
    // label of spaces alone gives an empty view.
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A label as the key shows it: without the blanks that align it in its
// column, and a label of blanks alone by the measurement's number.
std::string key_label(std::span<const std::string> labels, int k) {
    // k counts from 1, so labels must hold at least k entries.
    const std::string_view label = trimmed(labels[static_cast<std::size_t>(k - 1)]);
    return label.empty() ? "measurement " + std::to_string(k) : std::string(label);
}

std::string counted(int count, std::string_view thing) {
    // Example: 1 measurement, 16 wavelengths, 0 wavelengths.
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

class SpectraPicture {
public:
    // The set, labels and file name are held by reference and view, so the picture must not
    // outlive them. pen_ reads measurements_, which is declared before it; that order of fields
    // must stay.
    SpectraPicture(const MeasurementSet& set, std::span<const std::string> labels, std::string_view file_name)
        : set_(set),
          labels_(labels),
          file_name_(file_name),
          measurements_(set.measurement_count),
          wavelengths_(set.wavelength_count),
          pen_(pen_for(measurements_)) {
        Extent wavelength_extent;
        for (int j = 1; j <= wavelengths_; ++j) {
            wavelength_extent.add(set.wavelength(j));
        }
        // Each axis is rounded from the finite extent of its values: wavelengths here, and below
        // every cell of a panel's field.
        wavelength_axis_ = round_axis(wavelength_extent.interval, WAVELENGTH_TICKS);
        std::size_t widest = 0;
        for (const Panel& panel : PANELS) {
            Extent extent;
            for (int j = 1; j <= wavelengths_; ++j) {
                for (int k = 1; k <= measurements_; ++k) {
                    extent.add(panel.value(set.value(k, j)));
                }
            }
            value_axes_.push_back(round_axis(extent.interval, VALUE_TICKS));
            for (const std::string& label : value_axes_.back().labels) {
                widest = std::max(widest, label.size());
            }
        }
        // Labels of every panel count, so all panels share one left edge.
        plot_left_ = NAME_COLUMN + TICK_CHARACTER * static_cast<double>(widest) + 10;
        const Interval wavelength_span = wavelength_axis_.ticks.span();
        // The rounded ticks' span, not the data's, maps to the plot's width less INSET on each
        // side. plot_right() reads plot_left_, so the order of these lines matters.
        x_ = LinearScale(wavelength_span, {plot_left_ + INSET, plot_right() - INSET});
        for (int j = 1; j <= wavelengths_; ++j) {
            // Each wavelength's page x is found once here and reused by every panel's curves and
            // marks.
            page_x_.push_back(x_(set.wavelength(j)));
        }
        for (int k = 1; k <= measurements_; ++k) {
            colours_.push_back(hex_colour(colour_at(curve_position(k, measurements_))));
        }
        // Stored wavelength by wavelength, k inner, as overflowing(k, j) reads it: with 3
        // measurements, k = 2 and j = 2 is entry 1 × 3 + 1 = 4.
        overflowing_.reserve(static_cast<std::size_t>(measurements_ * wavelengths_));
        for (int j = 1; j <= wavelengths_; ++j) {
            for (int k = 1; k <= measurements_; ++k) {
                overflowing_.push_back(overflowing_cells(set.value(k, j)));
            }
        }
    }

    std::string document() const {
        std::string out;
        // Some 60 bytes a point and panel, as the 500 x 16 of the largest run have.
        out.reserve(static_cast<std::size_t>(measurements_ * wavelengths_) * 60 + 16384);
        append_start(out);
        // Later elements are painted over earlier ones, so this order is the layering.
        for (std::size_t p = 0; p < PANELS.size(); ++p) {
            append_panel(out, p);
        }
        append_wavelength_labels(out);
        // Up to LEGEND_MEASUREMENTS a row per measurement fits in the key; beyond that the colour
        // bar stands for all.
        if (measurements_ <= LEGEND_MEASUREMENTS) {
            append_legend(out);
        } else {
            append_colour_bar(out);
        }
        out += "</svg>\r\n";
        return out;
    }

private:
    [[nodiscard]] double plot_right() const { return plot_left_ + PLOT_WIDTH; }
    [[nodiscard]] double key_left() const { return plot_right() + KEY_GAP; }
    [[nodiscard]] double page_width() const { return key_left() + KEY_WIDTH; }
    static double panel_top(std::size_t p) {
        // Example: panel 1 starts at 50 + 1 × (150 + 14) = 214.
        return PANELS_TOP + static_cast<double>(p) * (PANEL_HEIGHT + PANEL_GAP);
    }
    static double panels_bottom() { return panel_top(PANELS.size() - 1) + PANEL_HEIGHT; }
    // Height depends only on the panel count, while width depends on plot_left_ and so on the
    // widest label.
    static double page_height() { return panels_bottom() + BELOW_PANELS; }
    [[nodiscard]] const FieldsOverflowing& overflowing(int k, int j) const {
        return overflowing_[static_cast<std::size_t>((j - 1) * measurements_ + (k - 1))];
    }

    [[nodiscard]] std::string title() const {
        return "Spectra of " + std::string(file_name_) + ": " + counted(measurements_, "measurement") + ", " +
               counted(wavelengths_, "wavelength");
    }

    void append_start(std::string& out) const {
        out +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "version=\"1.1\"";
        append_attribute(out, "width", page_width());
        append_attribute(out, "height", page_height());
        out += " viewBox=\"0 0 ";
        append_point(out, page_width(), page_height());
        out += "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>";
        append_xml_text(out, title());
        out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\r\n";
        append_text(out, plot_left_, TITLE_BASELINE, title(), " font-size=\"16\"");
    }

    void append_panel(std::string& out, std::size_t p) const {
        const Panel& panel = PANELS[p];
        const Axis& axis = value_axes_[p];
        const double top = panel_top(p);
        const double bottom = top + PANEL_HEIGHT;
        // The low end maps to the bottom and the high end to the top, since SVG's y grows
        // downwards.
        const LinearScale y(axis.ticks.span(), {bottom - INSET, top + INSET});
        // The grid at every tick of both axes, under everything else.
        out += "<path fill=\"none\" stroke=\"#e4e4e4\" d=\"";
        // Grid lines at each wavelength tick span the panel's full height; those for value ticks
        // follow, full width.
        for (int i = 0; i < wavelength_axis_.ticks.count(); ++i) {
            out += 'M';
            append_point(out, x_(wavelength_axis_.ticks.at(i)), top);
            out += 'V';
            append_coordinate(out, bottom);
        }
        for (int i = 0; i < axis.ticks.count(); ++i) {
            out += 'M';
            append_point(out, plot_left_, y(axis.ticks.at(i)));
            out += 'H';
            append_coordinate(out, plot_right());
        }
        out += "\"/>\n<g text-anchor=\"end\" fill=\"#333\">\r\n";
        for (int i = 0; i < axis.ticks.count(); ++i) {
            // The 6 leaves a gap before the frame; the 4 lowers the baseline so the text sits
            // about centred on its grid line.
            append_text(out, plot_left_ - 6, y(axis.ticks.at(i)) + 4,
                        axis.labels[static_cast<std::size_t>(i)]);
        }
        out += "</g>\r\n";
        append_text(out, 12, top + PANEL_HEIGHT / 2 + 5, panel.name,
                    " font-size=\"15\" font-weight=\"bold\"");
        // Curves, then overflow squares, then the frame: squares lie over every curve and the
        // frame over both.
        append_curves(out, panel, y);
        append_overflow_marks(out, panel, y);
        out += "<rect fill=\"none\" stroke=\"#888\"";
        append_attribute(out, "x", plot_left_);
        append_attribute(out, "y", top);
        append_attribute(out, "width", PLOT_WIDTH);
        append_attribute(out, "height", PANEL_HEIGHT);
        out += "/>\r\n";
    }

    // A line through a measurement's values in the order of its
    // wavelengths, and a dot at each: a zero-length stroke with round caps.
    void append_curves(std::string& out, const Panel& panel, const LinearScale& y) const {
        out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        append_attribute(out, "stroke-width", pen_.line);
        out += ">\r\n";
        for (int k = 1; k <= measurements_; ++k) {
            const std::string& colour = colours_[static_cast<std::size_t>(k - 1)];
            // With a single wavelength there is no line, only its dot.
            if (wavelengths_ > 1) {
                out += "<path stroke=\"" + colour + "\" d=\"M";
                for (int j = 1; j <= wavelengths_; ++j) {
                    // L comes once, after the first point; further pairs separated by blanks
                    // continue as lines.
                    if (j == 2) {
                        out += 'L';
                    } else if (j > 2) {
                        out += ' ';
                    }
                    append_point(out, page_x_[static_cast<std::size_t>(j - 1)],
                                 y(panel.value(set_.value(k, j))));
                }
                out += "\"/>\r\n";
            }
            out += "<path stroke=\"" + colour + "\"";
            append_attribute(out, "stroke-width", pen_.marker);
            out += " d=\"";
            for (int j = 1; j <= wavelengths_; ++j) {
                // Each dot is its own subpath of zero length, which round caps draw as a disc of
                // the marker's width.
                out += 'M';
                append_point(out, page_x_[static_cast<std::size_t>(j - 1)], y(panel.value(set_.value(k, j))));
                out += "h0";
            }
            out += "\"/>\r\n";
        }
        out += "</g>\r\n";
    }

    // A square around each value that the tables show as asterisks, over
    // every curve.
    void append_overflow_marks(std::string& out, const Panel& panel, const LinearScale& y) const {
        // All squares of a panel go into one path, written only if there is at least one.
        std::string marks;
        for (int j = 1; j <= wavelengths_; ++j) {
            for (int k = 1; k <= measurements_; ++k) {
                if (overflowing(k, j)[panel.field]) {
                    marks += 'M';
                    append_point(marks, page_x_[static_cast<std::size_t>(j - 1)],
                                 y(panel.value(set_.value(k, j))));
                    append_square_around(marks);
                }
            }
        }
        if (!marks.empty()) {
            out += "<path fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\" d=\"" + marks + "\"/>\r\n";
        }
    }

    // From the point its centre, a square a little wider than the dot,
    // whole pixels wide: no digits after a point for every mark.
    void append_square_around(std::string& out) const {
        // Example: a 5.5 dot gives round(2.75 + 2.5) = 5, a 10-pixel square; a 2.2 dot gives
        // round(3.6) = 4, an 8-pixel square.
        const double half = std::round(pen_.marker / 2 + 2.5);
        // The moves are relative: from the centre to the top left corner, then right, down, left,
        // and closed.
        out += 'm';
        append_point(out, -half, -half);
        out += 'h';
        append_coordinate(out, 2 * half);
        out += 'v';
        append_coordinate(out, 2 * half);
        out += 'h';
        append_coordinate(out, -2 * half);
        out += 'z';
    }

    [[nodiscard]] bool any_overflowing() const {
        // Only fields with a panel count, so overflow in another field draws no key.
        return std::ranges::any_of(overflowing_, [](const FieldsOverflowing& cells) {
            return std::ranges::any_of(PANELS, [&](const Panel& panel) { return cells[panel.field]; });
        });
    }

    void append_wavelength_labels(std::string& out) const {
        out += "<g text-anchor=\"middle\" fill=\"#333\">\r\n";
        for (int i = 0; i < wavelength_axis_.ticks.count(); ++i) {
            append_text(out, x_(wavelength_axis_.ticks.at(i)), panels_bottom() + 16,
                        wavelength_axis_.labels[static_cast<std::size_t>(i)]);
        }
        out += "</g>\r\n";
        // The axis title is centred under the plot's width.
        append_text(out, plot_left_ + PLOT_WIDTH / 2, panels_bottom() + 40, "wavelength (\u00b5m)",
                    " text-anchor=\"middle\" font-size=\"13\"");
    }

    // A stroke of the curve's pen with its dot, for the key.
    void append_sample(std::string& out, double x, double y, const std::string& colour) const {
        out += "<path fill=\"none\" stroke=\"" + colour + "\" stroke-linecap=\"round\"";
        append_attribute(out, "stroke-width", pen_.line);
        out += " d=\"M";
        append_point(out, x, y);
        out += "h24\"/>\n<path stroke=\"" + colour + "\" stroke-linecap=\"round\"";
        append_attribute(out, "stroke-width", pen_.marker);
        out += " d=\"M";
        // The dot sits at x + 12, the middle of the 24-pixel stroke, where the overflow key also
        // centres its square.
        append_point(out, x + 12, y);
        out += "h0\"/>\r\n";
    }

    void append_legend(std::string& out) const {
        double y = PANELS_TOP + 10;
        // After the loop y is one row below the last measurement; the overflow key goes 6 lower.
        for (int k = 1; k <= measurements_; ++k, y += KEY_ROW) {
            append_sample(out, key_left(), y, colours_[static_cast<std::size_t>(k - 1)]);
            append_text(out, key_left() + 32, y + 4, key_label(labels_, k));
        }
        append_overflow_key(out, y + 6);
    }

    // The map from the first measurement (top) to the last, drawn exactly:
    // a stop at each of its knots.
    void append_colour_bar(std::string& out) const {
        // x2 0 and y2 1 make the gradient run top to bottom, so the first measurement is at the
        // top.
        out += "<defs><linearGradient id=\"file-order\" x2=\"0\" y2=\"1\">\r\n";
        for (const double knot : map_knots()) {
            // Stops run only up to CURVE_MAP_END, the part curves use. A knot past it is cut to it
            // and ends the loop, so the last stop always has offset 1. With knots every 0.1 the
            // stops are 0 to 0.8.
            append_gradient_stop(out, std::min(knot, CURVE_MAP_END));
            if (knot >= CURVE_MAP_END) {
                break;
            }
        }
        out += "</linearGradient></defs>\r\n";
        const double top = PANELS_TOP + 4;
        const double bottom = top + COLOUR_BAR_HEIGHT;
        out += "<rect fill=\"url(#file-order)\" stroke=\"#888\"";
        append_attribute(out, "x", key_left());
        append_attribute(out, "y", top);
        append_attribute(out, "width", COLOUR_BAR_WIDTH);
        append_attribute(out, "height", COLOUR_BAR_HEIGHT);
        out += "/>\r\n";
        const double text_left = key_left() + COLOUR_BAR_WIDTH + 8;
        // Only the first and last measurements are named, so key_label needs labels for both.
        append_text(out, text_left, top + 10, key_label(labels_, 1));
        append_text(out, text_left, top + 26, "measurement 1", " fill=\"#666\"");
        append_text(out, text_left, bottom - 18, key_label(labels_, measurements_));
        append_text(out, text_left, bottom - 2, "measurement " + std::to_string(measurements_),
                    " fill=\"#666\"");
        append_text(out, text_left, top + COLOUR_BAR_HEIGHT / 2 + 4, "in file order", " fill=\"#666\"");
        append_overflow_key(out, bottom + 24);
    }

    void append_gradient_stop(std::string& out, double position) const {
        out += "<stop";
        // Rescales from 0..CURVE_MAP_END to the bar's 0..1: a position of 0.4 gets an offset of
        // 0.5.
        append_attribute(out, "offset", position / CURVE_MAP_END);
        out += " stop-color=\"" + hex_colour(colour_at(position)) + "\"/>\r\n";
    }

    // What the squares mean, where there are any.
    void append_overflow_key(std::string& out, double y) const {
        // Nothing is drawn when no shown field overflows anywhere.
        if (!any_overflowing()) {
            return;
        }
        out += "<path fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\" d=\"M";
        append_point(out, key_left() + 12, y);
        append_square_around(out);
        out += "\"/>\r\n";
        append_text(out, key_left() + 32, y + 4, "shown as asterisks");
        append_text(out, key_left() + 32, y + 19, "in the tables: too wide");
    }

    const MeasurementSet& set_;
    std::span<const std::string> labels_;
    std::string_view file_name_;
    int measurements_;
    int wavelengths_;
    Pen pen_;
    Axis wavelength_axis_;
    std::vector<Axis> value_axes_;
    double plot_left_ = 0;
    // Replaced in the constructor once plot_left_ is known.
    LinearScale x_{{0, 1}, {0, 1}};
    std::vector<double> page_x_;
    std::vector<std::string> colours_;
    // One entry per cell, wavelength by wavelength; overflowing(k, j) indexes it.
    std::vector<FieldsOverflowing> overflowing_;
};

}  // namespace

std::string spectra_svg(const MeasurementSet& set, std::span<const std::string> labels,
                        std::string_view file_name) {
    // The picture is a temporary, so its references to the set, labels and file name last only for
    // this call.
    return SpectraPicture(set, labels, file_name).document();
}

}  // namespace velkoran
