#pragma once

#include <QRect>
#include <cmath>

namespace hystrel::ui {

// Forms are laid out in twips, 1/1440 inch; the screen counts 96 pixels an
// inch, so 15 twips make a pixel.
inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

struct TwipsRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

inline QRect ToPixels(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.Left), TwipsToPixels(r.Top), TwipsToPixels(r.Width),
               TwipsToPixels(r.Height));
}

// Font sizes are in points, 72 an inch, on the same 96-pixel inch.
inline int PointsToPixels(double points) {
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

}  // namespace hystrel::ui
