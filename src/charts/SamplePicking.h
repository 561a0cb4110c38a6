#pragma once

#include <cstddef>

#include "charts/ChartViews.h"
#include "common/SampleSeries.h"

namespace hystrel {

// The sample of 1 .. count whose time is nearest to t: by bisection where
// the times ascend, else by looking at every one. Of two as near, the
// earlier. 0 when there is no sample.
std::size_t NearestInTime(const Series& time, std::size_t count, double t, bool ascending);

// The sample of 1 .. count nearest to a point of a chart whose xs and ys
// are `xs` and `ys`, measured in pixels: a pixel is xPerPixel across and
// yPerPixel upward in world units, so that a chart stretched one way still
// finds the sample nearest to the eye. Of two as near, the earlier. A long
// record is searched on `threads` threads (0: one per core), with the same
// answer. 0 when there is no sample.
std::size_t NearestOnChart(const Series& xs, const Series& ys, std::size_t count, WorldPoint at,
                           double xPerPixel, double yPerPixel, unsigned threads = 0);

}  // namespace hystrel
