#include "analysis/AutoNoiseBand.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hystrel {
namespace {

constexpr double kHigher = 2.0;          // a neighbour this many times higher ...
constexpr std::size_t kLonger = 8;       // ... and this many times longer makes a stretch noise
constexpr double kAboveNoise = 2.0;      // a half-cycle rises at least this many times the noise
constexpr std::size_t kDefaultSkip = 5;  // samples the default scan passes over after a change
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The load cut at every zero crossing. Stretch k runs from sample First[k]
// to First[k + 1] - 1; the last entry of First is sampleCount + 1.
struct Stretches {
  std::vector<std::size_t> First;
  std::vector<double> Height;  // the largest |load| of the stretch
  std::size_t Length(std::size_t k) const { return First[k + 1] - First[k]; }
};

Stretches CutAtZeroCrossings(const Series& load, std::size_t sampleCount) {
  Stretches stretches;
  stretches.First.push_back(1);
  double height = std::fabs(load[1]);
  for (std::size_t i = 2; i <= sampleCount; ++i) {
    // the crossing the scans see: a product of 0 or less
    if (load[i] * load[i - 1] <= 0.0) {
      stretches.Height.push_back(height);
      stretches.First.push_back(i);
      height = 0.0;
    }
    height = std::max(height, std::fabs(load[i]));
  }
  stretches.Height.push_back(height);
  stretches.First.push_back(sampleCount + 1);
  return stretches;
}

// For each stretch, the nearest one before it (or after it) that is at least
// kHigher times as high, or kNone.
std::vector<std::size_t> NearestHigher(const std::vector<double>& height, bool before) {
  const std::size_t count = height.size();
  std::vector<std::size_t> nearest(count, kNone);
  // the stretches passed that no nearer one is as high as, so falling in
  // height: for any height wanted, the nearest stretch reaching it is the
  // last of those that do
  std::vector<std::size_t> visible;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t k = before ? step : count - 1 - step;
    const double wanted = kHigher * height[k];
    const auto reaching = std::partition_point(visible.begin(), visible.end(),
                                               [&](std::size_t j) { return height[j] >= wanted; });
    if (reaching != visible.begin()) nearest[k] = *(reaching - 1);
    while (!visible.empty() && height[visible.back()] <= height[k]) visible.pop_back();
    visible.push_back(k);
  }
  return nearest;
}

// Marks the stretches that are short beside a higher neighbour: the wiggles
// at a crossing, the ringing after a reversal, the jitter at rest.
std::vector<bool> ShortStretches(const Stretches& stretches) {
  const std::vector<double>& height = stretches.Height;
  const std::size_t count = height.size();
  const std::vector<std::size_t> before = NearestHigher(height, true);
  const std::vector<std::size_t> after = NearestHigher(height, false);
  const auto dwarfs = [&](std::size_t neighbour, std::size_t k) {
    return neighbour != kNone && stretches.Length(neighbour) >= kLonger * stretches.Length(k);
  };
  std::vector<bool> noise(count);
  for (std::size_t k = 0; k < count; ++k) {
    // a stretch that never leaves zero is noise whatever its length
    noise[k] = height[k] == 0.0 || dwarfs(before[k], k) || dwarfs(after[k], k);
  }
  return noise;
}

}  // namespace

double ChooseNoiseBand(const Series& load, std::size_t sampleCount) {
  if (sampleCount < 3) return 0.0;
  const Stretches stretches = CutAtZeroCrossings(load, sampleCount);
  const std::size_t count = stretches.Height.size();
  const double largest = *std::max_element(stretches.Height.begin(), stretches.Height.end());
  if (largest == 0.0 || count < 3) return 0.0;  // all zero, or fewer than two crossings

  const std::vector<bool> isShort = ShortStretches(stretches);
  double noiseLevel = 0.0;
  bool anyNoise = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (isShort[k]) {
      noiseLevel = std::max(noiseLevel, stretches.Height[k]);
      anyNoise = true;
    }
  }
  // The other stretches must clear twice the noise level. This also takes
  // the low stretches among the wiggles of a ringing: their higher neighbour
  // is a wiggle, so they are no more than half as high as the noise. The
  // highest stretch is never short, and no short one is more than half as
  // high as it, so some stretch clears.
  const double clearance = kAboveNoise * noiseLevel;
  double highestNoise = noiseLevel;
  double lowestHalfCycle = largest;
  for (std::size_t k = 0; k < count; ++k) {
    if (isShort[k]) continue;
    const double height = stretches.Height[k];
    if (height < clearance) {
      highestNoise = std::max(highestNoise, height);
      anyNoise = true;
    } else {
      lowestHalfCycle = std::min(lowestHalfCycle, height);
    }
  }

  if (!anyNoise) {
    bool spaced = true;
    for (std::size_t k = 1; k + 1 < count; ++k) {
      spaced = spaced && stretches.Length(k) > kDefaultSkip;
    }
    if (spaced) return 0.0;
  }
  const double band =
      highestNoise > 0.0 ? std::sqrt(highestNoise * lowestHalfCycle) : lowestHalfCycle / 2.0;
  return band / largest;
}

}  // namespace hystrel
