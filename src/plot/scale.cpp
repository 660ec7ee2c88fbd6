#include "plot/scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkoran {
namespace {

constexpr int MANTISSAS[] = {1, 2, 5};

// Ten to the power of a small exponent, exact for the powers a double
// holds exactly.
double power_of_ten(int exponent) { return std::pow(10.0, exponent); }

// The data widened where it has no width: a single value gets a tenth of
// itself on either side (or 1 for 0), so that it stands in the middle.
Interval with_room(Interval data) {
    if (!std::isfinite(data.low) || !std::isfinite(data.high) || data.high < data.low) {
        return {0, 1};
    }
    const double middle = data.low / 2 + data.high / 2;
    const double least_width = std::abs(middle) * 1e-9;
    if (data.high - data.low > least_width) {
        return data;
    }
    const double room = middle == 0 ? 1 : std::abs(middle) / 10;
    return {middle - room, middle + room};
}

}  // namespace

int Ticks::count() const { return static_cast<int>(last_index - first_index) + 1; }

double Ticks::at(int i) const {
    const double index = (first_index + i) * mantissa;
    // A negative power of ten is not a double: divide by the positive one,
    // which is, and the tick is the correctly rounded quotient.
    return exponent >= 0 ? index * power_of_ten(exponent) : index / power_of_ten(-exponent);
}

Ticks round_ticks(Interval data, int wanted) {
    Interval room = with_room(data);
    // Halves first: the width of data near the largest doubles is no double.
    double least_step = (room.high / 2 - room.low / 2) / std::max(wanted, 1) * 2;
    if (!(least_step >= std::numeric_limits<double>::min())) {
        // Data among the subnormals: a step would be no number either.
        room = {-1, 1};
        least_step = 2.0 / std::max(wanted, 1);
    }
    int exponent = static_cast<int>(std::floor(std::log10(least_step)));
    Ticks ticks;
    for (;; ++exponent) {
        for (const int mantissa : MANTISSAS) {
            ticks.mantissa = mantissa;
            ticks.exponent = exponent;
            if (ticks.at(1) - ticks.at(0) >= least_step * (1 - 1e-12)) {
                const double step = ticks.at(1) - ticks.at(0);
                ticks.first_index = std::floor(room.low / step);
                ticks.last_index = std::ceil(room.high / step);
                // A tick that rounding put just inside the data moves out.
                if (ticks.at(0) > room.low) {
                    --ticks.first_index;
                }
                if (ticks.at(ticks.count() - 1) < room.high) {
                    ++ticks.last_index;
                }
                return ticks;
            }
        }
    }
}

LinearScale::LinearScale(Interval domain, Interval range)
    : domain_(domain), range_(range), factor_((range.high - range.low) / (domain.high - domain.low)) {}

double LinearScale::operator()(double value) const { return range_.low + (value - domain_.low) * factor_; }

}  // namespace velkoran
