#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "charts/ChartSurface.h"
#include "charts/qt/PixelCanvas.h"
#include "charts/qt/PixelMapping.h"
#include "common/SeriesSpans.h"

namespace hystrel {

// A history whose traces and bars a surface may draw from what is known of
// it: its xs ascend (none is not a number), and the spans of its ys, the
// values `Spans` is kept of, index for index with the xs.
struct KnownHistory {
  const double* Xs = nullptr;
  const SeriesSpans* Spans = nullptr;
};

// A loop (load against displacement) whose points' spans are kept, the xs'
// and the ys', index for index.
struct KnownLoop {
  const SeriesSpans* Xs = nullptr;
  const SeriesSpans* Ys = nullptr;
};

// A ChartSurface that draws on an image, one pixel wide and without
// antialiasing, straight into the image's memory. Until SetWindow is called the world window is the
// image's own pixel grid. Traces and bars handed over as a batch are drawn as a whole: consecutive
// points that fall in one pixel column are reduced to the first, the lowest, the highest and the
// last of them, and consecutive bars in one pixel column to the one bar that covers them all, which
// leaves the pixels covered as they are while a ten-million-sample trace shrinks to a few thousand
// lines.
class ImageSurface final : public ChartSurface {
 public:
  explicit ImageSurface(QSize size = QSize(1, 1), QColor background = Qt::white);

  // Starts over with a cleared image of the new size.
  void Resize(QSize size);
  const QImage& Image() const { return image_; }
  QColor Background() const { return background_; }

  // With batching off, Polyline and Bars draw one LineTo or Segment at a
  // time; the two ways must give the same picture to the eye.
  void SetBatching(bool on) { batching_ = on; }
  // The threads that draw a long trace (0: one per core); the picture is
  // the same for every number.
  void SetThreads(unsigned threads) { threads_ = threads; }
  // Histories whose batches (a stretch of their xs with the same stretch of
  // their ys) are drawn from their kept spans: each pixel column's run of
  // points costs a few reads, however many points it holds, and the picture
  // is the same. They must outlive the surface's drawing; none by default.
  void SetKnownHistories(std::vector<KnownHistory> known) { known_ = std::move(known); }
  // A loop whose polylines (a stretch of its xs with the same stretch of its
  // ys) leave out, before their points are mapped, the blocks of points that
  // lie, with the point after them, wholly beyond one edge of the image: a
  // loop zoomed in maps only what reaches into the chart, and the picture is
  // the same. It must outlive the surface's drawing; none by default.
  void SetKnownLoop(KnownLoop loop) { loop_ = loop; }

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;

 private:
  PixelCanvas Canvas();
  // Draws the line between two fractional pixel positions, clipping it in
  // double precision first when an end lies far outside the image.
  void DrawLine(PixelCanvas& canvas, const PixelLine& line, std::uint32_t colour) const;
  // A trace from the point (fromX, fromY) on: a history run by run, a loop
  // line by line, anything else reduced per pixel column.
  void DrawPolyline(PixelCanvas& canvas, double fromX, double fromY, const double* xs,
                    const double* ys, std::size_t count, std::uint32_t colour,
                    const KnownSpans* known = nullptr) const;
  // Where a polyline starts in the known loop, when it is a stretch of it.
  std::optional<std::size_t> LoopOffset(const double* xs, const double* ys,
                                        std::size_t count) const;
  // The lines [first, end) of a polyline that starts `offset` points into the
  // known loop (line k joins point k - 1 to point k; line 0 comes from
  // (fromX, fromY)), but for those that start in a block that lies with the
  // point after it wholly beyond one edge of the image.
  void DrawCulledLoop(PixelCanvas& canvas, double fromX, double fromY, const double* xs,
                      const double* ys, std::size_t offset, std::size_t first, std::size_t end,
                      std::uint32_t colour) const;
  // The kept spans of a batch that is a stretch of a known history.
  std::optional<KnownSpans> KnownOf(const double* xs, const double* ys, std::size_t count) const;
  // Bars of one colour, reduced per pixel column.
  void DrawBars(PixelCanvas& canvas, const double* xs, const double* ys, std::size_t count,
                std::uint32_t pixel) const;
  // Shares [0, count) among the threads in up to layerCount slices, each
  // drawn in order by draw(layer, first, end) into a layer of its own that
  // starts empty, and lays the layers over the image, a later one on top.
  void DrawInLayers(std::size_t count, std::size_t layerCount,
                    const std::function<void(PixelCanvas&, std::size_t, std::size_t)>& draw);

  QColor background_;
  QImage image_;
  WorldWindow window_;
  PixelMapping mapping_;
  double currentX_ = 0.0;
  double currentY_ = 0.0;
  bool batching_ = true;
  unsigned threads_ = 0;
  std::vector<KnownHistory> known_;
  KnownLoop loop_;
};

}  // namespace hystrel
