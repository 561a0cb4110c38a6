#include "common/ValueSpan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace hystrel {
namespace {

// The header takes two values at a time where the compiler has SSE2 (every
// x86-64 compiler); these plain loops, one value at a time, are what each of
// its functions must give, bit for bit where its comment says so.

ValueSpan PlainSpan(const std::vector<double>& values) {
  ValueSpan span{values[0], values[0]};
  for (double v : values) {
    if (v < span.Least) span.Least = v;
    if (v > span.Greatest) span.Greatest = v;
  }
  return span;
}

std::optional<double> PlainGreatestMagnitude(const std::vector<double>& values, int sign) {
  std::optional<double> greatest;
  for (double v : values) {
    if (std::isnan(v) || (sign != 0 && !(v * sign > 0.0))) continue;
    if (!greatest || std::fabs(v) > *greatest) greatest = std::fabs(v);
  }
  return greatest;
}

std::optional<double> PlainGreatestRate(const std::vector<double>& time,
                                        const std::vector<double>& values) {
  double greatest = 0.0;
  for (std::size_t k = 1; k < values.size(); ++k) {
    if (time[k] == time[k - 1]) return std::nullopt;
  }
  for (std::size_t k = 1; k < values.size(); ++k) {
    const double rate = std::fabs((values[k] - values[k - 1]) / (time[k] - time[k - 1]));
    if (rate > greatest) greatest = rate;
  }
  return greatest;
}

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// The same number bit for bit, or nothing on both sides.
void ExpectSame(std::optional<double> expected, std::optional<double> actual) {
  ASSERT_EQ(expected.has_value(), actual.has_value());
  if (expected) EXPECT_EQ(Bits(*expected), Bits(*actual)) << *expected << " against " << *actual;
}

// Random records of 1 to 40 values drawn mostly from a small pool, so that
// ties, zeros of both signs, values that are not a number, infinities and
// quotients too large for a double come up often, at either lane and in the
// odd value left after the pairs.
class Records {
 public:
  std::vector<double> Next() {
    std::vector<double> values(std::uniform_int_distribution<std::size_t>(1, 40)(random_));
    for (double& v : values) v = Draw();
    return values;
  }

 private:
  double Draw() {
    static constexpr double kPool[] = {0.0,
                                       -0.0,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       -std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       1.0,
                                       -1.0,
                                       2.5,
                                       -2.5,
                                       1e300,
                                       -1e300,
                                       1e-300,
                                       std::numeric_limits<double>::denorm_min()};
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, 19)(random_);
    if (pick < std::size(kPool)) return kPool[pick];
    return std::uniform_real_distribution<double>(-10.0, 10.0)(random_);
  }

  std::mt19937_64 random_{20261215};
};

constexpr int kRecords = 20000;

TEST(ValueSpan, SpanOfIsThePlainLeastAndGreatest) {
  Records records;
  for (int r = 0; r < kRecords; ++r) {
    const std::vector<double> values = records.Next();
    const ValueSpan expected = PlainSpan(values);
    const ValueSpan actual = SpanOf(values.data(), values.size());
    SCOPED_TRACE(testing::Message() << "record " << r << " of " << values.size() << " values");
    // a first value that is not a number is kept; any later one is passed over
    ASSERT_EQ(std::isnan(expected.Least), std::isnan(actual.Least));
    ASSERT_EQ(std::isnan(expected.Greatest), std::isnan(actual.Greatest));
    if (std::isnan(expected.Least)) continue;
    // of a zero, either sign may come out; any other value bit for bit
    for (auto [plain, paired] :
         {std::pair{expected.Least, actual.Least}, std::pair{expected.Greatest, actual.Greatest}}) {
      if (plain == 0.0) {
        EXPECT_EQ(paired, 0.0);
      } else {
        EXPECT_EQ(Bits(plain), Bits(paired));
      }
    }
    if (HasFailure()) return;  // (one record is enough to show)
  }
}

TEST(ValueSpan, GreatestMagnitudeIsThePlainOneForEverySign) {
  Records records;
  for (int r = 0; r < kRecords; ++r) {
    const std::vector<double> values = records.Next();
    for (int sign : {0, 1, -1}) {
      SCOPED_TRACE(testing::Message() << "record " << r << ", sign " << sign);
      ExpectSame(PlainGreatestMagnitude(values, sign),
                 GreatestMagnitude(values.data(), values.size(), sign));
    }
    if (HasFailure()) return;
  }
}

TEST(ValueSpan, GreatestRateIsThePlainOne) {
  Records records;
  std::mt19937_64 random(7);
  for (int r = 0; r < kRecords; ++r) {
    const std::vector<double> values = records.Next();
    // times that rise by ordinary steps, by steps too small to change them
    // (a repeated time) or not at all, with now and then one that is not a
    // number
    std::vector<double> time(values.size());
    double clock = 0.0;
    for (double& t : time) {
      static constexpr double kSteps[] = {0.001, 0.001, 0.001, 1e-310, 0.0};
      const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, 49)(random);
      clock += pick < std::size(kSteps) ? kSteps[pick] : 0.01;
      t = pick == 49 ? std::numeric_limits<double>::quiet_NaN() : clock;
    }
    SCOPED_TRACE(testing::Message() << "record " << r << " of " << values.size() << " values");
    ExpectSame(PlainGreatestRate(time, values),
               GreatestRate(time.data(), values.data(), values.size()));
    if (HasFailure()) return;
  }
}

TEST(ValueSpan, AscendingPieceIsThePlainCheck) {
  Records records;
  std::mt19937_64 random(7);
  for (int r = 0; r < kRecords; ++r) {
    const std::vector<double> ys = records.Next();
    // xs that mostly ascend, now and then stepping back or not a number
    std::vector<double> xs(ys.size() + 1);
    for (std::size_t k = 0; k < xs.size(); ++k) {
      const auto pick = std::uniform_int_distribution<int>(0, 60)(random);
      xs[k] = pick == 0   ? std::numeric_limits<double>::quiet_NaN()
              : pick == 1 ? -1.0
                          : static_cast<double>(k);
    }
    bool plain = true;
    for (std::size_t k = 0; k < ys.size(); ++k)
      plain = plain && xs[k] <= xs[k + 1] && ys[k] == ys[k];
    ValueSpan span{0.5, 0.5};
    EXPECT_EQ(AscendingPiece(xs.data(), ys.data(), 0, ys.size(), span), plain) << "record " << r;
    // where every y is a number, the span is theirs and the start's
    if (plain) {
      std::vector<double> all = ys;
      all.push_back(0.5);
      const ValueSpan expected = PlainSpan(all);
      EXPECT_EQ(span.Least == 0.0 ? 0.0 : span.Least, expected.Least == 0.0 ? 0.0 : expected.Least);
      EXPECT_EQ(span.Greatest == 0.0 ? 0.0 : span.Greatest,
                expected.Greatest == 0.0 ? 0.0 : expected.Greatest);
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace hystrel
