/*
 * Lays out and paints a run's chart as an exported picture. The constructor measures the tick
 * labels and titles once and fixes the margins, the picture's size and where the plot area sits.
 * Paint fills the picture white and fills the plot area in one of two ways: at 1x it copies the
 * chart's image pixel for pixel; otherwise it replays the chart's recording with antialiasing. It
 * then draws the frame, ticks and texts over either. PaintRecording replays the recorded items in
 * order, mapping each through the latest world window, with lines clipped to the area and coverage
 * grids filled as paths.
 */
#include "charts/qt/ChartPicture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "charts/qt/FittingTicks.h"
#include "charts/qt/PixelMapping.h"

namespace hystrel {
namespace {

constexpr int kEdge = 8;           // room around everything
constexpr int kTick = 4;           // length of a tick mark, outside the frame
constexpr int kGap = 3;            // between a tick and its label
constexpr double kPenWidth = 1.0;  // the chart's one-pixel pen, at 1x

// An empty colour draws black.
QColor ColourOf(Colour colour) {
  return colour ? QColor(colour->Red, colour->Green, colour->Blue) : QColor(Qt::black);
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

struct AxisRange {
  double Low, High;
};

// Tick ranges always run low to high, even where the window is reversed, as a y axis normally is
// (YTop larger than YBottom).
AxisRange Ordered(double a, double b) {
  return a <= b ? AxisRange{a, b} : AxisRange{b, a};
}

}  // namespace

QFont PictureFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  return font;
}

ChartPicture::ChartPicture(const RecordedChart& chart, ChartTitles titles)
    : chart_(chart), titles_(std::move(titles)), font_(PictureFont()) {
  const QFontMetricsF metrics(font_);
  line_ = static_cast<int>(std::ceil(metrics.height()));
  const ChartRecording& recording = chart_.Recording;
  const QSize plotSize(recording.Width(), recording.Height());
  const WorldWindow& window = recording.Window();
  const AxisRange x = Ordered(window.XLeft, window.XRight);
  // The tick counts follow the plot size. The x axis allows one tick per 60 pixels, so a width of
  // 600 allows 10 and a width of 100 still allows 2. The y axis allows one tick per two text
  // lines, so a 300-pixel plot with 15-pixel lines allows 10, clamped to 8.
  xTicks_ = FittingTicks(x.Low, x.High, plotSize.width(), std::clamp(plotSize.width() / 60, 2, 10),
                         metrics);
  const AxisRange y = Ordered(window.YBottom, window.YTop);
  yTicks_ = TicksFor(y.Low, y.High, std::clamp(plotSize.height() / (2 * line_), 2, 8));

  double yLabels = 0.0, xLabels = 0.0;
  for (const double value : yTicks_.Values) {
    yLabels = std::max(yLabels, metrics.horizontalAdvance(Text(TickLabel(value, yTicks_.Step))));
  }
  for (const double value : xTicks_.Values) {
    xLabels = std::max(xLabels, metrics.horizontalAdvance(Text(TickLabel(value, xTicks_.Step))));
  }
  yLabelWidth_ = static_cast<int>(std::ceil(yLabels));
  // left: the turned axis title, the labels, the ticks; right: half of a
  // label centred on the last tick
  const int left = kEdge + line_ + kGap + yLabelWidth_ + kGap + kTick;
  const int right = kEdge + static_cast<int>(std::ceil(xLabels / 2.0));
  const int top = kEdge + line_ + kEdge;
  // The bottom margin holds the ticks, a gap, the tick labels, a gap, the x title and the edge.
  const int bottom = kTick + kGap + line_ + kGap + line_ + kEdge;
  const int content = left + plotSize.width() + right;
  const int title =
      static_cast<int>(std::ceil(metrics.horizontalAdvance(Text(titles_.Title)))) + 2 * kEdge;
  // For example, a 700-wide content under an 800-wide title gives a picture 800 wide, with the
  // plot moved 50 to the right.
  const int width = std::max(content, title);
  // a title wider than the chart: the chart stands in the middle below it
  plot_ = QRect(QPoint((width - content) / 2 + left, top), plotSize);
  size_ = QSize(width, top + plotSize.height() + bottom);
}

QString ChartPicture::Title() const {
  return Text(titles_.Title);
}

void ChartPicture::Paint(QPainter& painter, bool exactPixels) const {
  painter.save();
  painter.fillRect(QRect(QPoint(0, 0), size_), Qt::white);
  if (exactPixels) {
    painter.drawImage(plot_.topLeft(), chart_.Image);
  } else {
    // Antialiasing is for the replayed drawing only; it is off again before the frame and ticks
    // are drawn.
    painter.setRenderHint(QPainter::Antialiasing);
    PaintRecording(painter, chart_.Recording, QRectF(plot_));
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  PaintAxes(painter, exactPixels);
  painter.restore();
}

void ChartPicture::PaintAxes(QPainter& painter, bool exactPixels) const {
  const WorldWindow& window = chart_.Recording.Window();
  const PixelMapping map(window, plot_.width(), plot_.height());
  // at 1x a tick marks the middle of the pixel its value falls in, as the
  // chart's own lines do; drawn again, the value's exact place
  const auto place = [exactPixels](double p) { return exactPixels ? PixelOf(p) + 0.5 : p; };
  painter.setFont(font_);
  painter.setPen(QPen(Qt::black, kPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // the frame, just outside the plot area
  painter.drawRect(
      QRectF(plot_.left() - 0.5, plot_.top() - 0.5, plot_.width() + 1.0, plot_.height() + 1.0));
  const double bottom = plot_.bottom() + 1.0;
  const double left = plot_.left() - 1.0;
  for (const double value : xTicks_.Values) {
    const double p = map.X(value);
    // Ticks that fall outside the plot are skipped. A tick exactly on the right edge, p = 400 of a
    // 400-wide plot, is placed at 399.5, inside the last pixel.
    if (!(p >= 0.0 && p <= plot_.width())) continue;
    const double x = plot_.left() + place(std::min(p, plot_.width() - 0.5));
    // A tick starts on the frame's centre line (bottom + 0.5) and reaches kTick below it.
    painter.drawLine(QPointF(x, bottom + 0.5), QPointF(x, bottom + kTick));
    // The label box is 120 wide and centred on the tick.
    const QRectF label(x - 60.0, bottom + kTick + kGap, 120.0, line_);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, Text(TickLabel(value, xTicks_.Step)));
  }
  for (const double value : yTicks_.Values) {
    const double p = map.Y(value);
    if (!(p >= 0.0 && p <= plot_.height())) continue;
    const double y = plot_.top() + place(std::min(p, plot_.height() - 0.5));
    painter.drawLine(QPointF(left - 0.5, y), QPointF(left - kTick, y));
    const QRectF label(left - kTick - kGap - yLabelWidth_, y - line_ / 2.0, yLabelWidth_, line_);
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                     Text(TickLabel(value, yTicks_.Step)));
  }
  painter.drawText(QRectF(0, kEdge, size_.width(), line_), Qt::AlignHCenter | Qt::AlignTop,
                   Text(titles_.Title));
  painter.drawText(QRectF(plot_.left(), size_.height() - kEdge - line_, plot_.width(), line_),
                   Qt::AlignHCenter | Qt::AlignTop, Text(titles_.XTitle));
  painter.save();
  // The origin is moved to one line left of the y labels, level with the plot's middle. After the
  // turn by -90 the local y runs rightwards, so the title fills that line and reads upwards.
  painter.translate(plot_.left() - kTick - kGap - yLabelWidth_ - kGap - line_,
                    plot_.center().y() + 0.5);
  painter.rotate(-90);
  // a title longer than the plot is not cut: it may reach into the margins
  const double span = std::max<double>(size_.height(), plot_.height());
  painter.drawText(QRectF(-span / 2.0, 0, span, line_), Qt::AlignHCenter | Qt::AlignTop,
                   Text(titles_.YTitle));
  painter.restore();
}

namespace {

// Draws a polyline of pixel positions, the parts inside the area as runs and
// the segments that cross its edge clipped to it.
void PaintClippedPolyline(QPainter& painter, const std::vector<QPointF>& points,
                          const QRectF& area) {
  const auto inside = [&area](const QPointF& p) {
    return p.x() >= area.left() && p.x() <= area.right() && p.y() >= area.top() &&
           p.y() <= area.bottom();
  };
  QPolygonF run;
  const auto flush = [&] {
    if (run.size() >= 2) painter.drawPolyline(run);
    run.clear();
  };
  for (std::size_t k = 1; k < points.size(); ++k) {
    const QPointF& a = points[k - 1];
    const QPointF& b = points[k];
    // Segments with both ends inside are joined into one polyline. Any other segment ends the run
    // and is drawn alone, clipped by ClipLine, or not at all if nothing of it is inside.
    if (inside(a) && inside(b)) {
      if (run.isEmpty()) run << a;
      run << b;
      continue;
    }
    flush();
    if (const auto part = ClipLine(PixelLine{a.x(), a.y(), b.x(), b.y()}, area.left(), area.top(),
                                   area.right(), area.bottom())) {
      painter.drawLine(QPointF(part->X0, part->Y0), QPointF(part->X1, part->Y1));
    }
  }
  flush();
}

// The cells of a coverage grid, each column's runs of covered cells as one
// rectangle, widened by the pen so that a line one cell high is as thick as
// the chart's pen.
QPainterPath CoveragePath(const RecordedCoverage& coverage, const QRectF& area) {
  QPainterPath path;
  // With winding fill, the overlapping rectangles of neighbouring columns add up rather than
  // cancel.
  path.setFillRule(Qt::WindingFill);
  const double cellWidth = area.width() / coverage.Columns;
  const double cellHeight = area.height() / coverage.Rows;
  const double half = kPenWidth / 2.0;
  for (int column = 0; column < coverage.Columns; ++column) {
    // Each column's strip is one pen wide, centred on the column's cell centre and cut at the
    // area's edges.
    const double centre = area.left() + (column + 0.5) * cellWidth;
    const double x0 = std::max(area.left(), centre - half);
    const double x1 = std::min(area.right(), centre + half);
    int row = 0;
    while (row < coverage.Rows) {
      const auto at = [&](int r) {
        return coverage
            .Cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(coverage.Columns) +
                   static_cast<std::size_t>(column)];
      };
      if (at(row) == 0) {
        ++row;
        continue;
      }
      const int top = row;
      while (row < coverage.Rows && at(row) != 0) ++row;
      // A run reaches from its top cell's centre to its bottom cell's centre, widened by half a
      // pen at each end. For example, with cells 0.25 high and rows 10 to 12 covered: y0 = 2.5 +
      // 0.125 - 0.5 = 2.125, and with row = 13, y1 = 3.25 - 0.125 + 0.5 = 3.625.
      const double y0 = std::max(area.top(), area.top() + top * cellHeight - half + cellHeight / 2);
      const double y1 =
          std::min(area.bottom(), area.top() + row * cellHeight + half - cellHeight / 2);
      path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
  }
  return path;
}

}  // namespace

void PaintRecording(QPainter& painter, const ChartRecording& recording, const QRectF& area) {
  const int width = recording.Width();
  const int height = recording.Height();
  // sx and sy scale the recording's pixels to the area's units, so the same items serve any export
  // scale.
  const double sx = area.width() / width;
  const double sy = area.height() / height;
  PixelMapping map;
  const auto at = [&](double x, double y) {
    return QPointF(area.left() + sx * map.X(x), area.top() + sy * map.Y(y));
  };
  const auto pen = [&](Colour colour) {
    painter.setPen(QPen(ColourOf(colour), kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  };
  painter.setBrush(Qt::NoBrush);
  for (const RecordedItem& item : recording.Items()) {
    if (const auto* window = std::get_if<WorldWindow>(&item)) {
      // A window item changes how the items after it map, just as it did when they were drawn.
      map = PixelMapping(*window, width, height);
    } else if (const auto* point = std::get_if<RecordedPoint>(&item)) {
      const QPointF p = at(point->X, point->Y);
      // A point is drawn as a filled square one pen wide, and only if its centre lies in the area.
      if (area.contains(p)) {
        painter.fillRect(QRectF(p.x() - kPenWidth / 2, p.y() - kPenWidth / 2, kPenWidth, kPenWidth),
                         ColourOf(point->Pen));
      }
    } else if (const auto* segment = std::get_if<RecordedSegment>(&item)) {
      pen(segment->Pen);
      PaintClippedPolyline(painter, {at(segment->Xa, segment->Ya), at(segment->Xb, segment->Yb)},
                           area);
    } else if (const auto* trace = std::get_if<RecordedTrace>(&item)) {
      pen(trace->Pen);
      std::vector<QPointF> points(trace->Xs.size());
      // Each trace point is mapped first, so that clipping works in painter units.
      for (std::size_t k = 0; k < points.size(); ++k) points[k] = at(trace->Xs[k], trace->Ys[k]);
      PaintClippedPolyline(painter, points, area);
    } else if (const auto* coverage = std::get_if<RecordedCoverage>(&item)) {
      painter.fillPath(CoveragePath(*coverage, area), ColourOf(coverage->Pen));
    } else if (const auto* bars = std::get_if<RecordedBars>(&item)) {
      // Each bar column is drawn as a vertical line through the middle of its slot. Only the y of
      // the mapping is used, so x is given as 0.
      const double columnWidth = area.width() / static_cast<double>(bars->Columns.size());
      for (std::size_t c = 0; c < bars->Columns.size(); ++c) {
        const double x = area.left() + (static_cast<double>(c) + 0.5) * columnWidth;
        for (const BarRun& run : bars->Columns[c]) {
          const double top = std::clamp(at(0.0, run.High).y(), area.top(), area.bottom());
          const double bottom = std::clamp(at(0.0, run.Low).y(), area.top(), area.bottom());
          // A run whose ends map to NaN is skipped.
          if (std::isnan(top) || std::isnan(bottom)) continue;
          painter.setPen(QPen(ColourOf(run.Pen), kPenWidth, Qt::SolidLine, Qt::FlatCap));
          painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
      }
    }
  }
}

}  // namespace hystrel
