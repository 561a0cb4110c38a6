/*
 * A chart widget: a plot area filled from surface_'s image, with the frame, ticks, labels and axis
 * titles painted around it and the marker and a chosen rectangle drawn over it. The widget never
 * changes its view from input: mouse, wheel and keys become signals (PanAsked, ZoomAsked,
 * HomeAsked, RectangleChosen, Clicked, PointerAt, PointerLeft), and the owner answers with
 * SetView. A press starts a pending drag, which turns into a pan, or into choosing a rectangle
 * with the right button or Shift, once it moves kDragStart pixels; a release while still pending
 * is a click. resizeEvent keeps plot_ and the surface's size in step and emits PlotResized when
 * the plot's size changes.
 */
#include "ui/ZoomChart.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "charts/Ticks.h"
#include "charts/qt/FittingTicks.h"
#include "charts/qt/PixelMapping.h"

namespace hystrel::ui {
namespace {

constexpr int kEdge = 4;  // room around everything
constexpr int kTick = 4;  // a tick mark's length, outside the frame
constexpr int kGap = 3;   // between a tick and its label
// A press that moves less than this (in pixels, across plus down) before
// the release is a click, not a drag.
constexpr int kDragStart = 3;
// One notch of the wheel shows this fraction of each axis.
constexpr double kWheelStep = 0.8;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

ZoomChart::ZoomChart(ChartKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);  // the right button chooses a rectangle
}

void ZoomChart::SetTitles(const QString& xTitle, const QString& yTitle) {
  xTitle_ = xTitle;
  yTitle_ = yTitle;
  update();
}

void ZoomChart::SetView(const WorldWindow& view) {
  view_ = view;
  update();
}

void ZoomChart::SetEmptyText(const QString& text) {
  emptyText_ = text;
  update();
}

void ZoomChart::SetMarker(std::optional<WorldPoint> marker) {
  marker_ = marker;
  update();
}

QRect ZoomChart::PlotAreaFor(QSize size) const {
  const QFontMetricsF metrics(font());
  // The font's line height, rounded up to whole pixels: the room one row of text takes.
  const int line = static_cast<int>(std::ceil(metrics.height()));
  // room for labels of up to ten characters ("-1234.5678"); a longer one
  // reaches into the axis title's room
  const int labels =
      static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringLiteral("-1234.5678"))));
  // From the widget's left edge: margin, the line of the rotated y title, gap, tick labels, gap,
  // tick mark.
  const int left = kEdge + line + kGap + labels + kGap + kTick;
  // Half the width of a five-digit label on the right, so that a label centred on the plot's right
  // edge stays inside the widget.
  const int right = kEdge + static_cast<int>(std::ceil(metrics.horizontalAdvance("00000") / 2));
  const int top = kEdge + line / 2;
  // Below the plot: tick, gap, the line of tick labels, gap, the line of the x title, margin.
  const int bottom = kTick + kGap + line + kGap + line + kEdge;
  // At least 1 pixel each way, so a very small widget still gives a plot area that XPerPixel and
  // YPerPixel can divide by.
  return QRect(left, top, std::max(1, size.width() - left - right),
               std::max(1, size.height() - top - bottom));
}

void ZoomChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QRect plot = PlotAreaFor(size());
  // The surface is resized and PlotResized emitted only when the plot's size changes, not on every
  // resize of the widget.
  const bool resized = plot.size() != plot_.size();
  plot_ = plot;
  if (resized) {
    surface_.Resize(plot_.size());
    emit PlotResized();
  }
}

WorldPoint ZoomChart::WorldOf(QPointF position) const {
  // A position is read at the centre of its pixel: x 10.7 on a plot starting at 5 is pixel 5 of
  // the plot, read at 5.5.
  return WorldAt(view_, plot_.width(), plot_.height(),
                 std::floor(position.x()) - plot_.left() + 0.5,
                 std::floor(position.y()) - plot_.top() + 0.5);
}

double ZoomChart::XPerPixel() const {
  // fabs gives a positive span even for a view whose left is greater than its right.
  return std::fabs(view_.XRight - view_.XLeft) / plot_.width();
}

double ZoomChart::YPerPixel() const {
  return std::fabs(view_.YTop - view_.YBottom) / plot_.height();
}

void ZoomChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With WA_OpaquePaintEvent Qt erases nothing before painting, so the whole widget is filled
  // white first.
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(plot_.topLeft(), surface_.Image());
  if (!emptyText_.isEmpty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(plot_, Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
  }
  PaintAxes(painter);
  PaintOverlay(painter);
}

