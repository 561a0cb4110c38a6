#pragma once

#include <QFrame>

#include "charts/ChartSurface.h"
#include "charts/qt/ImageSurface.h"

namespace hystrel {

// A chart of the window: the image of an ImageSurface shown inside a sunken
// frame. The drawing lives in the image, so a chart that is covered and
// uncovered shows it again; painting only copies the image. An export
// takes the image as it is and draws the rest from the run's drawing.
// Of the mouse, a chart takes only its tooltip and a double click, which it
// tells (the window opens the Charts window at that chart).
class ChartWidget final : public QFrame, public ChartSurface {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  const QImage& Image() const { return surface_.Image(); }
  ImageSurface& Surface() { return surface_; }

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;

 signals:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Asks for a repaint.
  void Changed();

  ImageSurface surface_;
};

}  // namespace hystrel
