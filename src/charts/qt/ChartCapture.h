#pragma once

#include <QImage>
#include <QSize>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "charts/ChartSurface.h"
#include "charts/qt/ChartRecording.h"
#include "charts/qt/ImageSurface.h"

namespace hystrel {

// A chart as a run draws it: the image the window shows, and the recording
// that draws it again larger or as vectors for an exported picture. Every
// drawing goes to the image at once. The recording gets it at once too,
// except while the chart holds the arrays it is given (Hold): then the
// drawing waits, in order, with the arrays it needs, until the recording is
// asked for or RecordInBackground makes it. A run thus reaches its end
// without waiting for a recording that only an export needs.
class ChartCapture final : public ChartSurface {
 public:
  explicit ChartCapture(QSize size = QSize(1, 1));
  ~ChartCapture() override;
  ChartCapture(const ChartCapture&) = delete;
  ChartCapture& operator=(const ChartCapture&) = delete;

  // Starts over at the new size.
  void Resize(QSize size);
  const QImage& Image() const { return image_.Image(); }
  ImageSurface& Surface() { return image_; }
  // The recording of everything drawn since the last Clear: what waits is
  // recorded first, on the calling thread, or waited for. A recording that
  // failed (for want of memory) throws its failure here, every time, until
  // the next Clear or Resize.
  const ChartRecording& Recording() const;
  bool HasDrawing() const { return drawn_; }
  // Records what waits on a thread of its own, so that the recording is
  // ready by the time an export asks for it, and lets go of the arrays.
  void RecordInBackground();

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;
  void Hold(std::shared_ptr<const void> arrays) override;

 private:
  using Call = std::function<void(ChartRecording&)>;

  // Whether the recording takes a drawing at once: nothing waits, the
  // arrays are not held, and no recording goes on in the background.
  bool RecordsAtOnce() const;
  // Gives the recording a drawing: at once, or after what waits.
  void Record(Call call);
  // Waits for the recording on the other thread, then records what waits.
  void CatchUp() const;
  // Waits for the recording on the other thread, keeping its failure.
  void WaitForBackground() const;
  // Drops what waits and any failure, and starts the recording again.
  void StartOver();
  // Drops a recording that is still to be made, not being made.
  void DropUnstarted();

  ImageSurface image_;
  mutable ChartRecording recording_;
  // the drawings that wait, each owning what its arrays lie in
  mutable std::vector<Call> waiting_;
  std::shared_ptr<const void> held_;
  bool drawn_ = false;
  mutable std::exception_ptr failure_;
  // (last: destroyed first, so the recording thread ends before the rest)
  mutable std::future<void> background_;
};

}  // namespace hystrel
