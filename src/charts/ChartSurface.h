#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace hystrel {

struct Rgb {
  std::uint8_t Red;
  std::uint8_t Green;
  std::uint8_t Blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kAxisGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};

// No colour means the surface's foreground colour (black).
using Colour = std::optional<Rgb>;

// One call of Bars: `Count` bars from (Xs[k], 0) to (Xs[k], Ys[k]).
struct BarGroup {
  const double* Xs;
  const double* Ys;
  std::size_t Count;
  Colour Pen;
};

// A drawing surface with a world window: larger y is drawn higher, points
// outside the window are clipped, every operation moves the current point to
// the last point drawn, and the pen is one pixel wide.
class ChartSurface {
 public:
  virtual ~ChartSurface();

  // Erases the surface and puts the current point back at (0, 0).
  virtual void Clear() = 0;
  virtual void SetWindow(double xLeft, double yTop, double xRight, double yBottom) = 0;
  virtual void Point(double x, double y, Colour colour) = 0;
  virtual void LineTo(double x, double y, Colour colour) = 0;
  virtual void Segment(double xa, double ya, double xb, double yb, Colour colour) = 0;

  // LineTo(xs[k], ys[k], colour) for k = 0 .. count - 1. A surface may draw
  // it faster as a whole, as long as the picture looks the same.
  virtual void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour);
  // Segment(xs[k], 0, xs[k], ys[k], colour) for k = 0 .. count - 1.
  virtual void Bars(const double* xs, const double* ys, std::size_t count, Colour colour);

  // Bars(group) for every group, in order. A surface may draw them faster
  // as a whole, as long as the picture is the same.
  virtual void BarGroups(const BarGroup* groups, std::size_t count);
};

}  // namespace hystrel
