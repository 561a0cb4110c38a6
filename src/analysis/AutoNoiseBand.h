#pragma once

#include <cstddef>

#include "common/SampleSeries.h"

namespace hystrel {

// Chooses the noise band for FindSignChangesInBand from the record itself
// (the "auto" band), as a fraction of the largest |load|.
//
// What is measured: the load is cut at every zero crossing (every sample
// whose product with the one before is 0 or less, nothing skipped) into
// stretches, and for each stretch its height (the largest |load| in it) and
// its length in samples are noted.
//
// Which stretches are noise: a stretch is noise when the nearest stretch on
// either side that is at least twice as high is also at least eight times as
// long. The wiggles where the load crosses zero, the ringing after a
// reversal, a load dithering by a count or two and the jitter of a load at
// rest are all short beside the half-cycles around them; a real half-cycle
// lasts about as long as its neighbours, so it is kept however low it is:
// the small first half-cycle of a test, or the smallest steps of a step test
// (compared with the next step up, not with the largest load). The height of
// the highest noise stretch is the noise level. Any other stretch less than
// twice as high as the noise level is counted as noise too: the lower
// wiggles amid a ringing, or a load resting just off zero, which no band
// could safely tell from the noise.
//
// Where the band goes: between the noise level and the lowest half-cycle
// left, at their geometric mean, so that it is the same ratio away from
// each: a band that a wiggle reaches adds two false changes, one that a
// half-cycle does not reach loses a change. With no noise above zero (a clean
// record that touches zero) the band is half the lowest half-cycle.
//
// It returns 0 (use the default scan) when the load is all zero, when it
// crosses zero fewer than twice, and when the record needs no band: no
// stretch is noise and the crossings are at least six samples apart, so the
// default scan (which skips five samples after each change) already counts
// each of them once.
//
// Limits: where the noise is as high as some real half-cycles (a ringing of
// 10 % of the peak and a first half-cycle of 4 %), no band can keep one and
// drop the other; the band clears the noise and those half-cycles are lost.
// A half-cycle both much lower and much shorter than its neighbours is
// taken for noise.
//
// The same load always gives the same band. The load is read once, then
// the stretches a few times, finding each one's higher neighbours by a
// binary search: the time grows with the samples (by a logarithm more at
// worst), the memory with the stretches.
double ChooseNoiseBand(const Series& load, std::size_t sampleCount);

}  // namespace hystrel
