#include "charts/qt/ImageSurface.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "charts/qt/AscendingRuns.h"
#include "charts/qt/ColumnRuns.h"
#include "charts/qt/PixelCanvas.h"
#include "charts/qt/ShortLines.h"
#include "common/ParallelChunks.h"

namespace hystrel {
namespace {

std::uint32_t PixelColour(Colour colour) {
  if (!colour) return qRgb(0, 0, 0);  // the foreground colour
  return qRgb(colour->Red, colour->Green, colour->Blue);
}

// Traces (and groups of bars) this long are drawn on the image by all cores:
// each thread draws into a layer of the chart's size, which costs about as
// much as drawing a few thousand points.
constexpr std::size_t kImagePointsForThreads = std::size_t{1} << 16;

// Draws a trace as a polyline, keeping of each run of consecutive points in
// one pixel column only the first, the lowest, the highest and the last
// (ColumnRuns.h says why that is the same picture), drawn in that order.
class PolylineBatch {
 public:
  PolylineBatch(PixelCanvas& canvas, std::uint32_t colour) : canvas_(canvas), colour_(colour) {}

  // (Pixels are taken and kept as their two coordinates: a pixel written as
  // two numbers and read back as one pair stalls the processor.)
  void Add(int x, int y) {
    ++added_;
    Take(x, y);
  }

  // Adds the n points of a run in column x, as Add would one by one: its
  // first, lowest, highest and last row are all that the column keeps of it.
  void AddRun(int x, const ColumnRun<int>& rows, std::size_t n) {
    added_ += n;
    for (const int y : {rows.First, rows.Low, rows.High, rows.Last}) Take(x, y);
  }

  // Ends the polyline: the next point starts a new one.
  void Break() {
    FlushColumn();
    if (added_ >= 2 && !drawn_ && started_) canvas_.Plot(endX_, endY_, colour_);  // one pixel
    started_ = false;
    drawn_ = false;
    added_ = 0;
  }

 private:
  static int Row(int y) { return y; }

  void Take(int x, int y) {
    if (column_.Takes(x, y, Row)) return;
    FlushColumn();
    column_.Open(x, y);
  }

  void FlushColumn() {
    column_.Close([this](int x, const ColumnRun<int>& rows) {
      Push(x, rows.First);
      Push(x, rows.Low);
      Push(x, rows.High);
      Push(x, rows.Last);
    });
  }

  void Push(int x, int y) {
    if (!started_) {
      started_ = true;
      endX_ = x;
      endY_ = y;
      return;
    }
    if (x == endX_ && y == endY_) return;
    canvas_.Line(endX_, endY_, x, y, colour_);
    drawn_ = true;
    endX_ = x;
    endY_ = y;
  }

  PixelCanvas& canvas_;
  std::uint32_t colour_;
  OpenColumnRun<int> column_;
  int endX_ = 0, endY_ = 0;
  bool started_ = false;
  bool drawn_ = false;
  std::size_t added_ = 0;
};

// Adds the points of a history trace, whose x never decreases, run by run
// (ColumnRuns.h); returns how many points it added.
std::size_t AddHistoryRuns(PolylineBatch& batch, const PixelMapping& mapping, const double* xs,
                           const double* ys, std::size_t count, const KnownSpans* known) {
  const auto row = [&mapping](double y) { return PixelOf(mapping.Y(y)); };
  return ForEachHistoryColumnRun(
      xs, ys, count, mapping,
      [&](const HistoryColumnRun& run) {
        const ColumnRun<double> values = run.Values(ys);
        const int a = row(values.Low);
        const int b = row(values.High);
        batch.AddRun(run.Column,
                     {row(values.First), std::min(a, b), std::max(a, b), row(values.Last)},
                     run.End - run.First);
      },
      known);
}

}  // namespace

ImageSurface::ImageSurface(QSize size, QColor background) : background_(background) {
  Resize(size);
}

void ImageSurface::Resize(QSize size) {
  image_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  window_ = WorldWindow{0.0, 0.0, static_cast<double>(image_.width()),
                        static_cast<double>(image_.height())};
  mapping_ = PixelMapping(window_, image_.width(), image_.height());
  Clear();
}

void ImageSurface::Clear() {
  image_.fill(background_);
  currentX_ = 0.0;
  currentY_ = 0.0;
}

void ImageSurface::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  window_ = WorldWindow{xLeft, yTop, xRight, yBottom};
  mapping_ = PixelMapping(window_, image_.width(), image_.height());
}