void ZoomChart::PaintAxes(QPainter& painter) const {
  const QFontMetricsF metrics(font());
  const double line = std::ceil(metrics.height());
  const double xLow = std::min(view_.XLeft, view_.XRight);
  const double xHigh = std::max(view_.XLeft, view_.XRight);
  const double yLow = std::min(view_.YTop, view_.YBottom);
  const double yHigh = std::max(view_.YTop, view_.YBottom);
  // About one x tick per 70 pixels, from 2 to 10: a 500-pixel plot asks for 7. FittingTicks also
  // gets the width and the font's metrics.
  const AxisTicks xTicks =
      FittingTicks(xLow, xHigh, plot_.width(), std::clamp(plot_.width() / 70, 2, 10), metrics);
  // One y tick per two lines of text, from 2 to 8: with 16-pixel lines, a 300-pixel plot gives 9,
  // held to 8.
  const AxisTicks yTicks =
      TicksFor(yLow, yHigh, std::clamp(plot_.height() / (2 * static_cast<int>(line)), 2, 8));
  const PixelMapping map(view_, plot_.width(), plot_.height());
  // the frame just outside the plot area; in the highlight colour while the
  // chart has the keys
  painter.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 2.0)
                            : QPen(Qt::black, 1.0));
  painter.setBrush(Qt::NoBrush);
  // The half-pixel offsets put the 1-pixel frame on the whole pixels just outside the plot on
  // every side.
  painter.drawRect(
      QRectF(plot_.left() - 0.5, plot_.top() - 0.5, plot_.width() + 1.0, plot_.height() + 1.0));
  painter.setPen(Qt::black);
  const double bottom = plot_.bottom() + 1.0;
  for (const double value : xTicks.Values) {
    const double p = map.X(value);
    // Ticks that map outside the plot are skipped; the negated test also skips a NaN, for which
    // both comparisons are false.
    if (!(p >= 0.0 && p <= plot_.width())) continue;
    // A tick at exactly the right edge, where p equals the width, is drawn on the last pixel
    // column rather than past it.
    const double x = plot_.left() + PixelOf(std::min(p, plot_.width() - 0.5)) + 0.5;
    painter.drawLine(QPointF(x, bottom + 0.5), QPointF(x, bottom + kTick));
    // Each label is centred in a 160-pixel box around its tick, so it may reach 80 pixels to
    // either side.
    painter.drawText(QRectF(x - 80.0, bottom + kTick + kGap, 160.0, line),
                     Qt::AlignHCenter | Qt::AlignTop, Text(TickLabel(value, xTicks.Step)));
  }
  const double left = plot_.left() - 1.0;
  const double labelRight = left - kTick - kGap;
  for (const double value : yTicks.Values) {
    const double p = map.Y(value);
    if (!(p >= 0.0 && p <= plot_.height())) continue;
    const double y = plot_.top() + PixelOf(std::min(p, plot_.height() - 0.5)) + 0.5;
    painter.drawLine(QPointF(left - 0.5, y), QPointF(left - kTick, y));
    painter.drawText(QRectF(labelRight - 200.0, y - line / 2.0, 200.0, line),
                     Qt::AlignRight | Qt::AlignVCenter, Text(TickLabel(value, yTicks.Step)));
  }
  // The x title takes the widget's bottom line, centred under the plot.
  painter.drawText(QRectF(plot_.left(), height() - kEdge - line, plot_.width(), line),
                   Qt::AlignHCenter | Qt::AlignTop, xTitle_);
  painter.save();
  // Turned by -90 degrees at the left margin, the y title reads upwards, centred on the plot's
  // middle height.
  painter.translate(kEdge, plot_.center().y() + 0.5);
  painter.rotate(-90);
  painter.drawText(QRectF(-plot_.height() / 2.0, 0.0, plot_.height(), line),
                   Qt::AlignHCenter | Qt::AlignTop, yTitle_);
  painter.restore();
}

void ZoomChart::PaintOverlay(QPainter& painter) const {
  painter.save();
  painter.setClipRect(plot_);
  painter.setRenderHint(QPainter::Antialiasing);
  if (marker_) {
    const PixelMapping map(view_, plot_.width(), plot_.height());
    // The marker sits at its exact mapped position, not snapped to a pixel; the clip to the plot
    // hides whatever of it falls outside the view.
    const double x = plot_.left() + map.X(marker_->X);
    const double y = plot_.top() + map.Y(marker_->Y);
    // Every chart kind but LoadDisp also gets a dashed vertical line through the marker, across
    // the whole plot height.
    if (kind_ != ChartKind::LoadDisp) {
      painter.setPen(QPen(QColor(90, 90, 90), 1.0, Qt::DashLine));
      painter.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom() + 1.0));
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(255, 230, 0));
    painter.drawEllipse(QPointF(x, y), 4.5, 4.5);
  }
  if (drag_ == Drag::Choosing) {
    painter.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
    painter.setBrush(QColor(0, 90, 255, 40));
    // normalized gives the same rectangle whichever way the pointer went from the press.
    painter.drawRect(QRectF(pressed_, last_).normalized());
  }
  painter.restore();
}

