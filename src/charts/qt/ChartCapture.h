#pragma once

#include <QImage>
#include <QSize>

#include "charts/ChartSurface.h"
#include "charts/qt/ChartRecording.h"
#include "charts/qt/ImageSurface.h"

namespace hystrel {

// A chart as a run draws it: the image the window shows, and the recording
// that draws it again larger or as vectors for an exported picture. Every
// drawing goes to both.
class ChartCapture final : public ChartSurface {
 public:
  explicit ChartCapture(QSize size = QSize(1, 1));

  // Starts over at the new size.
  void Resize(QSize size);
  const QImage& Image() const { return image_.Image(); }
  ImageSurface& Surface() { return image_; }
  const ChartRecording& Recording() const { return recording_; }
  bool HasDrawing() const { return recording_.HasDrawing(); }

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;

 private:
  ImageSurface image_;
  ChartRecording recording_;
};

}  // namespace hystrel
