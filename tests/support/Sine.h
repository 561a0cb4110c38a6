#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace hystrel::testing {

// A sine as a test record's load or displacement, sampled once a step:
// sample i is Amplitude x sin(2 pi (i - Rise) / Period - Lag). Rise is the
// sample, whole or not, where a sine without lag rises through zero; Lag, in
// radians, is how far a displacement trails its load.
struct Sine {
  double Amplitude = 1.0;
  double Period = 100.0;  // samples a cycle
  double Rise = 0.0;
  double Lag = 0.0;

  double At(double i) const {
    return Amplitude * std::sin(2 * std::numbers::pi * (i - Rise) / Period - Lag);
  }
  // Samples first .. first + count - 1.
  std::vector<double> Samples(std::size_t count, std::size_t first = 1) const {
    std::vector<double> samples(count);
    for (std::size_t k = 0; k < count; ++k) samples[k] = At(static_cast<double>(first + k));
    return samples;
  }
};

}  // namespace hystrel::testing