void ZoomChart::mousePressEvent(QMouseEvent* event) {
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    drag_ = Drag::Pending;
    // Whether this press chooses a rectangle is settled at the press: by the right button, or by
    // the left one with Shift.
    choosing_ = event->button() == Qt::RightButton || shift;
    pressed_ = last_ = event->position();
    emit PointerLeft();  // no readout while dragging
  }
  QWidget::mousePressEvent(event);
}

void ZoomChart::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (drag_ == Drag::None) {
    if (plot_.contains(at.toPoint())) {
      emit PointerAt(WorldOf(at));
    } else {
      emit PointerLeft();
    }
    return;
  }
  // The distance is across plus down: moving 2 across and 1 down already makes 3 and starts the
  // drag.
  if (drag_ == Drag::Pending && (at - pressed_).manhattanLength() >= kDragStart)
    drag_ = choosing_ ? Drag::Choosing : Drag::Panning;
  if (drag_ == Drag::Panning) {
    const QPointF moved = at - last_;
    // the world follows the pointer: the view moves the other way
    emit PanAsked(-moved.x() * (view_.XRight - view_.XLeft) / plot_.width(),
                  moved.y() * (view_.YTop - view_.YBottom) / plot_.height());
  }
  // last_ follows every move, so each pan is only the movement since the previous event.
  last_ = at;
  if (drag_ == Drag::Choosing) update();
}

void ZoomChart::mouseReleaseEvent(QMouseEvent* event) {
  const Drag drag = drag_;
  drag_ = Drag::None;
  // A press that never became a drag is a click only for the left button without Shift, and only
  // when it was on the plot.
  if (drag == Drag::Pending && !choosing_ && plot_.contains(pressed_.toPoint())) {
    emit Clicked(WorldOf(pressed_));
  } else if (drag == Drag::Choosing) {
    update();
    // the rectangle's edges, inside the plot area
    const QRectF chosen = QRectF(pressed_, event->position()).normalized().intersected(plot_);
    // A rectangle narrower or lower than kDragStart pixels is dropped, so a thin sweep chooses
    // nothing.
    if (chosen.width() >= kDragStart && chosen.height() >= kDragStart) {
      const auto edge = [this](QPointF p) {
        // The edges are mapped at their exact positions, not at pixel centres as WorldOf maps
        // them.
        return WorldAt(view_, plot_.width(), plot_.height(), p.x() - plot_.left(),
                       p.y() - plot_.top());
      };
      emit RectangleChosen(edge(chosen.topLeft()), edge(chosen.bottomRight()));
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void ZoomChart::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only the left button's double click asks for home; the event is not passed on to QWidget.
  if (event->button() == Qt::LeftButton) emit HomeAsked();
}

void ZoomChart::wheelEvent(QWheelEvent* event) {
  // angleDelta counts eighths of a degree, 120 to a usual notch: one notch forward gives a factor
  // of 0.8, two give 0.64, and one back gives 1.25.
  const int notches = event->angleDelta().y();
  // A wheel that moves only sideways gives no zoom, and the event is left unaccepted.
  if (notches == 0) return;
  emit ZoomAsked(WorldOf(event->position()), std::pow(kWheelStep, notches / 120.0));
  event->accept();
}

void ZoomChart::keyPressEvent(QKeyEvent* event) {
  // Keys zoom about the view's middle and pan by a tenth of its span: with x from 0 to 50, the
  // left and right arrows move it by 5.
  const WorldPoint middle{(view_.XLeft + view_.XRight) / 2, (view_.YTop + view_.YBottom) / 2};
  const double across = (view_.XRight - view_.XLeft) / 10;
  const double up = (view_.YTop - view_.YBottom) / 10;
  switch (event->key()) {
    case Qt::Key_Home:
      emit HomeAsked();
      break;
    case Qt::Key_Plus:
    // Equal zooms in as Plus does, so the key can be pressed without Shift where + shares a key
    // with =.
    case Qt::Key_Equal:
      emit ZoomAsked(middle, kWheelStep);
      break;
    case Qt::Key_Minus:
      emit ZoomAsked(middle, 1.0 / kWheelStep);
      break;
    case Qt::Key_Left:
      emit PanAsked(-across, 0.0);
      break;
    case Qt::Key_Right:
      emit PanAsked(across, 0.0);
      break;
    case Qt::Key_Up:
      emit PanAsked(0.0, up);
      break;
    case Qt::Key_Down:
      emit PanAsked(0.0, -up);
      break;
    default:
      // Any other key goes to QWidget, which passes it on to the parent.
      QWidget::keyPressEvent(event);
  }
}

void ZoomChart::leaveEvent(QEvent* event) {
  // During a drag the pointer may leave and come back; the readout was already cleared at the
  // press.
  if (drag_ == Drag::None) emit PointerLeft();
  QWidget::leaveEvent(event);
}

}  // namespace hystrel::ui
