/*
 * Paints a two-dimensional plot of curves with a light grid, a black frame, tick marks, tick
 * labels and three titles. PaintPlot first scans every curve for the finite range of each axis and
 * pads it. It then picks the y ticks, whose widest label sizes the left margin, and fits the x
 * ticks to the plot area's width. The curves come last, clipped inside the frame. PlotPicture
 * hands its content, size and font to PaintPlot.
 */
#include "charts/qt/PlotPicture.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "charts/Ticks.h"
#include "charts/qt/FittingTicks.h"
#include "charts/qt/PixelMapping.h"

namespace hystrel {
namespace {

// The y axis passes two fewer than this to TicksFor; the x axis passes it whole to FittingTicks.
constexpr int kMaxTicks = 7;
// Fraction of an axis's extent added on each side: 0 to 10 becomes -0.5 to 10.5.
constexpr double kRoom = 0.05;

// Starts inverted, with Low infinite and High minus infinite, so it stays empty until Take sees a
// finite value; NaN and infinities are skipped.
struct Range {
  double Low = INFINITY;
  double High = -INFINITY;
  void Take(double value) {
    if (!std::isfinite(value)) return;
    Low = std::min(Low, value);
    High = std::max(High, value);
  }
  bool Empty() const { return !(Low <= High); }
  // widened by the room on both sides; a single value gets a unit around it
  Range Padded() const {
    if (Empty()) return {0.0, 1.0};
    const double extent = High - Low;
    if (extent == 0.0) {
      // A constant 20 becomes 18 to 22, a tenth of its size either way; a constant 0 becomes -1 to
      // 1, since a tenth of 0 would give no extent.
      const double half = Low == 0.0 ? 1.0 : std::fabs(Low) * 0.1;
      return {Low - half, High + half};
    }
    return {Low - kRoom * extent, High + kRoom * extent};
  }
};

}  // namespace

void PaintPlot(QPainter& painter, QSize size, const QFont& font, const PlotContent& content) {
  const QRect rect(QPoint(0, 0), size);
  // Matched by the restore at the end and by the one in the early return, so the font, pen, brush,
  // clip and render hint set here do not reach the caller.
  painter.save();
  painter.setFont(font);
  painter.fillRect(rect, Qt::white);
  const QFontMetrics metrics = painter.fontMetrics();
  const int line = metrics.height();

  Range xs, ys;
  for (const PlotCurve& curve : content.Curves) {
    for (const double x : curve.X) xs.Take(x);
    for (const double y : curve.Y) ys.Take(y);
  }
  const Range x = xs.Padded(), y = ys.Padded();
  const AxisTicks yTicks = TicksFor(y.Low, y.High, kMaxTicks - 2);

  // the plot area leaves room for the title, the tick labels and the axis titles
  int labelWidth = 0;
  for (const double value : yTicks.Values) {
    labelWidth =
        std::max(labelWidth,
                 metrics.horizontalAdvance(QString::fromStdString(TickLabel(value, yTicks.Step))));
  }
  // The left margin holds the rotated y title, the widest y label and a gap of 10; the top holds
  // the title row, and the bottom two rows for the x labels and the x title. With a 16-pixel line
  // and 30-pixel labels in 420 x 240, the area starts at (56, 22) and is 352 x 178.
  const QRect area(line + labelWidth + 10, line + 6, size.width() - (line + labelWidth + 10) - 12,
                   size.height() - (line + 6) - (2 * line + 8));
  // An area too small for a plot leaves only the white background painted.
  if (area.width() < 10 || area.height() < 10) {
    painter.restore();
    return;
  }
  // a narrow plot of a long axis (ten thousand cycles, say) gets fewer
  // ticks rather than labels that run into each other
  const AxisTicks xTicks =
      FittingTicks(x.Low, x.High, area.width(), kMaxTicks, QFontMetricsF(metrics));
  const PixelMapping map({x.Low, y.High, x.High, y.Low}, area.width(), area.height());
  // Turns a world point into a painter point: the mapping's pixel coordinates shifted by the
  // area's corner.
  const auto at = [&](double px, double py) {
    return QPointF(area.left() + map.X(px), area.top() + map.Y(py));
  };

  painter.setPen(QColor(225, 225, 225));
  for (const double value : xTicks.Values) painter.drawLine(at(value, y.Low), at(value, y.High));
  for (const double value : yTicks.Values) painter.drawLine(at(x.Low, value), at(x.High, value));
  painter.setPen(Qt::black);
  painter.drawRect(area);
  for (const double value : xTicks.Values) {
    const QPointF tick = at(value, y.Low);
    painter.drawLine(tick, tick + QPointF(0, 4));
    const QString label = QString::fromStdString(TickLabel(value, xTicks.Step));
    painter.drawText(QRectF(tick.x() - 40, tick.y() + 4, 80, line), Qt::AlignHCenter, label);
  }
  for (const double value : yTicks.Values) {
    const QPointF tick = at(x.Low, value);
    painter.drawLine(tick, tick - QPointF(4, 0));
    const QString label = QString::fromStdString(TickLabel(value, yTicks.Step));
    painter.drawText(QRectF(tick.x() - 6 - labelWidth, tick.y() - line / 2.0, labelWidth, line),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  painter.drawText(QRect(area.left(), 2, area.width(), line), Qt::AlignHCenter, content.Title);
  painter.drawText(QRect(area.left(), size.height() - line - 2, area.width(), line),
                   Qt::AlignHCenter, content.XTitle);
  painter.save();
  painter.translate(2, area.center().y());
  painter.rotate(-90);
  painter.drawText(QRect(-area.height() / 2, 0, area.height(), line), Qt::AlignHCenter,
                   content.YTitle);
  painter.restore();

  // Inset by a pixel so curves never paint over the frame; antialiasing starts here, so only the
  // curves are smoothed.
  painter.setClipRect(area.adjusted(1, 1, -1, -1));
  painter.setRenderHint(QPainter::Antialiasing);
  for (const PlotCurve& curve : content.Curves) {
    // Points past the end of the shorter of X and Y are ignored.
    const std::size_t count = std::min(curve.X.size(), curve.Y.size());
    QPen pen(curve.Colour, curve.Width);
    painter.setPen(pen);
    if (curve.Lines) {
      QPainterPath path;
      bool open = false;
      for (std::size_t k = 0; k < count; ++k) {
        // a value that is not there breaks the line
        if (!std::isfinite(curve.X[k]) || !std::isfinite(curve.Y[k])) {
          open = false;
          continue;
        }
        const QPointF point = at(curve.X[k], curve.Y[k]);
        if (open) {
          path.lineTo(point);
        } else {
          path.moveTo(point);
          open = true;
        }
      }
      painter.drawPath(path);
    }
    if (curve.Markers) {
      painter.setBrush(curve.Colour);
      for (std::size_t k = 0; k < count; ++k) {
        if (std::isfinite(curve.X[k]) && std::isfinite(curve.Y[k])) {
          painter.drawEllipse(at(curve.X[k], curve.Y[k]), 2.5, 2.5);
        }
      }
      // Reset so that the next curve's path is only stroked, not filled.
      painter.setBrush(Qt::NoBrush);
    }
  }
  painter.restore();
}

void PlotPicture::Paint(QPainter& painter, bool) const {
  PaintPlot(painter, size_, font_, content_);
}

}  // namespace hystrel
