#pragma once

#include <cmath>
#include <optional>

#include "charts/WorldWindow.h"

namespace hystrel {

// A line in (fractional) pixel coordinates.
struct PixelLine {
  double X0, Y0, X1, Y1;
};

// Maps world coordinates to fractional pixel coordinates of an image of the
// given size: XLeft lies at 0, XRight at width, YTop at 0 and YBottom at
// height. An axis whose window has no extent (every load 0, say) maps every
// value to the middle of the image, so a trace on it becomes a flat line.
// Both maps are monotonic (affine or constant): the drawing of histories run
// by run (AscendingRuns.h) relies on it, checking only the ends of a run.
class PixelMapping {
 public:
  PixelMapping() = default;
  PixelMapping(const WorldWindow& window, int width, int height);

  double X(double x) const { return xFlat_ ? xMiddle_ : (x - xLeft_) * xScale_; }
  double Y(double y) const { return yFlat_ ? yMiddle_ : (yTop_ - y) * yScale_; }

 private:
  double xLeft_ = 0.0, xScale_ = 1.0, xMiddle_ = 0.0;
  double yTop_ = 0.0, yScale_ = 1.0, yMiddle_ = 0.0;
  bool xFlat_ = false, yFlat_ = false;
};

// Beyond this distance from the image, pixel coordinates are not handed to
// the painter as they are: the line is clipped in double precision first.
inline constexpr double kSafePixelRange = 16384.0;

inline bool IsSafePixel(double p) {
  return p > -kSafePixelRange && p < kSafePixelRange;
}

// The pixel (column or row) a fractional coordinate in the safe range falls
// in. Rounding toward zero and stepping down for negative fractions is the
// floor, without a library call in the drawing loops.
inline int PixelOf(double p) {
  const int truncated = static_cast<int>(p);
  return p < truncated ? truncated - 1 : truncated;
}

// The part of a line inside the rectangle [xMin, xMax] x [yMin, yMax], or
// nothing when the line misses it or has a coordinate that is not finite.
std::optional<PixelLine> ClipLine(const PixelLine& line, double xMin, double yMin, double xMax,
                                  double yMax);

}  // namespace hystrel
