/*
 * Shows a chart drawn into an ImageSurface, inside a sunken frame. Each drawing call goes to the
 * surface and then asks for a repaint, and painting copies the surface's image into the frame's
 * contents. The surface is kept at the size of the contents rect, from the constructor on and at
 * each resize.
 */
#include "ui/ChartWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace hystrel {

ChartWidget::ChartWidget(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::NoFocus);
  // The copied image covers the whole contents rect, so Qt need not clear the background before
  // painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.Resize(contentsRect().size());
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The surface is resized only on a real change of size, so that the image paintEvent copies
  // matches the contents rect.
  if (surface_.Image().size() != contentsRect().size()) surface_.Resize(contentsRect().size());
}

void ChartWidget::Changed() {
  update();
}

void ChartWidget::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the frame
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), surface_.Image());
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit DoubleClicked();
}

void ChartWidget::Clear() {
  surface_.Clear();
  Changed();
}

void ChartWidget::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  // Setting the window draws nothing by itself, so no repaint is asked for here.
  surface_.SetWindow(xLeft, yTop, xRight, yBottom);
}

void ChartWidget::Point(double x, double y, Colour colour) {
  surface_.Point(x, y, colour);
  Changed();
}

void ChartWidget::LineTo(double x, double y, Colour colour) {
  surface_.LineTo(x, y, colour);
  Changed();
}

void ChartWidget::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  surface_.Segment(xa, ya, xb, yb, colour);
  Changed();
}

void ChartWidget::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  surface_.Polyline(xs, ys, count, colour);
  Changed();
}

void ChartWidget::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  surface_.Bars(xs, ys, count, colour);
  Changed();
}

void ChartWidget::BarGroups(const BarGroup* groups, std::size_t count) {
  surface_.BarGroups(groups, count);
  Changed();
}

}  // namespace hystrel
