#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every loop here that takes two values at a time (SSE2) lives in this
// header, each beside the plain loop that gives the same result and ends it;
// tests/common/ValueSpanTest.cpp compares them with plain loops.

namespace hystrel {

// The least and the greatest of some numbers.
struct ValueSpan {
  double Least;
  double Greatest;
};

#if defined(__SSE2__)
// The greater of the two lanes of a register.
inline double GreatestOfLanes(__m128d values) {
  double lanes[2];
  _mm_storeu_pd(lanes, values);
  return lanes[0] > lanes[1] ? lanes[0] : lanes[1];
}

// The span of the two lanes of a least and a greatest register.
inline ValueSpan SpanOfLanes(__m128d least, __m128d greatest) {
  double lanes[2];
  _mm_storeu_pd(lanes, least);
  return {lanes[0] < lanes[1] ? lanes[0] : lanes[1], GreatestOfLanes(greatest)};
}
#endif

// The least and the greatest of some numbers (count at least 1), two at a
// time where the compiler has SSE2. A value that is not a number is passed
// over, unless it is the first, which the span then keeps. (Of a zero,
// either sign may come out: the lanes meet the values in another order.)
inline ValueSpan SpanOf(const double* values, std::size_t count) {
  ValueSpan span{values[0], values[0]};
  std::size_t k = 1;
#if defined(__SSE2__)
  __m128d least = _mm_set1_pd(values[0]);
  __m128d greatest = least;
  for (; k + 2 <= count; k += 2) {
    const __m128d v = _mm_loadu_pd(values + k);
    // (each takes its second operand where either is not a number)
    least = _mm_min_pd(v, least);
    greatest = _mm_max_pd(v, greatest);
  }
  span = SpanOfLanes(least, greatest);
#endif
  for (; k < count; ++k) {
    span.Least = values[k] < span.Least ? values[k] : span.Least;
    span.Greatest = values[k] > span.Greatest ? values[k] : span.Greatest;
  }
  return span;
}

// The greatest magnitude among some numbers whose sign is `sign` (+1 or -1;
// 0 lets every number in), numbers that are not a number passed over; nothing
// when there is no such number. The greatest of some magnitudes is the same
// whatever order they are met in, so it is found two at a time where the
// compiler has SSE2.
inline std::optional<double> GreatestMagnitude(const double* values, std::size_t count, int sign) {
  double greatest = -1.0;  // below every magnitude
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128d absolute = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d signs = _mm_set1_pd(sign);
  const __m128d zero = _mm_setzero_pd();
  __m128d lanes = _mm_set1_pd(greatest);
  for (; k + 2 <= count; k += 2) {
    const __m128d v = _mm_loadu_pd(values + k);
    __m128d m = _mm_and_pd(v, absolute);
    // (a number of the other sign counts as 0 here: no more than nothing)
    if (sign != 0) m = _mm_and_pd(m, _mm_cmpgt_pd(_mm_mul_pd(v, signs), zero));
    lanes = _mm_max_pd(m, lanes);  // (a magnitude that is not a number leaves the lane)
  }
  greatest = GreatestOfLanes(lanes);  // (no lane holds -0 or a value that is not a number)
#endif
  for (; k < count; ++k) {
    const double m = sign == 0 || values[k] * sign > 0.0 ? std::fabs(values[k]) : -1.0;
    if (m > greatest) greatest = m;
  }
  // (a number of the given sign has a magnitude above 0)
  if (sign == 0 ? greatest < 0.0 : greatest <= 0.0) return std::nullopt;
  return greatest;
}

// The greatest rate |(values[k] - values[k - 1]) / (time[k] - time[k - 1])|
// for k in [1, count), 0 when there is none, rates that are not a number
// passed over; nothing when two neighbouring times are the same (a quotient
// that is no rate). Found two at a time where the compiler has SSE2, each
// quotient rounded as alone.
inline std::optional<double> GreatestRate(const double* time, const double* values,
                                          std::size_t count) {
  double greatest = 0.0;
  std::size_t k = 1;
#if defined(__SSE2__)
  const __m128d absolute = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d zero = _mm_setzero_pd();
  __m128d lanes = zero;
  __m128d sameTime = zero;
  for (; k + 2 <= count; k += 2) {
    const __m128d dt = _mm_sub_pd(_mm_loadu_pd(time + k), _mm_loadu_pd(time + k - 1));
    const __m128d dv = _mm_sub_pd(_mm_loadu_pd(values + k), _mm_loadu_pd(values + k - 1));
    sameTime = _mm_or_pd(sameTime, _mm_cmpeq_pd(dt, zero));
    lanes = _mm_max_pd(_mm_and_pd(_mm_div_pd(dv, dt), absolute), lanes);
  }
  if (_mm_movemask_pd(sameTime) != 0) return std::nullopt;
  greatest = GreatestOfLanes(lanes);  // (no lane holds -0 or a value that is not a number)
#endif
  for (; k < count; ++k) {
    const double dt = time[k] - time[k - 1];
    if (dt == 0.0) return std::nullopt;  // (not divided by: a quotient that is no number)
    const double rate = std::fabs((values[k] - values[k - 1]) / dt);
    if (rate > greatest) greatest = rate;
  }
  return greatest;
}

// Over [from, end) of a trace: whether each x is at most the next one (which
// needs end < the count of xs) and each y is a number; the span of the ys
// widened by them. (A zero's sign in the span may be either: no caller
// tells them apart.)
inline bool AscendingPiece(const double* xs, const double* ys, std::size_t from, std::size_t end,
                           ValueSpan& span) {
  std::size_t k = from;
  bool ascending = true;
#if defined(__SSE2__)
  __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
  __m128d least = _mm_set1_pd(span.Least);
  __m128d greatest = _mm_set1_pd(span.Greatest);
  for (; k + 2 <= end; k += 2) {
    const __m128d x = _mm_loadu_pd(xs + k);
    const __m128d next = _mm_loadu_pd(xs + k + 1);
    const __m128d y = _mm_loadu_pd(ys + k);
    ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmple_pd(x, next), _mm_cmpeq_pd(y, y)));
    least = _mm_min_pd(least, y);
    greatest = _mm_max_pd(greatest, y);
  }
  ascending = _mm_movemask_pd(ok) == 3;
  span = SpanOfLanes(least, greatest);
#endif
  for (; k < end; ++k) {
    ascending = ascending && xs[k] <= xs[k + 1] && ys[k] == ys[k];
    span.Least = ys[k] < span.Least ? ys[k] : span.Least;
    span.Greatest = ys[k] > span.Greatest ? ys[k] : span.Greatest;
  }
  return ascending;
}

}  // namespace hystrel
