/*
 * Shows one plot: the setters store titles and curves in one content record and schedule a
 * repaint, and both painting and Picture draw that record at the widget's size and font.
 */
#include "ui/PlotWidget.h"

#include <QPainter>

namespace hystrel {

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 140);
}

void PlotWidget::SetTitles(const QString& title, const QString& xTitle, const QString& yTitle) {
  content_.Title = title;
  content_.XTitle = xTitle;
  content_.YTitle = yTitle;
  update();
}

void PlotWidget::SetCurves(std::vector<Curve> curves) {
  content_.Curves = std::move(curves);
  update();
}

PlotPicture PlotWidget::Picture() const {
  return PlotPicture(content_, size(), font());
}

void PlotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPlot(painter, size(), font(), content_);
}

}  // namespace hystrel
