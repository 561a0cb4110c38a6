#pragma once

#include <string>
#include <vector>

namespace hystrel {

// The ticks of a chart axis from low to high: a step of 1, 2 or 5 times a
// power of ten, the smallest that gives at most maxCount ticks, and every
// whole multiple of it inside [low, high]. An axis without extent, or with
// an end that is not finite, gets no ticks.
struct AxisTicks {
  double Step = 0.0;
  std::vector<double> Values;
};
AxisTicks TicksFor(double low, double high, int maxCount);

// The label of a tick: as many decimals as the step needs, no more, with no
// minus sign on a value that is zero up to rounding; an exponent form for
// steps below 1e-6 or values from 1e9.
std::string TickLabel(double value, double step);

}  // namespace hystrel
