#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

#include "charts/qt/ExportablePicture.h"

class QPainter;

namespace hystrel {

// A curve of a plot: its points, joined by lines and/or marked.
struct PlotCurve {
  std::vector<double> X;
  std::vector<double> Y;
  QColor Colour = Qt::black;
  qreal Width = 1.0;
  bool Lines = true;     // joined by lines
  bool Markers = false;  // a small circle at each point
};

// What a plot shows: its curves, drawn in order (the last on top), and its
// titles. The axes span every finite point of every curve, with 5 % of room.
struct PlotContent {
  std::vector<PlotCurve> Curves;
  QString Title;
  QString XTitle;
  QString YTitle;
};

// Paints a plot with axes, tick labels and titles into the rectangle from
// (0, 0) of the given size, in the given font.
void PaintPlot(QPainter& painter, QSize size, const QFont& font, const PlotContent& content);

// A plot as an exported picture, at the size and in the font it has on screen.
class PlotPicture final : public ExportablePicture {
 public:
  PlotPicture(const PlotContent& content, QSize size, QFont font)
      : content_(content), size_(size), font_(std::move(font)) {}
  QSize Size() const override { return size_; }
  QString Title() const override { return content_.Title; }
  void Paint(QPainter& painter, bool exactPixels) const override;

 private:
  const PlotContent& content_;
  QSize size_;
  QFont font_;
};

}  // namespace hystrel
