#include "charts/qt/ChartCapture.h"

#include <utility>

namespace hystrel {
namespace {

// A batch this long is recorded on a thread of its own while the image is
// drawn: the two touch nothing in common, and the run does not wait for
// both in turn. Shorter batches are not worth a thread.
constexpr std::size_t kBatchForThread = 100'000;

// The arrays of a drawing that waits and whose arrays are not held: copies.
struct CopiedArrays {
  std::vector<double> Xs, Ys;
};

std::shared_ptr<const CopiedArrays> Copy(const double* xs, const double* ys, std::size_t count) {
  return std::make_shared<const CopiedArrays>(
      CopiedArrays{std::vector<double>(xs, xs + count), std::vector<double>(ys, ys + count)});
}

}  // namespace

ChartCapture::ChartCapture(QSize size) {
  Resize(size);
}

ChartCapture::~ChartCapture() {
  // (waits without taking a failure of the recording, which no one asks for)
  if (background_.valid()) background_.wait();
}

void ChartCapture::Resize(QSize size) {
  WaitForBackground();
  waiting_.clear();
  kept_.clear();
  image_.Resize(size);
  recording_.Resize(image_.Image().width(), image_.Image().height());
}

void ChartCapture::WaitForBackground() const {
  if (background_.valid()) background_.get();
}

void ChartCapture::CatchUp() const {
  WaitForBackground();
  for (const Call& call : waiting_) call(recording_);
  waiting_.clear();
  kept_.clear();
}

const ChartRecording& ChartCapture::Recording() const {
  CatchUp();
  return recording_;
}

void ChartCapture::RecordInBackground() {
  if (waiting_.empty()) return;
  WaitForBackground();
  // the thread owns what waits, the arrays included; the chart only starts
  // new drawings after them
  background_ =
      std::async(std::launch::async, [this, calls = std::move(waiting_), kept = std::move(kept_)] {
        for (const Call& call : calls) call(recording_);
      });
  waiting_.clear();
  kept_.clear();
}

bool ChartCapture::RecordsAtOnce() const {
  return waiting_.empty() && !held_ && !background_.valid();
}

void ChartCapture::Record(Call call) {
  if (RecordsAtOnce()) {
    call(recording_);
    return;
  }
  waiting_.push_back(std::move(call));
}

void ChartCapture::Hold(std::shared_ptr<const void> arrays) {
  held_ = std::move(arrays);
  if (held_) kept_.push_back(held_);
}

void ChartCapture::Clear() {
  // what waits is not wanted any more
  WaitForBackground();
  waiting_.clear();
  kept_.clear();
  held_.reset();
  drawn_ = false;
  image_.Clear();
  recording_.Clear();
}

void ChartCapture::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  image_.SetWindow(xLeft, yTop, xRight, yBottom);
  Record([=](ChartRecording& r) { r.SetWindow(xLeft, yTop, xRight, yBottom); });
}

void ChartCapture::Point(double x, double y, Colour colour) {
  drawn_ = true;
  image_.Point(x, y, colour);
  Record([=](ChartRecording& r) { r.Point(x, y, colour); });
}

void ChartCapture::LineTo(double x, double y, Colour colour) {
  drawn_ = true;
  image_.LineTo(x, y, colour);
  Record([=](ChartRecording& r) { r.LineTo(x, y, colour); });
}

void ChartCapture::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  drawn_ = true;
  image_.Segment(xa, ya, xb, yb, colour);
  Record([=](ChartRecording& r) { r.Segment(xa, ya, xb, yb, colour); });
}

void ChartCapture::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (count == 0) return;
  drawn_ = true;
  if (!RecordsAtOnce()) {
    image_.Polyline(xs, ys, count, colour);
    if (held_) {
      waiting_.push_back([=](ChartRecording& r) { r.Polyline(xs, ys, count, colour); });
    } else {
      waiting_.push_back([=, copied = Copy(xs, ys, count)](ChartRecording& r) {
        r.Polyline(copied->Xs.data(), copied->Ys.data(), count, colour);
      });
    }
    return;
  }
  if (count < kBatchForThread) {
    image_.Polyline(xs, ys, count, colour);
    recording_.Polyline(xs, ys, count, colour);
    return;
  }
  auto recorded =
      std::async(std::launch::async, [&] { recording_.Polyline(xs, ys, count, colour); });
  image_.Polyline(xs, ys, count, colour);
  recorded.get();
}

void ChartCapture::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (count == 0) return;
  drawn_ = true;
  image_.Bars(xs, ys, count, colour);
  if (RecordsAtOnce()) {
    recording_.Bars(xs, ys, count, colour);
  } else if (held_) {
    waiting_.push_back([=](ChartRecording& r) { r.Bars(xs, ys, count, colour); });
  } else {
    waiting_.push_back([=, copied = Copy(xs, ys, count)](ChartRecording& r) {
      r.Bars(copied->Xs.data(), copied->Ys.data(), count, colour);
    });
  }
}

void ChartCapture::BarGroups(const BarGroup* groups, std::size_t count) {
  for (std::size_t g = 0; g < count; ++g) drawn_ = drawn_ || groups[g].Count > 0;
  // each of the two shares its groups among all cores
  image_.BarGroups(groups, count);
  if (RecordsAtOnce()) {
    recording_.BarGroups(groups, count);
    return;
  }
  std::vector<BarGroup> kept(groups, groups + count);
  std::vector<std::shared_ptr<const CopiedArrays>> copies;
  if (!held_) {
    // the groups pointed at copies of their arrays
    for (BarGroup& group : kept) {
      copies.push_back(Copy(group.Xs, group.Ys, group.Count));
      group.Xs = copies.back()->Xs.data();
      group.Ys = copies.back()->Ys.data();
    }
  }
  waiting_.push_back([kept = std::move(kept), copies = std::move(copies)](ChartRecording& r) {
    r.BarGroups(kept.data(), kept.size());
  });
}

}  // namespace hystrel
