#include "analysis/AutoNoiseBand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/CycleDetection.h"

namespace hystrel {
namespace {

constexpr double kHigher = 2.0;          // a neighbour this many times higher ...
constexpr std::size_t kLonger = 8;       // ... and this many times longer, or moving the
                                         // displacement this many times as far, makes noise
constexpr double kAboveNoise = 2.0;      // a half-cycle rises at least this many times the noise
constexpr std::size_t kDefaultSkip = 5;  // samples the default scan passes over after a change
constexpr double kClearGap = 4.0;        // half-cycles this many times the noise are clear of it
constexpr double kRoughnesses = 10.0;    // a reversal turns back this many roughnesses ...
constexpr double kOfRange = 0.01;        // ... or this much of the displacement's range, if less
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The load cut at every zero crossing. Stretch k runs from sample First[k]
// to First[k + 1] - 1; the last entry of First is sampleCount + 1.
struct Stretches {
  std::vector<std::size_t> First;
  std::vector<double> Height;  // the largest |load| of the stretch
  std::vector<int> Side;       // the sign of its load: +1, -1, or 0 for a zero
  std::vector<double> Travel;  // how far the displacement moves from crossing to crossing
  std::size_t Count() const { return Height.size(); }
  std::size_t Length(std::size_t k) const { return First[k + 1] - First[k]; }
};

int SignOf(double value) {
  return value > 0.0 ? 1 : value < 0.0 ? -1 : 0;
}

// The displacement where the load crosses zero between samples i - 1 and
// i, the load taken as straight between them.
double DispAtCrossing(const Series& load, const Series& disp, std::size_t i) {
  const double before = load[i - 1];
  const double fraction = before != load[i] ? before / (before - load[i]) : 0.0;
  return disp[i - 1] + fraction * (disp[i] - disp[i - 1]);
}

Stretches CutAtZeroCrossings(const Series& load, const Series& disp, std::size_t sampleCount) {
  Stretches stretches;
  stretches.First.push_back(1);
  stretches.Side.push_back(SignOf(load[1]));
  double height = std::fabs(load[1]);
  double low = disp[1];
  double high = disp[1];
  for (std::size_t i = 2; i <= sampleCount; ++i) {
    // the crossing the scans see: a product of 0 or less; a stretch
    // therefore never holds both signs, and a zero is a stretch of its own
    if (load[i] * load[i - 1] <= 0.0) {
      // the travel runs from crossing to crossing, not only over the
      // samples between: a half-cycle of one sample still has its sweep
      const double crossing = DispAtCrossing(load, disp, i);
      stretches.Height.push_back(height);
      stretches.Travel.push_back(std::max(high, crossing) - std::min(low, crossing));
      stretches.First.push_back(i);
      stretches.Side.push_back(SignOf(load[i]));
      height = 0.0;
      low = high = crossing;
    }
    height = std::max(height, std::fabs(load[i]));
    low = std::min(low, disp[i]);
    high = std::max(high, disp[i]);
  }
  stretches.Height.push_back(height);
  stretches.Travel.push_back(high - low);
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

// Which stretches look like noise beside their higher neighbours: those
// short beside one (the wiggles where the load crosses zero, the ringing
// after a reversal, the jitter at rest), and those that move the
// displacement little beside one (a load swinging while the specimen
// stands, however long it takes). A stretch that never leaves zero is short.
struct NoiseLooks {
  std::vector<bool> Short;
  std::vector<bool> Still;
};

NoiseLooks LooksOf(const Stretches& stretches) {
  const std::vector<double>& height = stretches.Height;
  const std::vector<double>& travel = stretches.Travel;
  const std::size_t count = height.size();
  const std::vector<std::size_t> before = NearestHigher(height, true);
  const std::vector<std::size_t> after = NearestHigher(height, false);
  const auto longer = [&](std::size_t neighbour, std::size_t k) {
    return neighbour != kNone && stretches.Length(neighbour) >= kLonger * stretches.Length(k);
  };
  const auto movesFarther = [&](std::size_t neighbour, std::size_t k) {
    return neighbour != kNone && travel[neighbour] > 0.0 &&
           travel[neighbour] >= static_cast<double>(kLonger) * travel[k];
  };
  NoiseLooks looks{std::vector<bool>(count), std::vector<bool>(count)};
  for (std::size_t k = 0; k < count; ++k) {
    looks.Short[k] = height[k] == 0.0 || longer(before[k], k) || longer(after[k], k);
    looks.Still[k] = movesFarther(before[k], k) || movesFarther(after[k], k);
  }
  return looks;
}

// A band in load units and whether it is clear of both sides.
struct Choice {
  double Band = 0.0;
  bool Unsure = false;
};

// Whether the crossings lie far enough apart for the default scan to count
// each of them once.
bool SpacedForDefaultScan(const Stretches& stretches) {
  for (std::size_t k = 1; k + 1 < stretches.Count(); ++k) {
    if (stretches.Length(k) <= kDefaultSkip) return false;
  }
  return true;
}

// The band from the load alone: the noise is the short stretches, and any
// other stretch less than twice as high as the highest of them counts as
// noise too (the lower wiggles amid a ringing, whose higher neighbour is a
// wiggle, or a load resting just off zero, which no band could safely tell
// from the noise).
Choice BandFromLoad(const Stretches& stretches, const std::vector<bool>& isShort, double largest) {
  const std::size_t count = stretches.Count();
  double noiseLevel = 0.0;
  bool anyNoise = false;
  for (std::size_t k = 0; k < count; ++k) {
    if (isShort[k]) {
      noiseLevel = std::max(noiseLevel, stretches.Height[k]);
      anyNoise = true;
    }
  }
  // The highest stretch is never short, and no short one is more than half
  // as high as it, so some stretch clears.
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
  if (!anyNoise && SpacedForDefaultScan(stretches)) return {};
  if (highestNoise == 0.0) return {lowestHalfCycle / 2.0, false};
  return {std::sqrt(highestNoise * lowestHalfCycle), lowestHalfCycle < kClearGap * highestNoise};
}

// How rough the displacement is from one sample to the next: a typical
// (median) size of its nonzero second differences, to within 1/32. A smooth
// displacement's second differences are small beside its sweeps; a noisy
// or quantised one's are its noise. The median is read from a histogram of
// the sizes, 16 bins an octave, so that no copy of the record is made.
double TypicalRoughness(const Series& disp, std::size_t sampleCount) {
  constexpr int kLowestExponent = -1100;  // below the smallest subnormal's
  constexpr int kBinsPerOctave = 16;
  std::vector<std::size_t> bins((1024 - kLowestExponent + 1) * kBinsPerOctave);
  std::size_t counted = 0;
  for (std::size_t i = 2; i < sampleCount; ++i) {
    const double size = std::fabs(disp[i + 1] - 2.0 * disp[i] + disp[i - 1]);
    if (!(size > 0.0) || !std::isfinite(size)) continue;
    int exponent = 0;
    const double fraction = std::frexp(size, &exponent);  // in [0.5, 1)
    const auto bin = static_cast<std::size_t>(exponent - kLowestExponent) * kBinsPerOctave +
                     static_cast<std::size_t>((fraction - 0.5) * 2.0 * kBinsPerOctave);
    ++bins[bin];
    ++counted;
  }
  if (counted == 0) return 0.0;
  std::size_t below = 0;
  for (std::size_t bin = 0;; ++bin) {
    below += bins[bin];
    if (2 * below >= counted) {
      const auto exponent = static_cast<int>(bin / kBinsPerOctave) + kLowestExponent;
      const double fraction = 0.5 + static_cast<double>(bin % kBinsPerOctave) / 32.0;
      return std::ldexp(fraction, exponent);
    }
  }
}

// A reversal of the displacement, and the samples near it where the half-
// cycle of load that goes with it must lie.
struct Reversal {
  std::size_t At = 0;    // the sample of the displacement's extreme
  int Side = 0;          // +1 at a greatest, -1 at a least value
  std::size_t From = 0;  // from the middle of the sweep in ...
  std::size_t To = 0;    // ... to the middle of the sweep out, or the record's end
};

// The displacement's reversals: extremes that it left by at least the
// threshold, found in one pass (the usual zigzag), and the extreme it was
// heading for when the record ended. The first extreme counts when the
// displacement came to it from the first sample by half the threshold (a
// test that starts at rest sweeps half a stroke to its first extreme); an
// extreme of the wandering of a specimen at rest does not.
std::vector<Reversal> DisplacementReversals(const Series& disp, std::size_t sampleCount,
                                            double threshold) {
  struct Extreme {
    std::size_t At;
    int Side;
  };
  std::vector<Extreme> extremes;
  std::size_t high = 1;
  std::size_t low = 1;
  int heading = 0;  // +1 up, -1 down, 0 not yet known
  for (std::size_t i = 2; i <= sampleCount; ++i) {
    if (heading >= 0 && disp[i] > disp[high]) high = i;
    if (heading <= 0 && disp[i] < disp[low]) low = i;
    if (heading >= 0 && disp[i] <= disp[high] - threshold) {
      extremes.push_back({high, 1});
      heading = -1;
      low = i;
    } else if (heading <= 0 && disp[i] >= disp[low] + threshold) {
      extremes.push_back({low, -1});
      heading = 1;
      high = i;
    }
  }
  if (heading > 0) extremes.push_back({high, 1});
  if (heading < 0) extremes.push_back({low, -1});

  std::vector<Reversal> reversals;
  for (std::size_t j = 0; j < extremes.size(); ++j) {
    const std::size_t at = extremes[j].At;
    const int side = extremes[j].Side;
    const std::size_t from = j == 0 ? 1 : extremes[j - 1].At;
    if (j == 0 && std::fabs(disp[at] - disp[from]) < threshold / 2.0) continue;
    const bool last = j + 1 == extremes.size();
    const std::size_t to = last ? sampleCount : extremes[j + 1].At;
    // beyond the middle of a sweep, on the extreme's side
    const auto near = [&](std::size_t i, double middle) { return (disp[i] - middle) * side > 0.0; };
    const double middleIn = (disp[from] + disp[at]) / 2.0;
    std::size_t first = at;
    while (first > from && near(first - 1, middleIn)) --first;
    const double middleOut = last ? 0.0 : (disp[at] + disp[to]) / 2.0;
    std::size_t end = at;
    while (end < to && (last || near(end + 1, middleOut))) ++end;
    reversals.push_back({at, side, first, end});
  }
  return reversals;
}

// The real half-cycles, in order: for each reversal, the highest stretch
// near it on its side. The load goes to the side the displacement goes to
// for a specimen that resists it, to the other for a displacement measured
// the other way round: whichever way the load leans at the extremes.
std::vector<std::size_t> ConfirmedHalfCycles(const Series& load, const Stretches& stretches,
                                             const std::vector<Reversal>& reversals) {
  double leaning = 0.0;
  for (const Reversal& reversal : reversals) leaning += reversal.Side * load[reversal.At];
  const int orientation = leaning >= 0.0 ? 1 : -1;
  const std::size_t count = stretches.Count();
  std::vector<bool> confirmed(count, false);
  for (const Reversal& reversal : reversals) {
    const int side = orientation * reversal.Side;
    auto k = static_cast<std::size_t>(
        std::upper_bound(stretches.First.begin(), stretches.First.end(), reversal.From) -
        stretches.First.begin() - 1);
    std::size_t best = kNone;
    for (; k < count && stretches.First[k] <= reversal.To; ++k) {
      if (stretches.Side[k] == side &&
          (best == kNone || stretches.Height[k] > stretches.Height[best])) {
        best = k;
      }
    }
    if (best != kNone) confirmed[best] = true;
  }
  std::vector<std::size_t> real;
  for (std::size_t k = 0; k < count; ++k) {
    if (confirmed[k]) real.push_back(k);
  }
  return real;
}

// The highest stretch that looks like noise and would make the band count a
// change that no real half-cycle calls for: before the first real
// half-cycle, a swing to the other side (the departure from rest would set
// the side, and the first half-cycle change it); between two real ones, a
// swing to the next one's side and back (the lower of the two decides), or
// any swing to the other side between two on the same side; after the last,
// a swing to the other side. While the specimen rests before the first or
// after the last, any swing there is noise, to either side.
double NoiseLevel(const Stretches& stretches, const std::vector<std::size_t>& real,
                  std::vector<bool> looksLikeNoise, bool restsBefore, bool restsAfter) {
  const std::vector<int>& side = stretches.Side;
  const std::vector<double>& height = stretches.Height;
  double level = 0.0;
  const auto mayBeNoise = [&](std::size_t k) {
    if (looksLikeNoise[k]) level = std::max(level, height[k]);
  };
  const std::size_t firstReal = real.front();
  const std::size_t lastReal = real.back();
  for (std::size_t k = 0; k < firstReal; ++k) {
    if (restsBefore) looksLikeNoise[k] = true;
    if (restsBefore || side[k] == -side[firstReal]) mayBeNoise(k);
  }
  for (std::size_t r = 0; r + 1 < real.size(); ++r) {
    const std::size_t a = real[r];
    const std::size_t b = real[r + 1];
    if (side[a] == side[b]) {
      for (std::size_t k = a + 1; k < b; ++k) {
        if (side[k] == -side[a]) mayBeNoise(k);
      }
      continue;
    }
    std::size_t toB = kNone;  // the highest swing to b's side so far
    for (std::size_t k = a + 1; k < b; ++k) {
      if (side[k] == side[b]) {
        if (toB == kNone || height[k] > height[toB]) toB = k;
      } else if (side[k] == side[a] && toB != kNone) {
        mayBeNoise(height[k] <= height[toB] ? k : toB);
      }
    }
  }
  for (std::size_t k = lastReal + 1; k < stretches.Count(); ++k) {
    if (restsAfter) looksLikeNoise[k] = true;
    if (restsAfter || side[k] == -side[lastReal]) mayBeNoise(k);
  }
  return level;
}

// The band from the displacement, or nothing where it cannot tell.
//
// Why it works: the displacement is smooth where the load is noisy, and a
// real half-cycle of load goes with a reversal of the displacement, however
// small or short the half-cycle is; noise makes none. So the reversals name
// the real half-cycles, the step test's first loops, a digitised trace's
// loops of a few points and the brief peaks a failed specimen carries at
// the ends of its strokes among them, which beside larger half-cycles look
// just like the wiggles the load alone would take them for. The band then
// has to clear only what would add a change to the changes they make, and
// of that only what looks like noise: a swing that neither the displacement
// confirms nor its shape shows for noise might be a real half-cycle the
// displacement turned too little to show, and is left below the band rather
// than made to set it.
std::optional<Choice> BandFromDisplacement(const Series& load, const Series& disp,
                                           std::size_t sampleCount, const Stretches& stretches,
                                           const NoiseLooks& looks, std::size_t loadOnlyChanges) {
  double lowest = disp[1];
  double highest = disp[1];
  for (std::size_t i = 2; i <= sampleCount; ++i) {
    lowest = std::min(lowest, disp[i]);
    highest = std::max(highest, disp[i]);
  }
  // a reversal turns back well beyond the displacement's noise, and no
  // farther than the smallest loops of a test go
  const double threshold =
      std::min(kRoughnesses * TypicalRoughness(disp, sampleCount), kOfRange * (highest - lowest));
  if (!(threshold > 0.0)) return std::nullopt;  // a constant displacement
  const std::vector<std::size_t> real =
      ConfirmedHalfCycles(load, stretches, DisplacementReversals(disp, sampleCount, threshold));
  const std::size_t count = stretches.Count();
  if (real.empty()) return std::nullopt;
  if (real.size() == count && SpacedForDefaultScan(stretches)) return Choice{};

  // the specimen rests when its displacement moves less than a reversal
  const auto rests = [&](std::size_t from, std::size_t end) {  // samples from .. end - 1
    if (from >= end) return false;
    double low = disp[from];
    double high = disp[from];
    for (std::size_t i = from + 1; i < end; ++i) {
      low = std::min(low, disp[i]);
      high = std::max(high, disp[i]);
    }
    return high - low < threshold;
  };
  std::vector<bool> looksLikeNoise(count);
  for (std::size_t k = 0; k < count; ++k) looksLikeNoise[k] = looks.Short[k] || looks.Still[k];
  const double noiseLevel = NoiseLevel(stretches, real, std::move(looksLikeNoise),
                                       rests(1, stretches.First[real.front()]),
                                       rests(stretches.First[real.back() + 1], sampleCount + 1));

  // A real half-cycle at or below the noise level is set aside; so is one
  // as short as a wiggle (a reversal of the displacement's own noise that
  // found a wiggle) and less than twice as high.
  const std::vector<double>& height = stretches.Height;
  double highestNoise = noiseLevel;
  for (const std::size_t k : real) {
    if (looks.Short[k] && height[k] <= kAboveNoise * noiseLevel) {
      highestNoise = std::max(highestNoise, height[k]);
    }
  }
  std::size_t kept = 0;
  double lowestHalfCycle = 0.0;
  bool realSetAside = false;
  for (const std::size_t k : real) {
    if (height[k] > highestNoise) {
      lowestHalfCycle = kept == 0 ? height[k] : std::min(lowestHalfCycle, height[k]);
      ++kept;
    } else if (!looks.Short[k]) {
      realSetAside = true;
    }
  }
  // The displacement must reverse about as often as the load changes sides;
  // a displacement that does not (a column that is not the specimen's, a
  // specimen creeping one way) cannot say which swings are real.
  if (kept == 0 || 3 * kept < 2 * loadOnlyChanges) return std::nullopt;

  if (highestNoise == 0.0) return Choice{lowestHalfCycle / 2.0, realSetAside};
  return Choice{std::sqrt(highestNoise * lowestHalfCycle),
                realSetAside || lowestHalfCycle < kClearGap * highestNoise};
}

}  // namespace

ChosenNoiseBand ChooseNoiseBand(const Series& load, const Series& disp, std::size_t sampleCount) {
  ChosenNoiseBand chosen;
  if (sampleCount < 3) return chosen;
  const Stretches stretches = CutAtZeroCrossings(load, disp, sampleCount);
  const std::size_t count = stretches.Count();
  const double largest = *std::max_element(stretches.Height.begin(), stretches.Height.end());
  if (largest == 0.0 || count < 3) return chosen;  // all zero, or fewer than two crossings
  chosen.SignChanges = count - 1;

  const NoiseLooks looks = LooksOf(stretches);
  const Choice fromLoad = BandFromLoad(stretches, looks.Short, largest);
  const std::size_t loadOnlyChanges =
      fromLoad.Band > 0.0 ? FindSignChangesInBand(load, sampleCount, fromLoad.Band / largest).size()
                          : FindSignChanges(load, sampleCount).size();
  const Choice choice =
      BandFromDisplacement(load, disp, sampleCount, stretches, looks, loadOnlyChanges)
          .value_or(fromLoad);
  if (choice.Band == 0.0) return chosen;
  chosen.Band = choice.Band / largest;
  chosen.BandLoad = chosen.Band * largest;  // the bound FindSignChangesInBand uses
  chosen.SetAside =
      chosen.SignChanges - FindSignChangesInBand(load, sampleCount, chosen.Band).size();
  chosen.Unsure = choice.Unsure;
  return chosen;
}

}  // namespace hystrel
