#pragma once

#include <QFont>
#include <QRect>

#include "charts/ChartNames.h"
#include "charts/Ticks.h"
#include "charts/qt/ExportablePicture.h"
#include "charts/qt/RecordedRun.h"

namespace hystrel {

// The font of the texts around an exported chart, at 1x.
QFont PictureFont();

// A run's chart as an exported picture: the chart in a frame, with ticks and
// tick labels on the left and bottom edges, the axis titles with their units
// and a title line above. The plot area has the chart's own size: at 1x on
// an image it is the chart's image pixel for pixel; at larger scales and as
// vectors it is drawn again from the chart's recording.
class ChartPicture final : public ExportablePicture {
 public:
  ChartPicture(const RecordedChart& chart, ChartTitles titles);

  QSize Size() const override { return size_; }
  QString Title() const override;
  void Paint(QPainter& painter, bool exactPixels) const override;

  // Where the chart's image lies in the picture, at 1x.
  QRect PlotArea() const { return plot_; }
  const AxisTicks& XTicks() const { return xTicks_; }
  const AxisTicks& YTicks() const { return yTicks_; }

 private:
  void PaintAxes(QPainter& painter, bool exactPixels) const;

  const RecordedChart& chart_;
  ChartTitles titles_;
  QFont font_;
  int line_ = 0;
  AxisTicks xTicks_, yTicks_;
  int yLabelWidth_ = 0;
  QSize size_;
  QRect plot_;
};

// Draws a chart's recording into a rectangle given in the painter's units,
// which holds the chart's whole world window.
void PaintRecording(QPainter& painter, const ChartRecording& recording, const QRectF& area);

}  // namespace hystrel
