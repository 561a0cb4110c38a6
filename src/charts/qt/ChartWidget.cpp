/*
 * Forwards each drawing call to the ChartCapture and then asks for a repaint, while painting only
 * copies the capture's image inside the frame. Drawing may come from any thread: on the widget's
 * own thread Changed calls update directly, and from elsewhere it queues a single update to that
 * thread. SetWindow changes no pixels, so it asks for no repaint.
 */
#include "charts/qt/ChartWidget.h"

#include <QMetaObject>
#include <QPainter>
#include <QThread>

namespace hystrel {

ChartWidget::ChartWidget(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The capture matches the contents rect, not the widget, so the frame's border stays outside the
  // image.
  capture_.Resize(contentsRect().size());
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (capture_.Image().size() != contentsRect().size()) capture_.Resize(contentsRect().size());
}

void ChartWidget::Changed() {
  if (QThread::currentThread() == thread()) {
    update();
    return;
  }
  // from another thread, one repaint request at a time, handled on the
  // widget's own thread
  if (!repaintPosted_.exchange(true)) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before update, so drawing that comes after this point posts a new request
          // rather than being lost.
          repaintPosted_ = false;
          update();
        },
        Qt::QueuedConnection);
  }
}

void ChartWidget::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the frame
  QPainter painter(this);
  // With WA_OpaquePaintEvent set, this image is what fills the contents rect.
  painter.drawImage(contentsRect().topLeft(), capture_.Image());
}

void ChartWidget::Clear() {
  capture_.Clear();
  Changed();
}

void ChartWidget::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  capture_.SetWindow(xLeft, yTop, xRight, yBottom);
}

void ChartWidget::Point(double x, double y, Colour colour) {
  capture_.Point(x, y, colour);
  Changed();
}

void ChartWidget::LineTo(double x, double y, Colour colour) {
  capture_.LineTo(x, y, colour);
  Changed();
}

void ChartWidget::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  capture_.Segment(xa, ya, xb, yb, colour);
  Changed();
}

void ChartWidget::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  capture_.Polyline(xs, ys, count, colour);
  Changed();
}

void ChartWidget::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  capture_.Bars(xs, ys, count, colour);
  Changed();
}

void ChartWidget::BarGroups(const BarGroup* groups, std::size_t count) {
  capture_.BarGroups(groups, count);
  Changed();
}

}  // namespace hystrel
