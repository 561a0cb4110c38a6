#include "charts/qt/PixelMapping.h"

namespace hystrel {

PixelMapping::PixelMapping(const WorldWindow& window, int width, int height)
    : xLeft_(window.XLeft),
      xScale_(width / (window.XRight - window.XLeft)),
      xMiddle_(width / 2.0),
      yTop_(window.YTop),
      yScale_(height / (window.YTop - window.YBottom)),
      yMiddle_(height / 2.0) {
  // A zero extent gives an infinite scale, and an infinite window a zero or
  // undefined one: both would put every point outside the image.
  xFlat_ = !std::isfinite(xScale_) || xScale_ == 0.0 || !std::isfinite(xLeft_);
  yFlat_ = !std::isfinite(yScale_) || yScale_ == 0.0 || !std::isfinite(yTop_);
}

std::optional<PixelLine> ClipLine(const PixelLine& line, double xMin, double yMin, double xMax,
                                  double yMax) {
  if (!std::isfinite(line.X0) || !std::isfinite(line.Y0) || !std::isfinite(line.X1) ||
      !std::isfinite(line.Y1)) {
    return std::nullopt;
  }
  // Liang-Barsky: narrow the parameter range [t0, t1] edge by edge.
  const double dx = line.X1 - line.X0;
  const double dy = line.Y1 - line.Y0;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {line.X0 - xMin, xMax - line.X0, line.Y0 - yMin, yMax - line.Y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return std::nullopt;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      if (t > t1) return std::nullopt;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return std::nullopt;
      if (t < t1) t1 = t;
    }
  }
  return PixelLine{line.X0 + t0 * dx, line.Y0 + t0 * dy, line.X0 + t1 * dx, line.Y0 + t1 * dy};
}

}  // namespace hystrel
