#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

}  // namespace hystrel
