#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "charts/qt/PlotPicture.h"

namespace hystrel {

// A chart with axes, tick labels and titles, for values that a window shows
// beside the run's own charts. It keeps what it shows (its curves and
// titles); painting draws them at the widget's present size, so a resized or
// covered chart redraws itself, and an exported picture is what is on screen.
class PlotWidget final : public QWidget {
 public:
  using Curve = PlotCurve;

  explicit PlotWidget(QWidget* parent = nullptr);

  void SetTitles(const QString& title, const QString& xTitle, const QString& yTitle);
  // The curves, drawn in order (the last on top). The axes span every
  // finite point of every curve, with 5 % of room.
  void SetCurves(std::vector<Curve> curves);
  const std::vector<Curve>& Curves() const { return content_.Curves; }
  const QString& Title() const { return content_.Title; }
  const PlotContent& Content() const { return content_; }
  // What the widget shows as an exported picture, at its size and in its
  // font; it refers to the widget's content, which must outlive it.
  PlotPicture Picture() const;

  QSize sizeHint() const override { return {420, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlotContent content_;
};

}  // namespace hystrel
