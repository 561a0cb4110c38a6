#include "charts/qt/ChartCapture.h"

#include <chrono>
#include <utility>

#include "common/ParallelChunks.h"

namespace hystrel {
namespace {

// The arrays a waiting drawing draws from, and what keeps them alive: the
// held arrays themselves while the chart holds them, copies otherwise.
struct KeptArrays {
  const double* Xs;
  const double* Ys;
  std::shared_ptr<const void> Owner;
};

KeptArrays Keep(const double* xs, const double* ys, std::size_t count,
                const std::shared_ptr<const void>& held) {
  if (held) return {xs, ys, held};
  const auto copies = std::make_shared<const std::pair<std::vector<double>, std::vector<double>>>(
      std::vector<double>(xs, xs + count), std::vector<double>(ys, ys + count));
  return {copies->first.data(), copies->second.data(), copies};
}

}  // namespace

ChartCapture::ChartCapture(QSize size) {
  Resize(size);
}

ChartCapture::~ChartCapture() {
  // (waits without taking a failure of the recording, which no one asks for)
  DropUnstarted();
  if (background_.valid()) background_.wait();
}

void ChartCapture::Resize(QSize size) {
  StartOver();
  image_.Resize(size);
  recording_.Resize(image_.Image().width(), image_.Image().height());
}

void ChartCapture::DropUnstarted() {
  // a recording that found no thread to start on is made only when asked for
  if (background_.valid() &&
      background_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
    background_ = {};
  }
}

void ChartCapture::StartOver() {
  DropUnstarted();
  WaitForBackground();
  waiting_.clear();
  failure_ = nullptr;
}

void ChartCapture::WaitForBackground() const {
  if (!background_.valid()) return;
  try {
    background_.get();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void ChartCapture::CatchUp() const {
  WaitForBackground();
  if (!failure_) {
    try {
      for (const Call& call : waiting_) call(recording_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  // (a recording that failed part of the way is not one to add to)
  waiting_.clear();
}

const ChartRecording& ChartCapture::Recording() const {
  CatchUp();
  if (failure_) std::rethrow_exception(failure_);
  return recording_;
}

void ChartCapture::RecordInBackground() {
  WaitForBackground();
  if (waiting_.empty() || failure_) return;
  // The thread owns what waits, the arrays included; the chart only starts
  // new drawings after them. With no thread to be had, what waits is
  // recorded when the recording is asked for.
  const auto calls = std::make_shared<const std::vector<Call>>(std::move(waiting_));
  waiting_.clear();
  background_ = StartBeside(true, [this, calls] {
    for (const Call& call : *calls) call(recording_);
  });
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
}

void ChartCapture::Clear() {
  // what waits is not wanted any more
  StartOver();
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
  image_.Polyline(xs, ys, count, colour);
  if (RecordsAtOnce()) {
    recording_.Polyline(xs, ys, count, colour);
    return;
  }
  waiting_.push_back([kept = Keep(xs, ys, count, held_), count, colour](ChartRecording& r) {
    r.Polyline(kept.Xs, kept.Ys, count, colour);
  });
}

void ChartCapture::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (count == 0) return;
  drawn_ = true;
  image_.Bars(xs, ys, count, colour);
  if (RecordsAtOnce()) {
    recording_.Bars(xs, ys, count, colour);
    return;
  }
  waiting_.push_back([kept = Keep(xs, ys, count, held_), count, colour](ChartRecording& r) {
    r.Bars(kept.Xs, kept.Ys, count, colour);
  });
}

void ChartCapture::BarGroups(const BarGroup* groups, std::size_t count) {
  for (std::size_t g = 0; g < count; ++g) drawn_ = drawn_ || groups[g].Count > 0;
  // each of the two shares its groups among all cores
  image_.BarGroups(groups, count);
  if (RecordsAtOnce()) {
    recording_.BarGroups(groups, count);
    return;
  }
  std::vector<BarGroup> waiting(groups, groups + count);
  std::vector<std::shared_ptr<const void>> owners;
  for (BarGroup& group : waiting) {
    KeptArrays kept = Keep(group.Xs, group.Ys, group.Count, held_);
    group.Xs = kept.Xs;
    group.Ys = kept.Ys;
    // (the held arrays once, not once a group)
    if (owners.empty() || owners.back() != kept.Owner) owners.push_back(std::move(kept.Owner));
  }
  waiting_.push_back([waiting = std::move(waiting), owners = std::move(owners)](ChartRecording& r) {
    r.BarGroups(waiting.data(), waiting.size());
  });
}

}  // namespace hystrel
