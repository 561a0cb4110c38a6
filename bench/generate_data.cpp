// generate_data: writes a large, deterministic cyclic-test data file for the benchmarks.
//
//   generate_data SAMPLES OUTFILE [SAMPLES_PER_CYCLE=1000]
//
// One header line, then SAMPLES lines of five comma-separated columns, CR LF line ends:
//
//   Time(s),Step,Ch3,Load(kN),Disp(mm)
//   0.000,1,20.000,0.373,-8.353
//
//   1 time      sampled at 1 kHz, three decimals, starts at 0 and strictly increases
//   2 step      the cycle number, counted from 1
//   3 ch3       a slowly drifting third channel (a temperature-like value)
//   4 load      a sinusoid around 0 whose amplitude wanders a few percent from cycle to cycle
//   5 disp      lags the load by 0.3 rad, with a little third harmonic, so load against
//               displacement draws a hysteresis loop
//
// The analysis must skip the header: run it with --skip-lines 1.
//
// The load starts half a sample after an upward zero crossing and is never printed as 0,
// so its sign changes exactly twice per cycle: no noise near zero adds spurious changes.
// With the defaults the 10-million-sample file is about 368 MB (37 bytes a line).
//
// The waveforms come from a table filled by a polynomial sine in plain double arithmetic
// (no libm sine, no fused multiply-add), so every machine writes the same bytes.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr double kLoadAmplitude = 120.0;  // kN
constexpr double kDispAmplitude = 25.0;   // mm
constexpr double kDispLag = 0.3;          // rad
constexpr double kThirdHarmonic = 0.06;   // of the displacement amplitude
constexpr double kCh3Start = 20.0;
constexpr double kCh3Drift = 1.5;  // over the whole file

// sin(x) for |x| <= pi, by symmetry and a Taylor series to x^21 on [-pi/2, pi/2]
// (truncation error below 1e-17). Only +, -, * and /, so the result is the same everywhere.
double Sine(double x) {
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 3; n <= 21; n += 2) {
    term = -term * x2 / (static_cast<double>(n - 1) * static_cast<double>(n));
    sum += term;
  }
  return sum;
}

// sin(2 pi k / period) for integer k, reduced exactly in integers first.
double SineOfFraction(std::int64_t k, std::int64_t period) {
  k %= period;
  if (k < 0) k += period;
  if (2 * k > period) k -= period;  // now in [-period/2, period/2]
  return Sine(2.0 * kPi * static_cast<double>(k) / static_cast<double>(period));
}

// Relative amplitude of cycle c (0-based): a slow swing of +-3 % plus an irregular +-1 %.
double CycleAmplitude(std::int64_t c) {
  const double swing = 0.03 * SineOfFraction(c * 10, 97);
  const std::uint64_t h = static_cast<std::uint64_t>(c) * 0x9E3779B97F4A7C15ULL;
  const double jitter = 0.01 * (static_cast<double>(h >> 53) / 4096.0 - 1.0);  // [-1 %, 1 %)
  return 1.0 + swing + jitter;
}