PixelCanvas ImageSurface::Canvas() {
  return PixelCanvas(reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(),
                     image_.height(), image_.bytesPerLine() / 4);
}

void ImageSurface::DrawLine(PixelCanvas& canvas, const PixelLine& line,
                            std::uint32_t colour) const {
  if (IsSafePixel(line.X0) && IsSafePixel(line.Y0) && IsSafePixel(line.X1) &&
      IsSafePixel(line.Y1)) {
    canvas.Line(PixelOf(line.X0), PixelOf(line.Y0), PixelOf(line.X1), PixelOf(line.Y1), colour);
    return;
  }
  // both ends beyond one edge: nothing to clip (the lines of a loop zoomed
  // far in are mostly such)
  const double right = image_.width() + 1.0;
  const double bottom = image_.height() + 1.0;
  if ((line.X0 < -1.0 && line.X1 < -1.0) || (line.Y0 < -1.0 && line.Y1 < -1.0) ||
      (line.X0 > right && line.X1 > right) || (line.Y0 > bottom && line.Y1 > bottom))
    return;
  const auto clipped = ClipLine(line, -1.0, -1.0, right, bottom);
  if (clipped) {
    canvas.Line(PixelOf(clipped->X0), PixelOf(clipped->Y0), PixelOf(clipped->X1),
                PixelOf(clipped->Y1), colour);
  }
}

std::optional<KnownSpans> ImageSurface::KnownOf(const double* xs, const double* ys,
                                                std::size_t count) const {
  const std::less<const double*> before;
  for (const KnownHistory& known : known_) {
    const double* values = known.Spans->Values();
    if (before(ys, values) || before(values + known.Spans->Count(), ys + count)) continue;
    const auto offset = static_cast<std::size_t>(ys - values);
    if (xs == known.Xs + offset) return KnownSpans{known.Spans, offset};
  }
  return std::nullopt;
}

std::optional<std::size_t> ImageSurface::LoopOffset(const double* xs, const double* ys,
                                                    std::size_t count) const {
  if (loop_.Xs == nullptr || loop_.Ys == nullptr) return std::nullopt;
  const std::less<const double*> before;
  const double* values = loop_.Xs->Values();
  if (before(xs, values) || before(values + loop_.Xs->Count(), xs + count)) return std::nullopt;
  const auto offset = static_cast<std::size_t>(xs - values);
  if (ys != loop_.Ys->Values() + offset || offset + count > loop_.Ys->Count()) return std::nullopt;
  return offset;
}

