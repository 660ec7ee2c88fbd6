// Axes at round numbers: a range of data widened to whole steps of 1, 2 or
// 5 times a power of ten, and the linear map from it to the page.
#pragma once

namespace velkoran {

struct Interval {
    double low = 0;
    double high = 0;
};

// Ticks at first_index * step, (first_index + 1) * step, ... up to
// last_index * step, where step is `mantissa` (1, 2 or 5) times ten to the
// power `exponent`. Held as whole numbers so that every tick is one exact
// product or quotient, never a sum that drifts.
struct Ticks {
    double first_index = 0;
    double last_index = 0;
    int mantissa = 1;
    int exponent = 0;

    [[nodiscard]] int count() const;
    // The i-th tick from the first, i = 0 .. count() - 1.
    [[nodiscard]] double at(int i) const;
    [[nodiscard]] Interval span() const { return {at(0), at(count() - 1)}; }
};

// The smallest round step that takes the data's range in `wanted` steps
// or fewer, and the data widened to whole steps at both ends. Data of one value (or none finite)
// gets room around it. `wanted` is 1 or more.
Ticks round_ticks(Interval data, int wanted);

// Maps `domain` onto the page's `range`, where range.low is the page
// position of domain.low (a range may run downwards, as a y axis does).
class LinearScale {
public:
    LinearScale(Interval domain, Interval range);
    [[nodiscard]] double operator()(double value) const;

private:
    Interval domain_;
    Interval range_;
    double factor_;
};

}  // namespace velkoran
