/*
 * Tests the warnings a run attaches to its outcome in three ways: whole runs over generated CSV
 * records, each built to give one warning code; the order SortByConcern puts warnings in; and the
 * texts of the column-beyond-fields and chosen-band warnings. Each record is written to a
 * temporary directory with a header line that the settings skip. It is then run with the load in
 * column 2 and the displacement in column 3. Codes are compared as an ordered list.
 */
#include "analysis/RunWarnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "support/Recording.h"
#include "support/Sine.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

using Codes = std::vector<std::string>;

// A record of `cycles` cycles of 40 samples: time, load, displacement,
// each sample's load and displacement given by the functions of its number.
std::string Record(int samples, const std::function<double(int)>& load,
                   const std::function<double(int)>& disp) {
  // The run skips this header line through SkipLines = 1, and sample i is written at time i x
  // 0.01.
  std::string text = "time,load,disp\n";
  for (int i = 1; i <= samples; ++i) {
    text += std::to_string(i * 0.01) + "," + std::to_string(load(i)) + "," +
            std::to_string(disp(i)) + "\n";
  }
  return text;
}

// Keeps the codes in the order the outcome lists them, so the comparison checks order as well as
// membership.
Codes CodesOf(const RunOutcome& outcome) {
  Codes codes;
  for (const RunWarning& warning : outcome.Warnings) codes.push_back(warning.Code);
  return codes;
}

// Records made to show each thing a run can see in them, and a clean one
// that shows none.
TEST(RunWarnings, EachRecordGivesItsCode) {
  // The two displacement sines have lags of opposite sign; the one with Lag -0.3 is the one
  // expected to give loop_reversed.
  const testing::Sine load{.Amplitude = 50, .Period = 40, .Rise = 0.5};
  const testing::Sine disp{.Amplitude = 4, .Period = 40, .Rise = 0.5, .Lag = 0.3};
  const testing::Sine ahead{.Amplitude = 4, .Period = 40, .Rise = 0.5, .Lag = -0.3};
  // In the step-up case, (i - 1) / 80 sets the amplitude every 80 samples: 1 for samples 1 to 80,
  // 2 for 81 to 160 and 4 for 161 to 240, which is two 40-sample cycles at each level.
  struct Case {
    const char* what;
    std::string record;
    std::function<void(AnalysisSettings&)> set;
    Codes codes;
  } cases[] = {
      {"a clean record",
       Record(
           200, [&](int i) { return load.At(i); }, [&](int i) { return disp.At(i); }),
       {},
       {}},
      {"a step-up record: amplitudes 1, 2, 4",
       Record(
           240, [&](int i) { return load.At(i) * (1 << ((i - 1) / 80)); },
           [&](int i) { return disp.At(i) * (1 << ((i - 1) / 80)); }),
       {},
       {"levels_mixed"}},
      {"a loop that runs anticlockwise (the displacement leads)",
       Record(
           200, [&](int i) { return load.At(i); }, [&](int i) { return ahead.At(i); }),
       {},
       {"loop_reversed"}},
      {"a load offset while the displacement rests at the start",
       Record(
           230, [&](int i) { return i <= 30 ? 10.0 : load.At(i - 30); },
           [&](int i) { return i <= 30 ? 0.0 : disp.At(i - 30); }),
       {},
       {"rest_offset"}},
      // (the time of the next line is read as the load: the run fails, and
      // says why with its warning)
      {"a load column beyond the fields of a line",
       Record(
           200, [&](int i) { return load.At(i); }, [&](int i) { return disp.At(i); }),
       [](AnalysisSettings& s) { s.LoadColumn = 4; },
       {"column_beyond_fields"}},
      {"a band chosen from the record",
       Record(
           200, [&](int i) { return load.At(i); }, [&](int i) { return disp.At(i); }),
       [](AnalysisSettings& s) { s.AutoNoiseBand = true; },
       {"auto_band"}},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisSettings settings;
    settings.InputPath = dir.Write("run.csv", c.record);
    settings.SkipLines = 1;
    settings.LoadColumn = 2;
    settings.DispColumn = 3;
    // Cases without a settings change leave set empty and keep the defaults above.
    if (c.set) c.set(settings);
    testing::RecordingView view;
    const RunOutcome outcome = AnalysisRun(settings, view).Run();
    Codes codes = CodesOf(outcome);
    // a column read from the wrong place may show more; it comes first
    if (c.codes == Codes{"column_beyond_fields"})
      codes.resize(std::min<std::size_t>(codes.size(), 1));
    EXPECT_EQ(codes, c.codes) << outcome.Message;
    for (const RunWarning& warning : outcome.Warnings) EXPECT_FALSE(warning.Text.empty());
  }
}

TEST(RunWarnings, TheGravestFirst) {
  std::vector<RunWarning> warnings{{"auto_band", "a"},
                                   {"sign_change_bursts", "b"},
                                   {"loop_reversed", "c"},
                                   {"column_beyond_fields", "d"}};
  // Only the first, second and last places are checked: column_beyond_fields, then loop_reversed,
  // with auto_band last.
  SortByConcern(warnings);
  EXPECT_EQ(warnings[0].Code, "column_beyond_fields");
  EXPECT_EQ(warnings[1].Code, "loop_reversed");
  EXPECT_EQ(warnings[3].Code, "auto_band");
}

TEST(ColumnBeyondFields, SaysWhereTheValueWasReadFrom) {
  AnalysisSettings settings;
  settings.LoadColumn = 9;  // on lines of 5 fields: field 4 of the next line
  // Fields per line is passed as a double. With 5 fields a line, column 9 lies 4 fields into the
  // next line, which is the field 4 named in the text.
  const auto warning = ColumnBeyondFields(settings, 5.0);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->Text,
            "The load column 9 lies beyond the 5 fields of a line: each sample's load was read "
            "from field 4 of the line after it. Check the column numbers against the file's "
            "header.");
  settings.LoadColumn = 4;
  // Column 4 lies within the 5 fields, so no warning is returned.
  EXPECT_FALSE(ColumnBeyondFields(settings, 5.0));
}

TEST(AutoBand, SaysTheBandInLoadUnitsWhatItSetAsideAndWhenItIsUnsure) {
  ChosenNoiseBand chosen;
  chosen.Band = 0.0123456789;
  chosen.BandLoad = 6.17283945;
  chosen.SignChanges = 47;
  chosen.SetAside = 32;
  // The numbers appear to seven significant digits: 6.17283945 becomes 6.172839 and 0.0123456789
  // becomes 0.01234568.
  EXPECT_EQ(AutoBand(chosen).Text,
            "The noise band was chosen from the record: 6.172839 in load units (0.01234568 of "
            "the largest |load|). It set aside 32 of the load's 47 zero crossings as noise; "
            "check the cycles on the Cycles page.");
  // Marking the choice unsure adds a sentence to the same text.
  chosen.Unsure = true;
  EXPECT_NE(AutoBand(chosen).Text.find(" The choice is unsure: there is no clear gap between "
                                       "the noise and the smallest real half-cycle"),
            std::string::npos);
}

}  // namespace
}  // namespace hystrel
