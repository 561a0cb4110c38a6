#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace hystrel {

// One-pixel drawing on an image in memory (32-bit colours, or the bytes of a
// coverage grid): points, lines with both ends drawn (Bresenham's steps, so a
// line and its pieces cover the same pixels whichever way they are batched)
// and vertical runs. Everything outside the image is left out.
template <typename Pixel>
class BasicPixelCanvas {
 public:
  BasicPixelCanvas(Pixel* pixels, int width, int height, std::ptrdiff_t stride)
      : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return stride_; }
  bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  // Where the pixel (x, y) is kept; (x, y) must be inside.
  Pixel* Address(int x, int y) { return &At(x, y); }

  void Plot(int x, int y, Pixel colour) {
    if (Inside(x, y)) At(x, y) = colour;
  }

  // Coordinates are expected within a few ten thousand pixels of the image.
  void Line(int x0, int y0, int x1, int y1, Pixel colour) {
    // both ends beyond one edge: the steps between them never reach the
    // image (a zoomed loop's lines are mostly such)
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width_ && x1 >= width_) ||
        (y0 >= height_ && y1 >= height_))
      return;
    if (x0 == x1) {
      VerticalRun(x0, y0 < y1 ? y0 : y1, y0 < y1 ? y1 : y0, colour);
      return;
    }
    const bool checked = !Inside(x0, y0) || !Inside(x1, y1);
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      if (!checked || Inside(x0, y0)) At(x0, y0) = colour;
      if (x0 == x1 && y0 == y1) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }

  // Rows top to bottom (inclusive) of one column.
  void VerticalRun(int x, int top, int bottom, Pixel colour) {
    if (x < 0 || x >= width_) return;
    if (top < 0) top = 0;
    if (bottom >= height_) bottom = height_ - 1;
    for (int y = top; y <= bottom; ++y) At(x, y) = colour;
  }

 private:
  Pixel& At(int x, int y) { return pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + x]; }

  Pixel* pixels_;
  int width_;
  int height_;
  std::ptrdiff_t stride_;
};

using PixelCanvas = BasicPixelCanvas<std::uint32_t>;

}  // namespace hystrel