void ImageSurface::DrawCulledLoop(PixelCanvas& canvas, double fromX, double fromY, const double* xs,
                                  const double* ys, std::size_t offset, std::size_t first,
                                  std::size_t end, std::uint32_t colour) const {
  constexpr std::size_t kBlock = SeriesSpans::kBlock;
  const double width = image_.width();
  const double height = image_.height();
  // The lines that start in block b (at a point of it) join its points and
  // the point after it: where all of them lie beyond one edge (the map is
  // monotonic, so the block's span and that point tell), so do the lines,
  // and their pixels are outside the image. A margin of a pixel keeps
  // rounding on the safe side.
  const auto outside = [&](std::size_t block) {
    const std::size_t next = (block + 1) * kBlock;  // the point after it, in the loop
    if (block * kBlock < offset || next >= offset + end) return false;  // not all in this part
    const ValueSpan& x = loop_.Xs->Block(block);
    const ValueSpan& y = loop_.Ys->Block(block);
    const double nx = xs[next - offset];
    const double ny = ys[next - offset];
    const double xa = mapping_.X(std::min(x.Least, nx));
    const double xb = mapping_.X(std::max(x.Greatest, nx));
    const double ya = mapping_.Y(std::min(y.Least, ny));
    const double yb = mapping_.Y(std::max(y.Greatest, ny));
    return std::max(xa, xb) < -1.0 || std::min(xa, xb) > width + 1.0 || std::max(ya, yb) < -1.0 ||
           std::min(ya, yb) > height + 1.0;
  };
  const auto draw = [&](std::size_t from, std::size_t to) {
    if (to > from) {
      DrawPolyline(canvas, from == 0 ? fromX : xs[from - 1], from == 0 ? fromY : ys[from - 1],
                   xs + from, ys + from, to - from, colour);
    }
  };
  std::size_t run = first;  // the first line of the run of lines to draw
  std::size_t k = first;
  while (k < end) {
    if (k == 0) {  // line 0 starts at the current point, in no block
      ++k;
      continue;
    }
    const std::size_t block = (offset + k - 1) / kBlock;
    // the first line that starts in the next block
    const std::size_t after = std::min(end, (block + 1) * kBlock - offset + 1);
    if (block < loop_.Xs->BlockCount() && outside(block)) {
      draw(run, k);
      run = after;
    }
    k = after;
  }
  draw(run, end);
}

void ImageSurface::DrawPolyline(PixelCanvas& canvas, double fromX, double fromY, const double* xs,
                                const double* ys, std::size_t count, std::uint32_t colour,
                                const KnownSpans* known) const {
  PolylineBatch batch(canvas, colour);
  double px = mapping_.X(fromX);
  double py = mapping_.Y(fromY);
  bool safe = IsSafePixel(px) && IsSafePixel(py);
  if (safe) batch.Add(PixelOf(px), PixelOf(py));
  std::size_t k = 0;
  if (safe) k = AddHistoryRuns(batch, mapping_, xs, ys, count, known);
  // the pixel of the last point taken so far, which is safe when any is
  const auto lastTaken = [&] {
    return k == 0 ? std::pair{PixelOf(px), PixelOf(py)}
                  : std::pair{PixelOf(mapping_.X(xs[k - 1])), PixelOf(mapping_.Y(ys[k - 1]))};
  };
  if (safe && count - k >= kPointsForShortLines) {
    // Every line of the polyline drawn as it is covers what the batch's
    // reduced lines cover: in one column they are vertical, and cover the
    // rows between the column's lowest and highest point either way. So the
    // batch ends at the last point taken, the lines from there up to the
    // first point outside the safe range are drawn one by one, short ones
    // from the table, and the batch goes on from the last of them.
    batch.Break();
    const auto [x, y] = lastTaken();
    k += DrawSafeLines<kImageReach>(canvas, mapping_, x, y, xs + k, ys + k, count - k, colour);
    const auto [lastX, lastY] = lastTaken();
    batch.Add(lastX, lastY);
  }
  if (k > 0) {
    px = mapping_.X(xs[k - 1]);
    py = mapping_.Y(ys[k - 1]);
  }
  for (; k < count; ++k) {
    const double qx = mapping_.X(xs[k]);
    const double qy = mapping_.Y(ys[k]);
    const bool qSafe = IsSafePixel(qx) && IsSafePixel(qy);
    if (safe && qSafe) {
      batch.Add(PixelOf(qx), PixelOf(qy));
    } else {
      // A point far outside (or not a number) breaks the polyline: the
      // segment that touches it is clipped on its own.
      batch.Break();
      DrawLine(canvas, PixelLine{px, py, qx, qy}, colour);
      if (qSafe) batch.Add(PixelOf(qx), PixelOf(qy));
    }
    px = qx;
    py = qy;
    safe = qSafe;
  }
  batch.Break();
}

