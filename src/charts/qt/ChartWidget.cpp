#include "charts/qt/ChartWidget.h"

#include <QPainter>

namespace hystrel {

ChartWidget::ChartWidget(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  capture_.Resize(contentsRect().size());
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (capture_.Image().size() != contentsRect().size()) capture_.Resize(contentsRect().size());
}

void ChartWidget::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the frame
  QPainter painter(this);
  painter.drawImage(contentsRect().topLeft(), capture_.Image());
}

void ChartWidget::Clear() {
  capture_.Clear();
  update();
}

void ChartWidget::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  capture_.SetWindow(xLeft, yTop, xRight, yBottom);
}

void ChartWidget::Point(double x, double y, Colour colour) {
  capture_.Point(x, y, colour);
  update();
}

void ChartWidget::LineTo(double x, double y, Colour colour) {
  capture_.LineTo(x, y, colour);
  update();
}

void ChartWidget::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  capture_.Segment(xa, ya, xb, yb, colour);
  update();
}

void ChartWidget::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  capture_.Polyline(xs, ys, count, colour);
  update();
}

void ChartWidget::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  capture_.Bars(xs, ys, count, colour);
  update();
}

}  // namespace hystrel
