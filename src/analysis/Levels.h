#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/SampleSeries.h"

namespace hystrel {

// What an excursion is within its level: the first of a level, one of about
// the same amplitude after it, or a smaller one after a primary.
enum class ExcursionRole { Primary, Repeat, Trailing };
const char* RoleName(ExcursionRole role);

// The stretch of samples from one counted sign change of the load up to the
// sample before the next.
struct Excursion {
  std::size_t Index = 0;  // from 1, in time order
  int Sign = 0;           // +1 when its load of largest magnitude is positive, else -1
  std::size_t StartSample = 0;
  std::size_t EndSample = 0;
  double PeakLoad = 0.0;  // the load of largest magnitude (the first on a tie)
  std::size_t PeakLoadSample = 0;
  double PeakDisp = 0.0;  // the displacement of largest magnitude with the excursion's sign, or 0
  std::size_t Level = 0;  // from 1, counted on its sign's side
  ExcursionRole Role = ExcursionRole::Primary;
};

// One amplitude level of one sign.
struct Level {
  std::size_t Number = 0;
  double Amplitude = 0.0;    // |peak_disp| of its primary excursion
  double PrimaryLoad = 0.0;  // peak_load of its primary excursion
  std::size_t Repeats = 0;
  std::size_t Trailing = 0;
  // |peak_load| of each repeat over |primary_load|; nothing for a primary load of 0
  std::vector<std::optional<double>> StrengthRatios;
  std::optional<double> keq;             // the secant of the level cycle
  std::optional<double> StiffnessRatio;  // keq over level 1's keq
};

// The equivalent energy elastic-plastic fit of a backbone, on the magnitudes
// of its displacements and loads.
struct EeepFit {
  double Ppeak = 0.0;
  double Ke = 0.0;
  double du = 0.0;
  double A = 0.0;
  double Py = 0.0;
  double dy = 0.0;
  double D = 0.0;
  std::vector<std::string> Warnings;
};

using BackbonePoint = std::pair<double, double>;  // displacement, load (signs kept)

struct SideLevels {
  std::vector<Level> Levels;
  std::vector<BackbonePoint> Backbone;  // from (0, 0)
  std::optional<EeepFit> Eeep;          // nothing without a backbone point beyond the origin
};

// A step-up test read as levels of amplitude, each sign on its own.
struct LevelReport {
  double Tolerance = 0.10;
  std::vector<Excursion> Excursions;
  SideLevels Positive;
  SideLevels Negative;
};

// The excursions between the counted sign changes (in order, as the cycle
// scan found them) and their levels, with the tolerance t: a later excursion
// above (1 + t) x the level's amplitude opens the next level, one from
// (1 - t) x to (1 + t) x repeats it, a smaller one trails it. The excursions
// are measured on up to the given number of threads (0: one per core); the
// report is the same for every number.
LevelReport FindLevels(const SampleSeries& series, const std::vector<std::size_t>& signChanges,
                       double tolerance, unsigned threads = 1);

// The points of a backbone (numbered from 0, the origin) whose displacement
// and load have opposite signs: a positive load at a negative displacement,
// or the reverse. A yielding specimen's backbone has none; a friction damper
// whose force and displacement are out of phase can have them all.
std::vector<std::size_t> CrossedPoints(const std::vector<BackbonePoint>& backbone);

// The group of each of the first cycleCount cycles of the same sign changes,
// for comparing a cycle with its like: numbered from 0 in the order of their
// first cycles. Cycle c holds excursions 2c - 1 and 2c; two cycles are in one
// group when those excursions have the same signs and levels and are both
// trailing or both not (a primary and its repeats are of the level's
// amplitude, trailing cycles are smaller by design). Where the excursions do
// not cover the cycles, every cycle is in group 0.
std::vector<std::size_t> CycleGroups(const LevelReport& report, std::size_t cycleCount);

// The fit of a backbone that starts at (0, 0); nothing when it has no other
// point, no load, or a yield displacement that rounds to 0.
std::optional<EeepFit> FitEeep(const std::vector<BackbonePoint>& backbone);

}  // namespace hystrel