// Writes scaled / 10^decimals with exactly `decimals` digits after the point.
char* PutFixed(char* p, std::int64_t scaled, int decimals) {
  static constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (scaled < 0) {
    *p++ = '-';
    scaled = -scaled;
  }
  const std::int64_t unit = kPow10[decimals];
  p = std::to_chars(p, p + 24, scaled / unit).ptr;
  *p++ = '.';
  std::int64_t frac = scaled % unit;
  for (int d = decimals - 1; d >= 0; --d) {
    p[d] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  return p + decimals;
}

std::int64_t Scaled(double value, double unit) {
  return std::llround(value * unit);
}

bool ParseCount(const char* text, std::int64_t& out) {
  const std::string_view s(text);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

int Usage() {
  std::fputs("usage: generate_data SAMPLES OUTFILE [SAMPLES_PER_CYCLE=1000]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Usage();
  std::int64_t samples = 0;
  std::int64_t perCycle = 1000;
  if (!ParseCount(argv[1], samples) || samples < 1) return Usage();
  // at least 12 samples per cycle: the cycle scan cannot see shorter cycles
  if (argc == 4 && (!ParseCount(argv[3], perCycle) || perCycle < 12 || perCycle > 10000000)) {
    return Usage();
  }

  // Half-sample resolution: load sample j of a cycle sits at phase 2 pi (j + 0.5) / perCycle,
  // i.e. at table index 2j + 1, so no load sample falls on a zero crossing.
  const std::int64_t tableSize = 2 * perCycle;
  std::vector<double> sine(static_cast<std::size_t>(tableSize));
  for (std::int64_t k = 0; k < tableSize; ++k) {
    sine[static_cast<std::size_t>(k)] = SineOfFraction(k, tableSize);
  }
  const auto lag = static_cast<std::int64_t>(
      std::llround(kDispLag / (2.0 * kPi) * static_cast<double>(tableSize)));
  const auto At = [&](std::int64_t k) {
    k %= tableSize;
    if (k < 0) k += tableSize;
    return sine[static_cast<std::size_t>(k)];
  };

  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }

  constexpr std::size_t kBufferSize = std::size_t{1} << 22;
  constexpr std::size_t kMaxLine = 128;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  char* const begin = buffer.get();
  char* p = begin;
  bool ok = true;
  const auto Flush = [&] {
    const auto n = static_cast<std::size_t>(p - begin);
    ok = ok && std::fwrite(begin, 1, n, out) == n;
    p = begin;
  };

  static constexpr std::string_view kHeader = "Time(s),Step,Ch3,Load(kN),Disp(mm)\r\n";
  std::memcpy(p, kHeader.data(), kHeader.size());
  p += kHeader.size();

  const double invPerCycle = 1.0 / static_cast<double>(perCycle);
  const double invSamples = 1.0 / static_cast<double>(samples);
  std::int64_t cycle = 0;
  std::int64_t j = 0;  // sample within the cycle
  double ampHere = CycleAmplitude(0);
  double ampNext = CycleAmplitude(1);

  for (std::int64_t i = 0; i < samples; ++i) {
    if (static_cast<std::size_t>(p - begin) > kBufferSize - kMaxLine) Flush();

    // the envelope glides from this cycle's amplitude to the next one's, so neither
    // trace jumps at a cycle boundary
    const double amp = ampHere + (ampNext - ampHere) * (static_cast<double>(j) * invPerCycle);
    const std::int64_t k = 2 * j + 1;
    const double load = kLoadAmplitude * amp * sine[static_cast<std::size_t>(k)];
    const double disp = kDispAmplitude * amp * (At(k - lag) + kThirdHarmonic * At(3 * (k - lag)));
    const double ch3 =
        kCh3Start + kCh3Drift * (static_cast<double>(i) * invSamples) + 0.02 * At(2 * k);

    std::int64_t loadScaled = Scaled(load, 1000.0);
    if (loadScaled == 0) loadScaled = load < 0 ? -1 : 1;  // a printed 0 would be a sign change

    p = PutFixed(p, i, 3);
    *p++ = ',';
    p = std::to_chars(p, p + 24, cycle + 1).ptr;
    *p++ = ',';
    p = PutFixed(p, Scaled(ch3, 1000.0), 3);
    *p++ = ',';
    p = PutFixed(p, loadScaled, 3);
    *p++ = ',';
    p = PutFixed(p, Scaled(disp, 1000.0), 3);
    *p++ = '\r';
    *p++ = '\n';

    if (++j == perCycle) {
      j = 0;
      ++cycle;
      ampHere = ampNext;
      ampNext = CycleAmplitude(cycle + 1);
    }
  }
  Flush();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "generate_data: writing %s failed\n", argv[2]);
    return 1;
  }
  return 0;
}
