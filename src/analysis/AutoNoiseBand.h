#pragma once

#include <cstddef>

#include "common/SampleSeries.h"

namespace hystrel {

// The band that "auto" chose, and what a warning needs to say of it.
struct ChosenNoiseBand {
  double Band = 0.0;            // a fraction of the largest |load|, for FindSignChangesInBand;
                                // 0 when the record needs none (the default scan)
  double BandLoad = 0.0;        // the same band in load units: Band x the largest |load|
  std::size_t SignChanges = 0;  // the load's zero crossings, every one, nothing skipped
  std::size_t SetAside = 0;     // those of them that the band does not count
  bool Unsure = false;          // no clear gap between the noise and the smallest real
                                // half-cycle: less than four times apart, or a half-cycle
                                // that the displacement shows real had to be set aside
};

// Chooses the noise band for FindSignChangesInBand from the record itself
// (the "auto" band): in load units, from the noise itself, then given as a
// fraction of the largest |load|.
//
// What is measured: the load is cut at every zero crossing (every sample
// whose product with the one before is 0 or less, nothing skipped) into
// stretches, and for each stretch its height (the largest |load| in it), its
// length in samples and how far the displacement moves from the crossing
// before it to the crossing after are noted. The band decides which
// stretches count: the load changes sides only where a stretch reaches it.
//
// Which stretches are real half-cycles: those that go with a reversal of the
// displacement. The displacement's reversals are found with a threshold ten
// times its typical roughness from sample to sample (at most 1 % of its
// range), and near each one the highest stretch on its side is a real
// half-cycle, however low or short it is.
//
// What is noise: a stretch that would make the band count a change that the
// real half-cycles do not call for, and that looks like noise beside the
// nearest stretch on either side that is at least twice as high: that one
// is eight times as long, or moves the displacement eight times as far (or,
// before the first real half-cycle and after the last, the specimen rests:
// its displacement moves less than a reversal). The highest such stretch
// is the noise level; a real half-cycle at or below it is set aside, as is
// one as short as a wiggle and less than twice as high.
//
// Where the band goes: between the noise level and the lowest real
// half-cycle left, at their geometric mean, the same ratio away from each: a
// band that noise reaches adds two false changes, one that a half-cycle does
// not reach loses a change. With no noise above zero the band is half the
// lowest real half-cycle.
//
// Without a usable displacement (constant, or reversing less than two
// thirds as often as the load alone would change sides: a column that is
// not the specimen's displacement) the load decides alone: a stretch is
// noise when it is short beside a higher neighbour, and any other less than
// twice as high as the highest noise is noise too; the band lies between
// the highest noise and the lowest stretch left, as above.
//
// The band is 0 when the load is all zero, when it crosses zero fewer than
// twice, and when the record needs no band: nothing is noise and the
// crossings are at least six samples apart, so the default scan (which skips
// five samples after each change) already counts each of them once.
//
// Limits: where the noise is as high as some real half-cycles (a ringing of
// 10 % of the peak and a first half-cycle of 4 %), no band can keep one and
// drop the other; the band clears the noise and those half-cycles are lost,
// Unsure where the displacement showed them real. A displacement that trails
// the load by more than a quarter cycle, or turns too little to pass its own
// roughness ten times over, cannot show a half-cycle real.
//
// The same record always gives the same band, whatever the signs of its load
// and displacement, and at any scale of them but for rounding. The series
// are read a few times, the stretches a few times more (finding each one's
// higher neighbours by a binary search): the time grows with the samples (by
// a logarithm more at worst), the memory with the stretches.
ChosenNoiseBand ChooseNoiseBand(const Series& load, const Series& disp, std::size_t sampleCount);

}  // namespace hystrel
