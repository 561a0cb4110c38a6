#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/Twips.h"

namespace hystrel::ui {
namespace {

// A window can be taken with the mouse while this much of its top edge, where
// the title bar is, lies on one screen.
constexpr int kGripWidth = 40;
constexpr int kGripHeight = 16;

// Borders of 4 pixels and a title bar of 32: what the frame of a window adds to
// its size on a usual desktop.
constexpr QSize kUsualFrame(2 * 4, 32 + 4);

bool TitleBarOn(const QRect& window, const QRect& screen) {
  const int left = std::max(window.left(), screen.left());
  const int right = std::min(window.right(), screen.right());
  return window.top() >= screen.top() && window.top() + kGripHeight - 1 <= screen.bottom() &&
         right - left + 1 >= std::min(kGripWidth, window.width());
}

// How far apart two rectangles are (0 when they meet), and how much they
// share: the nearest screen is the one at the least distance, and of screens
// that the window touches, the one it covers most.
struct Nearness {
  double gap;
  long long shared;
  bool operator<(const Nearness& other) const {
    return gap != other.gap ? gap < other.gap : shared > other.shared;
  }
};

Nearness NearnessOf(const QRect& window, const QRect& screen) {
  const auto apart = [](int low, int high, int otherLow, int otherHigh) {
    return std::max({0, otherLow - high, low - otherHigh});
  };
  const int dx = apart(window.left(), window.right(), screen.left(), screen.right());
  const int dy = apart(window.top(), window.bottom(), screen.top(), screen.bottom());
  const QRect common = window.intersected(screen);
  return {std::hypot(dx, dy), static_cast<long long>(common.width()) * common.height()};
}

// The start along one side that brings [start, start + size) within
// [low, low + room), or `low` when it is larger than the room.
int Within(int start, int size, int low, int room) {
  if (size >= room) return low;
  return std::clamp(start, low, low + room - size);
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) areas << primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) areas << screen->availableGeometry();
  }
  return areas;
}

}  // namespace

QRect WithinReach(const QRect& remembered, const QList<QRect>& screens) {
  if (screens.isEmpty()) return remembered;
  for (const QRect& screen : screens) {
    if (TitleBarOn(remembered, screen)) return remembered;
  }
  const QRect* nearest = &screens.front();
  for (const QRect& screen : screens) {
    if (NearnessOf(remembered, screen) < NearnessOf(remembered, *nearest)) nearest = &screen;
  }
  return QRect(
      QPoint(Within(remembered.left(), remembered.width(), nearest->left(), nearest->width()),
             Within(remembered.top(), remembered.height(), nearest->top(), nearest->height())),
      remembered.size());
}

void MoveWithinReach(QWidget& window, QPoint remembered) {
  // before the window is first shown its frame is not known (the window
  // manager adds it as the window appears): borders and a title bar of a
  // usual size stand for it, so that a window brought back onto a screen does
  // not end past the screen's bottom edge
  const QSize frame =
      window.isVisible() ? window.frameGeometry().size() : window.size() + kUsualFrame;
  window.move(WithinReach(QRect(remembered, frame), AvailableScreenAreas()).topLeft());
}

void PlaceFixedForm(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove) {
  const int width = TwipsToPixels(widthTwips);
  const int height = TwipsToPixels(heightTwips) + extraPixelsAbove;
  window.setFixedSize(width, height);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(
        Within(area.left() + (area.width() - width) / 2, width, area.left(), area.width()),
        Within(area.top() + (area.height() - height) / 2, height, area.top(), area.height()));
  }
}

}  // namespace hystrel::ui
