#pragma once

#include <QFrame>
#include <atomic>
#include <memory>
#include <utility>

#include "charts/ChartSurface.h"
#include "charts/qt/ChartCapture.h"

namespace hystrel {

// A chart of the window: the image of a ChartCapture shown inside a sunken
// frame. The drawing lives in the image, so a chart that is covered and
// uncovered shows it again; painting only copies the image. The capture's
// recording is what an export draws again. Charts take no mouse input.
class ChartWidget final : public QFrame, public ChartSurface {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  const QImage& Image() const { return capture_.Image(); }
  ImageSurface& Surface() { return capture_.Surface(); }
  const ChartCapture& Capture() const { return capture_; }
  // Makes the recording that an export draws from, on a thread of its own.
  void RecordInBackground() { capture_.RecordInBackground(); }

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;
  void Hold(std::shared_ptr<const void> arrays) override { capture_.Hold(std::move(arrays)); }
  // Drawing changes only the capture; the widget hears of it on its own
  // thread.
  bool DrawsOnAnyThread() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Asks for a repaint, from whatever thread drew.
  void Changed();

  ChartCapture capture_;
  std::atomic<bool> repaintPosted_{false};
};

}  // namespace hystrel
