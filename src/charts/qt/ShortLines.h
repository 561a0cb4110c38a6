#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "charts/qt/PixelCanvas.h"
#include "charts/qt/PixelMapping.h"

namespace hystrel {

// A load-displacement loop of a long record is millions of lines a pixel or
// two long. Each such line covers the pixels that BasicPixelCanvas::Line
// steps through, and those depend only on how far the end lies from the
// start: so they are found once, by drawing every short line with Line
// itself, and kept as offsets in the canvas's memory. A short line (one that
// reaches at most Reach pixels across and down) with both ends inside is then
// a fixed number of stores, with no steps to decide.
template <int Reach>
class ShortLines {
 public:
  // A line has max(|dx|, |dy|) + 1 pixels: a short one this many at most.
  static constexpr std::size_t kStores = Reach + 1;
  using Offsets = std::array<std::ptrdiff_t, kStores>;

  explicit ShortLines(std::ptrdiff_t stride) {
    // every short line drawn from the middle of a scratch grid of one byte
    // a cell: the cells it sets are the pixels, relative to the start
    constexpr int kSide = 2 * Reach + 1;
    for (int dy = -Reach; dy <= Reach; ++dy) {
      for (int dx = -Reach; dx <= Reach; ++dx) {
        std::array<std::uint8_t, static_cast<std::size_t>(kSide * kSide)> scratch{};
        BasicPixelCanvas<std::uint8_t> grid(scratch.data(), kSide, kSide, kSide);
        grid.Line(Reach, Reach, Reach + dx, Reach + dy, 1);
        Offsets& offsets = offsets_[Index(dx, dy)];
        std::size_t stored = 0;
        for (int cell = 0; cell < kSide * kSide; ++cell) {
          if (scratch[static_cast<std::size_t>(cell)] == 0) continue;
          offsets[stored++] =
              static_cast<std::ptrdiff_t>(cell / kSide - Reach) * stride + (cell % kSide - Reach);
        }
        // the stores left over repeat the line's last pixel
        for (; stored < kStores; ++stored) offsets[stored] = offsets[stored - 1];
      }
    }
  }

  static bool IsShort(int d) { return static_cast<unsigned>(d + Reach) <= 2u * Reach; }

  // The pixels of the short line that goes dx across and dy down, as
  // offsets from its start.
  const Offsets& Of(int dx, int dy) const { return offsets_[Index(dx, dy)]; }

 private:
  static std::size_t Index(int dx, int dy) {
    return static_cast<std::size_t>((dy + Reach) * (2 * Reach + 1) + dx + Reach);
  }

  std::array<Offsets, static_cast<std::size_t>((2 * Reach + 1) * (2 * Reach + 1))> offsets_{};
};

// Traces at least this long are worth finding the short lines for.
inline constexpr std::size_t kPointsForShortLines = 256;
// How far the short lines reach: a long loop's lines on the image are a
// pixel or two; on the finer grid of a recording, four times as long.
inline constexpr int kImageReach = 2;
inline constexpr int kFineReach = 4;

// Draws the lines that join the pixel (x, y) to the first point and each
// point to the next, as long as the points map into the safe range; returns
// how many points it took. Having taken one, it has drawn the pixel (x, y)
// too: a line of no length draws its one pixel.
template <int Reach, typename Pixel>
std::size_t DrawSafeLines(BasicPixelCanvas<Pixel>& canvas, const PixelMapping& mapping, int x,
                          int y, const double* xs, const double* ys, std::size_t count,
                          Pixel colour) {
  const ShortLines<Reach> lines(canvas.Stride());
  // (kept in locals: a pixel stored could be, for all the compiler knows,
  // the canvas's own size)
  const auto width = static_cast<unsigned>(canvas.Width());
  const auto height = static_cast<unsigned>(canvas.Height());
  const std::ptrdiff_t stride = canvas.Stride();
  Pixel* const pixels = canvas.Width() > 0 && canvas.Height() > 0 ? canvas.Address(0, 0) : nullptr;
  const auto inside = [&](int px, int py) {
    return static_cast<unsigned>(px) < width && static_cast<unsigned>(py) < height;
  };
  bool wasInside = inside(x, y);
  for (std::size_t k = 0; k < count; ++k) {
    const double px = mapping.X(xs[k]);
    const double py = mapping.Y(ys[k]);
    if (!IsSafePixel(px) || !IsSafePixel(py)) return k;
    const int nextX = PixelOf(px);
    const int nextY = PixelOf(py);
    const int dx = nextX - x;
    const int dy = nextY - y;
    const bool isInside = inside(nextX, nextY);
    if (wasInside && isInside && lines.IsShort(dx) && lines.IsShort(dy)) {
      Pixel* const start = pixels + static_cast<std::ptrdiff_t>(y) * stride + x;
      for (const std::ptrdiff_t offset : lines.Of(dx, dy)) start[offset] = colour;
    } else {
      canvas.Line(x, y, nextX, nextY, colour);
    }
    x = nextX;
    y = nextY;
    wasInside = isInside;
  }
  return count;
}

}  // namespace hystrel