void ImageSurface::DrawInLayers(
    std::size_t count, std::size_t layerCount,
    const std::function<void(PixelCanvas&, std::size_t, std::size_t)>& draw) {
  const int width = image_.width();
  const int height = image_.height();
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const unsigned threads = ThreadsFor(threads_);
  layerCount = std::min(layerCount, count);
  std::vector<std::vector<std::uint32_t>> layers(layerCount);
  ForEachSlice(count, layerCount, threads,
               [&](std::size_t layer, std::size_t first, std::size_t end) {
                 layers[layer].assign(pixels, 0);
                 PixelCanvas canvas(layers[layer].data(), width, height, width);
                 draw(canvas, first, end);
               });
  // an image pixel is never 0 (its alpha is opaque): 0 is a pixel no layer drew
  auto* image = reinterpret_cast<std::uint32_t*>(image_.bits());
  const auto stride = static_cast<std::size_t>(image_.bytesPerLine()) / 4;
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::size_t at = y * static_cast<std::size_t>(width) + x;
      for (std::size_t layer = layers.size(); layer-- > 0;) {
        if (layers[layer][at] != 0) {
          image[y * stride + x] = layers[layer][at];
          break;
        }
      }
    }
  }
}

void ImageSurface::Point(double x, double y, Colour colour) {
  const double px = mapping_.X(x);
  const double py = mapping_.Y(y);
  if (px >= 0.0 && px < image_.width() && py >= 0.0 && py < image_.height()) {
    Canvas().Plot(PixelOf(px), PixelOf(py), PixelColour(colour));
  }
  currentX_ = x;
  currentY_ = y;
}

void ImageSurface::LineTo(double x, double y, Colour colour) {
  Segment(currentX_, currentY_, x, y, colour);
}

void ImageSurface::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  PixelCanvas canvas = Canvas();
  DrawLine(canvas, PixelLine{mapping_.X(xa), mapping_.Y(ya), mapping_.X(xb), mapping_.Y(yb)},
           PixelColour(colour));
  currentX_ = xb;
  currentY_ = yb;
}

void ImageSurface::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (!batching_) {
    ChartSurface::Polyline(xs, ys, count, colour);
    return;
  }
  if (count == 0) return;
  const std::uint32_t pixel = PixelColour(colour);
  // a known history costs a few reads a column: not worth the threads
  const std::optional<KnownSpans> known = KnownOf(xs, ys, count);
  const std::optional<std::size_t> loop = LoopOffset(xs, ys, count);
  if (known) {
    PixelCanvas canvas = Canvas();
    DrawPolyline(canvas, currentX_, currentY_, xs, ys, count, pixel, &*known);
  } else if (loop) {
    // a known loop in chunks as below, each leaving out its blocks beyond an edge
    const double fromX = currentX_;
    const double fromY = currentY_;
    if (count >= kImagePointsForThreads && ThreadsFor(threads_) > 1) {
      DrawInLayers(count, ThreadsFor(threads_),
                   [&](PixelCanvas& layer, std::size_t first, std::size_t end) {
                     DrawCulledLoop(layer, fromX, fromY, xs, ys, *loop, first, end, pixel);
                   });
    } else {
      PixelCanvas canvas = Canvas();
      DrawCulledLoop(canvas, fromX, fromY, xs, ys, *loop, 0, count, pixel);
    }
  } else if (count >= kImagePointsForThreads && ThreadsFor(threads_) > 1) {
    // A long trace in one colour is shared among the threads in chunks, each
    // drawn from the point before it. A chunk edge only splits a run of
    // points in one column into two runs that share a point, and the two
    // cover the same rows as the whole run: the picture is the one a single
    // thread draws.
    const double fromX = currentX_;
    const double fromY = currentY_;
    DrawInLayers(count, ThreadsFor(threads_),
                 [&](PixelCanvas& layer, std::size_t first, std::size_t end) {
                   DrawPolyline(layer, first == 0 ? fromX : xs[first - 1],
                                first == 0 ? fromY : ys[first - 1], xs + first, ys + first,
                                end - first, pixel);
                 });
  } else {
    PixelCanvas canvas = Canvas();
    DrawPolyline(canvas, currentX_, currentY_, xs, ys, count, pixel);
  }
  currentX_ = xs[count - 1];
  currentY_ = ys[count - 1];
}

