#pragma once

#include <QImage>

namespace hystrel::testing {

// The pixels in which two pictures differ; -1 for pictures of different sizes.
inline int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

// The pixels that are not the white background: whether anything was drawn.
inline int CountNonBackground(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != 0xffffffff;
  }
  return count;
}

}  // namespace hystrel::testing
