#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace hystrel {

// A chart with axes, tick labels and titles, for values that a window shows
// beside the run's own charts. It keeps what it shows (its curves and
// titles); painting draws them at the widget's present size, so a resized or
// covered chart redraws itself, and an exported picture is what is on screen.
class PlotWidget final : public QWidget {
 public:
  struct Curve {
    std::vector<double> X;
    std::vector<double> Y;
    QColor Colour = Qt::black;
    qreal Width = 1.0;
    bool Lines = true;     // joined by lines
    bool Markers = false;  // a small circle at each point
  };

  explicit PlotWidget(QWidget* parent = nullptr);

  void SetTitles(const QString& title, const QString& xTitle, const QString& yTitle);
  // The curves, drawn in order (the last on top). The axes span every
  // finite point of every curve, with 5 % of room.
  void SetCurves(std::vector<Curve> curves);
  const std::vector<Curve>& Curves() const { return curves_; }
  const QString& Title() const { return title_; }

  QSize sizeHint() const override { return {420, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Curve> curves_;
  QString title_, xTitle_, yTitle_;
};

}  // namespace hystrel
