#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

#include "charts/ChartNames.h"
#include "charts/ChartViews.h"
#include "charts/qt/ImageSurface.h"

namespace hystrel::ui {

// One chart of the Charts window: the image its owner draws in the plot
// area, with a frame, ticks and tick labels of the view it shows, the axis
// titles, and over the image the sample under the pointer and the rectangle
// being dragged. The owner keeps the views: the chart tells it what the
// mouse and the keys ask for, in world coordinates, and shows what it is
// given. Painting only copies the image and draws the axes.
//
// The wheel zooms about the pointer; a drag pans; a drag with Shift or the
// right button chooses a rectangle to zoom to; a double click or Home asks
// for the whole record; a click (a press and release without a drag)
// chooses what lies under the pointer; + and - zoom about the middle, the
// arrow keys pan by a tenth.
class ZoomChart final : public QWidget {
  Q_OBJECT

 public:
  ZoomChart(ChartKind kind, QWidget* parent = nullptr);

  ChartKind Kind() const { return kind_; }
  void SetTitles(const QString& xTitle, const QString& yTitle);
  // The view the axes show; the owner draws the image in it.
  void SetView(const WorldWindow& view);
  const WorldWindow& View() const { return view_; }
  // The image of the plot area, at the plot area's size.
  ImageSurface& Surface() { return surface_; }
  const QImage& Image() const { return surface_.Image(); }
  QRect PlotArea() const { return plot_; }
  // A text in the middle of an empty chart (no run yet); empty for none.
  void SetEmptyText(const QString& text);
  // The sample under the pointer, marked on the chart (a history also gets
  // a line across at its time); nothing to mark none.
  void SetMarker(std::optional<WorldPoint> marker);

  // The world point under a position of the widget: the middle of the pixel
  // it falls in.
  WorldPoint WorldOf(QPointF position) const;
  // The world distances that one pixel spans across and upward.
  double XPerPixel() const;
  double YPerPixel() const;

  QSize sizeHint() const override { return {520, 300}; }
  QSize minimumSizeHint() const override { return {260, 160}; }

 signals:
  void ZoomAsked(hystrel::WorldPoint at, double factor);
  void RectangleChosen(hystrel::WorldPoint a, hystrel::WorldPoint b);
  void PanAsked(double dx, double dy);
  void Clicked(hystrel::WorldPoint at);
  void HomeAsked();
  void PointerAt(hystrel::WorldPoint at);
  void PointerLeft();
  // The plot area changed its size: its image is new and empty.
  void PlotResized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Drag { None, Pending, Panning, Choosing };
  void PaintAxes(QPainter& painter) const;
  void PaintOverlay(QPainter& painter) const;
  // The plot area for the widget's size and font: fixed margins, so that a
  // zoom never moves it.
  QRect PlotAreaFor(QSize size) const;

  ChartKind kind_;
  QString xTitle_, yTitle_;
  QString emptyText_;
  WorldWindow view_;
  ImageSurface surface_;
  QRect plot_;
  std::optional<WorldPoint> marker_;
  Drag drag_ = Drag::None;
  QPointF pressed_;        // where the button went down
  QPointF last_;           // the last position of a pan
  bool choosing_ = false;  // the press was one that chooses a rectangle
};

}  // namespace hystrel::ui