void ImageSurface::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (!batching_) {
    ChartSurface::Bars(xs, ys, count, colour);
    return;
  }
  if (count == 0) return;
  currentX_ = xs[count - 1];
  currentY_ = ys[count - 1];
  PixelCanvas canvas = Canvas();
  DrawBars(canvas, xs, ys, count, PixelColour(colour));
}

void ImageSurface::DrawBars(PixelCanvas& canvas, const double* xs, const double* ys,
                            std::size_t count, std::uint32_t pixel) const {
  const double width = image_.width();
  const double height = image_.height();
  // Rows and columns are clamped just outside the image: a vertical line
  // loses nothing by it.
  const auto row = [height](double p) { return PixelOf(std::clamp(p, -1.0, height)); };
  const int baseline = row(mapping_.Y(0.0));
  const auto columnOf = [this, width](double x) {
    return PixelOf(std::clamp(mapping_.X(x), -1.0, width));
  };
  const std::optional<KnownSpans> known = KnownOf(xs, ys, count);
  if (count >= kBarsForRuns && (known || AscendingSpan(xs, ys, count))) {
    // the bars of a history, run by run: their ends lie between the rows of
    // the run's least and greatest value
    ForEachAscendingRun(xs, count, columnOf, [&](std::size_t first, std::size_t end, int c) {
      const ValueSpan run = known ? known->Of(first, end) : SpanOf(ys + first, end - first);
      const int a = row(mapping_.Y(run.Least));
      const int b = row(mapping_.Y(run.Greatest));
      canvas.VerticalRun(c, std::min({baseline, a, b}), std::max({baseline, a, b}), pixel);
    });
    return;
  }
  int column = 0;
  int low = 0;
  int high = 0;
  bool active = false;
  for (std::size_t k = 0; k < count; ++k) {
    const double px = mapping_.X(xs[k]);
    const double py = mapping_.Y(ys[k]);
    if (std::isnan(px) || std::isnan(py)) continue;
    const int c = PixelOf(std::clamp(px, -1.0, width));
    const int end = row(py);
    // Every bar of a column starts on the baseline, so together they cover
    // the rows from the lowest to the highest end.
    if (active && c == column) {
      low = std::min(low, end);
      high = std::max(high, end);
      continue;
    }
    if (active) canvas.VerticalRun(column, low, high, pixel);
    active = true;
    column = c;
    low = std::min(baseline, end);
    high = std::max(baseline, end);
  }
  if (active) canvas.VerticalRun(column, low, high, pixel);
}

// Groups of bars cover one another in order: of the pixels a later group
// draws, an earlier one's colour is gone. So the groups are shared among the
// threads in runs, each run drawn in order into a layer of its own, and a
// pixel takes the colour of the last layer that drew it: the picture that
// drawing every group in turn gives.
void ImageSurface::BarGroups(const BarGroup* groups, std::size_t count) {
  std::size_t bars = 0;
  bool known = true;  // every group a stretch of a known history: a few reads a column
  for (std::size_t g = 0; g < count; ++g) {
    bars += groups[g].Count;
    known = known && KnownOf(groups[g].Xs, groups[g].Ys, groups[g].Count);
  }
  const unsigned threads = ThreadsFor(threads_);
  if (!batching_ || bars < kImagePointsForThreads || threads == 1 || count < 2 || known) {
    ChartSurface::BarGroups(groups, count);
    return;
  }
  DrawInLayers(count, threads, [&](PixelCanvas& layer, std::size_t first, std::size_t end) {
    for (std::size_t g = first; g < end; ++g) {
      if (groups[g].Count > 0)
        DrawBars(layer, groups[g].Xs, groups[g].Ys, groups[g].Count, PixelColour(groups[g].Pen));
    }
  });
  // the current point is the last bar's, as after drawing the groups in turn
  for (std::size_t g = count; g-- > 0;) {
    if (groups[g].Count > 0) {
      currentX_ = groups[g].Xs[groups[g].Count - 1];
      currentY_ = groups[g].Ys[groups[g].Count - 1];
      break;
    }
  }
}

}  // namespace hystrel
