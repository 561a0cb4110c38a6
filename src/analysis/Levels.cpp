#include "analysis/Levels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "common/ParallelChunks.h"
#include "common/ValueSpan.h"

namespace hystrel {
namespace {

// Fills the sign, the peaks and the sample of the peak load of an excursion:
// the first load of the largest magnitude, and the first displacement of the
// largest magnitude with the excursion's sign.
Excursion Measure(const SampleSeries& series, std::size_t first, std::size_t last) {
  Excursion excursion;
  excursion.StartSample = first;
  excursion.EndSample = last;
  const double* load = series.Load.data();
  const std::size_t count = last - first + 1;
  if (const std::optional<double> largest = GreatestMagnitude(load + first, count, 0)) {
    std::size_t i = first;
    while (!(std::fabs(load[i]) == *largest)) ++i;
    excursion.PeakLoad = load[i];
    excursion.PeakLoadSample = i;
  }
  excursion.Sign = excursion.PeakLoad > 0.0 ? 1 : -1;
  const double* disp = series.Disp.data();
  if (const std::optional<double> farthest =
          GreatestMagnitude(disp + first, count, excursion.Sign)) {
    std::size_t i = first;
    while (!(disp[i] * excursion.Sign > 0.0 && std::fabs(disp[i]) == *farthest)) ++i;
    excursion.PeakDisp = disp[i];
  }
  return excursion;
}

// Gives the excursions of one sign their levels and roles, and lists the
// levels.
std::vector<Level> LevelsOfSide(std::vector<Excursion>& excursions, int sign, double tolerance) {
  std::vector<Level> levels;
  double reference = 0.0;
  for (Excursion& excursion : excursions) {
    if (excursion.Sign != sign) continue;
    const double amplitude = std::fabs(excursion.PeakDisp);
    if (levels.empty() || amplitude > (1.0 + tolerance) * reference) {
      reference = amplitude;
      Level level;
      level.Number = levels.size() + 1;
      level.Amplitude = amplitude;
      level.PrimaryLoad = excursion.PeakLoad;
      levels.push_back(level);
      excursion.Role = ExcursionRole::Primary;
    } else if (amplitude >= (1.0 - tolerance) * reference) {
      Level& level = levels.back();
      ++level.Repeats;
      level.StrengthRatios.push_back(level.PrimaryLoad == 0.0
                                         ? std::nullopt
                                         : std::optional<double>(std::fabs(excursion.PeakLoad) /
                                                                 std::fabs(level.PrimaryLoad)));
      excursion.Role = ExcursionRole::Repeat;
    } else {
      ++levels.back().Trailing;
      excursion.Role = ExcursionRole::Trailing;
    }
    excursion.Level = levels.size();
  }
  return levels;
}

// The secant stiffness of each level's cycle: its primary excursion and the
// other sign's primary of the same level just before or after it (the later
// one when both are).
void LevelStiffness(std::vector<Level>& levels, const std::vector<Excursion>& excursions,
                    int sign) {
  const auto isPartner = [&](std::size_t k, std::size_t number) {
    const Excursion& e = excursions[k];
    return e.Sign == -sign && e.Role == ExcursionRole::Primary && e.Level == number;
  };
  for (std::size_t k = 0; k < excursions.size(); ++k) {
    const Excursion& own = excursions[k];
    if (own.Sign != sign || own.Role != ExcursionRole::Primary) continue;
    const Excursion* partner = nullptr;
    if (k + 1 < excursions.size() && isPartner(k + 1, own.Level)) {
      partner = &excursions[k + 1];
    } else if (k > 0 && isPartner(k - 1, own.Level)) {
      partner = &excursions[k - 1];
    }
    if (partner == nullptr) continue;
    const Excursion& positive = sign > 0 ? own : *partner;
    const Excursion& negative = sign > 0 ? *partner : own;
    const double dispRange = positive.PeakDisp - negative.PeakDisp;
    if (dispRange == 0.0) continue;  // no secant without a displacement
    const double keq = (positive.PeakLoad - negative.PeakLoad) / dispRange;
    if (std::isfinite(keq)) levels[own.Level - 1].keq = keq;
  }
  const std::optional<double> first = levels.empty() ? std::nullopt : levels.front().keq;
  for (Level& level : levels) {
    if (level.keq && first && *first != 0.0) level.StiffnessRatio = *level.keq / *first;
  }
}

// From (0, 0), the point of each level's primary excursion: the displacement
// at its peak load, and the peak load; a point no farther out than the one
// before is dropped.
std::vector<BackbonePoint> BackboneOf(const std::vector<Excursion>& excursions,
                                      const SampleSeries& series, int sign) {
  std::vector<BackbonePoint> backbone{{0.0, 0.0}};
  for (const Excursion& excursion : excursions) {
    if (excursion.Sign != sign || excursion.Role != ExcursionRole::Primary) continue;
    const double disp = series.Disp[excursion.PeakLoadSample];
    if (std::fabs(disp) <= std::fabs(backbone.back().first)) continue;
    backbone.emplace_back(disp, excursion.PeakLoad);
  }
  return backbone;
}

SideLevels Side(std::vector<Excursion>& excursions, const SampleSeries& series, int sign,
                double tolerance) {
  SideLevels side;
  side.Levels = LevelsOfSide(excursions, sign, tolerance);
  side.Backbone = BackboneOf(excursions, series, sign);
  return side;
}

}  // namespace

const char* RoleName(ExcursionRole role) {
  switch (role) {
    case ExcursionRole::Primary:
      return "primary";
    case ExcursionRole::Repeat:
      return "repeat";
    case ExcursionRole::Trailing:
      return "trailing";
  }
  return "";
}

LevelReport FindLevels(const SampleSeries& series, const std::vector<std::size_t>& signChanges,
                       double tolerance, unsigned threads) {
  LevelReport report;
  report.Tolerance = tolerance;
  // each excursion is measured on its own: the excursions are shared among
  // the threads in runs, each filling its own places
  const std::size_t count = signChanges.size() < 2 ? 0 : signChanges.size() - 1;
  report.Excursions.resize(count);
  ForEachSlice(count, SlicesOf(count, 64), ThreadsFor(threads),
               [&](std::size_t, std::size_t first, std::size_t end) {
                 for (std::size_t k = first; k < end; ++k) {
                   Excursion& excursion = report.Excursions[k];
                   excursion = Measure(series, signChanges[k], signChanges[k + 1] - 1);
                   excursion.Index = k + 1;
                 }
               });
  report.Positive = Side(report.Excursions, series, 1, tolerance);
  report.Negative = Side(report.Excursions, series, -1, tolerance);
  // the roles of both sides are known now: pair each level's primaries
  LevelStiffness(report.Positive.Levels, report.Excursions, 1);
  LevelStiffness(report.Negative.Levels, report.Excursions, -1);
  report.Positive.Eeep = FitEeep(report.Positive.Backbone);
  report.Negative.Eeep = FitEeep(report.Negative.Backbone);
  return report;
}

std::vector<std::size_t> CrossedPoints(const std::vector<BackbonePoint>& backbone) {
  std::vector<std::size_t> crossed;
  for (std::size_t k = 0; k < backbone.size(); ++k) {
    const auto& [disp, load] = backbone[k];
    if ((disp < 0.0 && load > 0.0) || (disp > 0.0 && load < 0.0)) crossed.push_back(k);
  }
  return crossed;
}

std::vector<std::size_t> CycleGroups(const LevelReport& report, std::size_t cycleCount) {
  std::vector<std::size_t> groups(cycleCount, 0);
  if (report.Excursions.size() < 2 * cycleCount) return groups;
  using Half = std::tuple<int, std::size_t, bool>;  // sign, level, trailing
  const auto half = [&](std::size_t index) {        // excursions from 1
    const Excursion& e = report.Excursions[index - 1];
    return Half{e.Sign, e.Level, e.Role == ExcursionRole::Trailing};
  };
  std::map<std::pair<Half, Half>, std::size_t> numbers;
  for (std::size_t c = 1; c <= cycleCount; ++c) {
    const std::pair<Half, Half> key{half(2 * c - 1), half(2 * c)};
    groups[c - 1] = numbers.try_emplace(key, numbers.size()).first->second;
  }
  return groups;
}

std::optional<EeepFit> FitEeep(const std::vector<BackbonePoint>& backbone) {
  if (backbone.size() < 2) return std::nullopt;
  std::vector<double> d, f;
  for (const auto& [disp, load] : backbone) {
    d.push_back(std::fabs(disp));
    f.push_back(std::fabs(load));
  }
  EeepFit fit;
  std::size_t peak = 0;
  for (std::size_t k = 1; k < f.size(); ++k) {
    if (f[k] > f[peak]) peak = k;
  }
  fit.Ppeak = f[peak];
  if (fit.Ppeak == 0.0) return std::nullopt;

  // the elastic stiffness: the secant to where the backbone first reaches
  // 40 % of the peak
  const double load40 = 0.4 * fit.Ppeak;
  std::size_t k40 = 1;
  while (f[k40] < load40) ++k40;
  const double d40 =
      d[k40 - 1] + (load40 - f[k40 - 1]) / (f[k40] - f[k40 - 1]) * (d[k40] - d[k40 - 1]);
  fit.Ke = load40 / d40;
  if (load40 < f[1]) {
    fit.Warnings.emplace_back(
        "40 % of the peak load lies below the first backbone point, so Ke rests on the line from "
        "the origin to that point.");
  }

  // the ultimate displacement: where the backbone falls to 80 % of the peak
  // after it, or its last point
  const double load80 = 0.8 * fit.Ppeak;
  std::size_t end = f.size() - 1;
  fit.du = d[end];
  double loadAtDu = f[end];
  for (std::size_t k = peak + 1; k < f.size(); ++k) {
    if (f[k] <= load80) {
      fit.du = d[k - 1] + (f[k - 1] - load80) / (f[k - 1] - f[k]) * (d[k] - d[k - 1]);
      loadAtDu = load80;
      end = k;
      break;
    }
  }
  // the area under the backbone up to du, the last trapezoid ending there
  for (std::size_t k = 1; k < end; ++k) fit.A += (d[k] - d[k - 1]) * (f[k] + f[k - 1]) / 2.0;
  fit.A += (fit.du - d[end - 1]) * (f[end - 1] + loadAtDu) / 2.0;

  double discriminant = fit.du * fit.du - 2.0 * fit.A / fit.Ke;
  // A straight backbone (one point beyond the origin) gives exactly 0 in
  // real numbers, which rounding may leave a hair below: that is 0, not an
  // elastic-plastic line that cannot hold the energy.
  if (discriminant < 0.0 && discriminant >= -1e-12 * fit.du * fit.du) discriminant = 0.0;
  if (discriminant < 0.0) {
    fit.Py = 0.85 * fit.Ppeak;
    fit.Warnings.emplace_back(
        "The backbone holds more energy up to du than an elastic-plastic line with this Ke can, "
        "so Py is taken as 0.85 x Ppeak.");
  } else {
    fit.Py = fit.Ke * (fit.du - std::sqrt(discriminant));
  }
  fit.dy = fit.Py / fit.Ke;
  // an elastic stiffness so steep that the yield displacement rounds to 0
  // leaves no ductility to report: no fit
  if (!std::isfinite(fit.Ke) || !(fit.dy > 0.0)) return std::nullopt;
  fit.D = fit.du / fit.dy;
  return fit;
}

}  // namespace hystrel
