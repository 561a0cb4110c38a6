#include "common/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/SampleSeries.h"

namespace hystrel {
namespace {

// A series whose spare room still holds what was written there before.
Series WithOldNumbersInItsRoom(std::size_t count) {
  Series series(count, 7.0);
  series.resize(1);
  return series;
}

TEST(LargeBlock, APlainResizeSetsTheNewNumbers) {
  // above a mebibyte, a block of its own; below, one from malloc
  for (std::size_t count : {std::size_t{1000}, std::size_t{1} << 18}) {
    Series series = WithOldNumbersInItsRoom(count);
    series.resize(count);
    for (std::size_t k = 1; k < count; ++k) ASSERT_EQ(series[k], 0.0) << k << " of " << count;
  }
}

TEST(LargeBlock, ResizeForFillingKeepsWhatIsThereAndShortensAsResizeDoes) {
  Series series = {1.0, 2.0, 3.0};
  ResizeForFilling(series, std::size_t{1} << 18);
  ASSERT_EQ(series.size(), std::size_t{1} << 18);
  EXPECT_EQ((std::vector<double>{series[0], series[1], series[2]}),
            (std::vector<double>{1.0, 2.0, 3.0}));
  ResizeForFilling(series, 2);
  EXPECT_EQ((std::vector<double>(series.begin(), series.end())), (std::vector<double>{1.0, 2.0}));
}

}  // namespace
}  // namespace hystrel
