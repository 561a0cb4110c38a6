#include "charts/qt/ChartCapture.h"

#include <future>

namespace hystrel {
namespace {

// A batch this long is recorded on a thread of its own while the image is
// drawn: the two touch nothing in common, and the run does not wait for
// both in turn. Shorter batches are not worth a thread.
constexpr std::size_t kBatchForThread = 100'000;

}  // namespace

ChartCapture::ChartCapture(QSize size) {
  Resize(size);
}

void ChartCapture::Resize(QSize size) {
  image_.Resize(size);
  recording_.Resize(image_.Image().width(), image_.Image().height());
}

void ChartCapture::Clear() {
  image_.Clear();
  recording_.Clear();
}

void ChartCapture::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  image_.SetWindow(xLeft, yTop, xRight, yBottom);
  recording_.SetWindow(xLeft, yTop, xRight, yBottom);
}

void ChartCapture::Point(double x, double y, Colour colour) {
  image_.Point(x, y, colour);
  recording_.Point(x, y, colour);
}

void ChartCapture::LineTo(double x, double y, Colour colour) {
  image_.LineTo(x, y, colour);
  recording_.LineTo(x, y, colour);
}

void ChartCapture::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  image_.Segment(xa, ya, xb, yb, colour);
  recording_.Segment(xa, ya, xb, yb, colour);
}

void ChartCapture::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (count < kBatchForThread) {
    image_.Polyline(xs, ys, count, colour);
    recording_.Polyline(xs, ys, count, colour);
    return;
  }
  auto recorded =
      std::async(std::launch::async, [&] { recording_.Polyline(xs, ys, count, colour); });
  image_.Polyline(xs, ys, count, colour);
  recorded.get();
}

void ChartCapture::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  image_.Bars(xs, ys, count, colour);
  recording_.Bars(xs, ys, count, colour);
}

void ChartCapture::BarGroups(const BarGroup* groups, std::size_t count) {
  // each of the two shares its groups among all cores
  image_.BarGroups(groups, count);
  recording_.BarGroups(groups, count);
}

}  // namespace hystrel
