#include "analysis/AnalysisRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/Recording.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

using testing::ReadFile;
using testing::RecordingView;
using testing::TempDir;
using Lines = std::vector<std::string>;

// 27 samples of a square-wave load with half periods of 6 samples: cycle
// starts at samples 2, 14 and 26, so two cycles of 12 samples.
std::string SquareWaveFile() {
  std::string text = "Time,Step,Ch,Load,Disp\r\n";
  for (int i = 1; i <= 27; ++i) {
    const int sign = i == 1 || ((i - 2) / 6) % 2 == 1 ? -1 : 1;
    text += std::to_string(i * 0.5) + "," + std::to_string(i) + ",0," +
            std::to_string(sign * (1 + i % 3)) + "," + std::to_string((i % 12) - 6) + "\r\n";
  }
  return text;
}

// What the run did while each status was shown: the results it showed and
// what it drew on each chart, as counts of each kind of call and colour
// ("Picture2: LineTo fg x27"), sorted. The order of the calls within a stage
// and the yields are left out: they are not part of what the run promises.
std::map<std::string, Lines> ByStage(const Lines& log) {
  std::map<std::string, std::map<std::string, int>> counts;
  std::map<std::string, Lines> stages;
  std::string stage = "(before the first status)";
  for (const auto& line : log) {
    if (line.rfind("status: ", 0) == 0) {
      stage = line.substr(8);
      stages[stage];
    } else if (line.rfind("result: ", 0) == 0 || line.rfind("paths: ", 0) == 0) {
      stages[stage].push_back(line);
    } else if (line.rfind("Picture", 0) == 0) {
      const std::size_t call = line.find(": ") + 2;
      const std::size_t space = line.find(' ', call);
      std::string key = line.substr(0, space);
      if (space != std::string::npos && key.find("SetWindow") == std::string::npos) {
        key += " " + line.substr(line.rfind(' ') + 1);  // the colour
      }
      ++counts[stage][key];
    }
  }
  for (const auto& [name, calls] : counts) {
    for (const auto& [key, count] : calls) {
      stages[name].push_back(count == 1 ? key : key + " x" + std::to_string(count));
    }
  }
  for (auto& [name, lines] : stages) std::sort(lines.begin(), lines.end());
  return stages;
}

Lines Statuses(const Lines& log) {
  Lines statuses;
  for (const auto& line : log) {
    if (line.rfind("status: ", 0) == 0) statuses.push_back(line.substr(8));
  }
  return statuses;
}

struct RunFixture : ::testing::Test {
  TempDir dir;
  AnalysisSettings settings;
  RecordingView view;

  RunOutcome RunOn(const std::string& path) {
    settings.InputPath = path;
    return AnalysisRun(settings, view).Run();
  }
};

TEST_F(RunFixture, EachStageShowsItsStatusItsResultsAndItsLayers) {
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  settings.SkipLines = 1;
  const RunOutcome outcome = RunOn(input);
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  EXPECT_EQ(Statuses(view.log), (Lines{"Data reading...", "Cycle checking...", "Data averaging...",
                                       "Now calculating...", "Data writing...", "Finish"}));
  const std::map<std::string, Lines> expected = {
      {"(before the first status)", {"Picture1: Clear", "Picture2: Clear", "Picture3: Clear"}},
      // the paths, then layer 1: frames, axes and a raw trace of 27 samples per chart
      {"Data reading...",
       {"Picture1: LineTo fg x27", "Picture1: Point fg", "Picture1: Segment green x2",
        "Picture1: SetWindow", "Picture2: LineTo fg x27", "Picture2: Point fg",
        "Picture2: Segment green x2", "Picture2: SetWindow", "Picture3: LineTo fg x27",
        "Picture3: Point fg", "Picture3: Segment green x2", "Picture3: SetWindow",
        "paths: " + input + " | " + dir.File("run1.pda")}},
      // layer 2: a bar per sample of the two cycles, blue for cycle 1, red for cycle 2
      {"Cycle checking...",
       {"Picture2: Segment blue x12", "Picture2: Segment red x12", "Picture3: Segment blue x12",
        "Picture3: Segment red x12"}},
      // layer 3: the open average cycle of 12 samples in red
      {"Data averaging...",
       {"Picture1: LineTo red x11", "Picture1: Point red", "Picture2: LineTo red x11",
        "Picture2: Point red", "Picture3: LineTo red x11", "Picture3: Point red",
        "result: Vmax " + outcome.VmaxText}},
      // layer 4: the secant and the closed centred cycle in blue
      {"Now calculating...",
       {"Picture1: LineTo blue x12", "Picture1: Point blue", "Picture1: Segment blue",
        "result: Period " + outcome.PeriodText, "result: heq " + outcome.heqText,
        "result: keq " + outcome.keqText}},
      {"Data writing...", {}},
      {"Finish", {}},
  };
  EXPECT_EQ(ByStage(view.log), expected);
  EXPECT_EQ(outcome.CycleStep, 12.0);
  EXPECT_EQ(outcome.CycleCount, 2u);
  EXPECT_EQ(outcome.SampleCount, 27u);
  EXPECT_EQ(outcome.PeriodText, "12");
  const std::string result = ReadFile(dir.File("run1.pda"));
  EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 12 + 5);
}

TEST_F(RunFixture, EveryStageLetsTheWindowBreathe) {
  settings.SkipLines = 1;
  ASSERT_TRUE(RunOn(dir.Write("run1.csv", SquareWaveFile())).Completed);
  // a yield follows every status, so the window shows it before the stage works
  for (std::size_t k = 0; k + 1 < view.log.size(); ++k) {
    if (view.log[k].rfind("status: ", 0) == 0) EXPECT_EQ(view.log[k + 1], "yield") << view.log[k];
  }
}

TEST_F(RunFixture, HistoryWindowsAndSecantFollowTheExtremes) {
  settings.SkipLines = 1;
  ASSERT_TRUE(RunOn(dir.Write("run1.csv", SquareWaveFile())).Completed);
  // time 0.5 .. 13.5, load -3 .. 3 (1 + i % 3), displacement -6 .. 5
  const auto has = [&](const std::string& line) {
    return std::find(view.log.begin(), view.log.end(), line) != view.log.end();
  };
  EXPECT_TRUE(has("Picture1: SetWindow -6.3 3.15 6.3 -3.15"));
  EXPECT_TRUE(has("Picture2: SetWindow -0.525 3.15 14.175 -3.15"));
  EXPECT_TRUE(has("Picture3: SetWindow -0.525 5.25 14.175 -6.3"));
  EXPECT_TRUE(has("Picture2: Segment -0.525 0 14.175 0 green"));
  EXPECT_TRUE(has("Picture2: Segment 0 -3.15 0 3.15 green"));
}

TEST_F(RunFixture, TwoRunsGiveTheSameResults) {
  settings.SkipLines = 1;
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  const RunOutcome first = RunOn(input);
  const Lines firstLog = view.log;
  view.log.clear();
  const RunOutcome second = RunOn(input);
  EXPECT_EQ(view.log, firstLog);
  EXPECT_EQ(second.heqText, first.heqText);
}

TEST_F(RunFixture, NoFileChosenStopsSilentlyAtDataReading) {
  const RunOutcome outcome = RunOn("");
  EXPECT_TRUE(outcome.NoInput);
  EXPECT_EQ(view.ViewEvents(), (Lines{"status: Data reading...", "yield"}));
}

TEST_F(RunFixture, GuardedFailuresEndWithTheStageMessageAndChangeNoFile) {
  const std::string header = dir.Write("header.csv", SquareWaveFile());
  const std::string headerOnly = dir.Write("empty.csv", "Time,Step,Ch,Load,Disp\r\n");
  const std::string previous = "an earlier result\r\n";
  dir.Write("empty.pda", previous);
  const struct {
    const char* what;
    std::string input;
    int skip;
    RunStage stage;
    std::string message;
    std::string detail;
    const char* outputContent;  // nullptr: no output file, before and after
  } cases[] = {
      {"data file missing", dir.File("missing.csv"), 0, RunStage::Reading,
       std::string(kDataErrorMessage) + "53)",
       "cannot open " + dir.File("missing.csv") + ": No such file or directory", nullptr},
      {"header not skipped", header, 0, RunStage::Reading, std::string(kDataErrorMessage) + "13)",
       "text \"Time\" in column 1 of sample 1", nullptr},
      {"header only, beside an earlier result", headerOnly, 1, RunStage::Reading,
       std::string(kDataErrorMessage) + "62)", "no sample line follows the skipped lines",
       previous.c_str()},
      {"output folder missing", dir.File("no-such-folder/run.csv"), 0, RunStage::Preparation,
       std::string(kOutputBusyMessage) + "76)", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view.log.clear();
    settings.SkipLines = static_cast<std::int16_t>(c.skip);
    const RunOutcome outcome = RunOn(c.input);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.Stage, c.stage);
    EXPECT_EQ(outcome.Message, c.message);
    if (!c.detail.empty()) EXPECT_EQ(outcome.Detail, c.detail);
    EXPECT_FALSE(outcome.Detail.empty());
    EXPECT_EQ(Statuses(view.log).back(), "");
    const std::string output = c.input.substr(0, c.input.size() - 3) + "pda";
    if (c.outputContent) EXPECT_EQ(ReadFile(output), c.outputContent);
    if (!c.outputContent) EXPECT_FALSE(std::filesystem::exists(output));
  }
}

TEST_F(RunFixture, ARunThatFailsKeepsTheEarlierResultByteForByte) {
  settings.SkipLines = 1;
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  ASSERT_TRUE(RunOn(input).Completed);
  const std::string good = ReadFile(dir.File("run1.pda"));
  for (const std::int16_t loadColumn : {std::int16_t{3}, std::int16_t{2}}) {
    settings.LoadColumn = loadColumn;  // a column of zeros, then a counter that never changes sign
    EXPECT_TRUE(RunOn(input).Failed());
    EXPECT_EQ(ReadFile(dir.File("run1.pda")), good);
  }
  settings.SkipLines = 0;  // the header is read as a sample
  settings.LoadColumn = 4;
  EXPECT_EQ(RunOn(input).Stage, RunStage::Reading);
  EXPECT_EQ(ReadFile(dir.File("run1.pda")), good);
  EXPECT_EQ(ReadFile(input), SquareWaveFile());
}

TEST_F(RunFixture, ACoefficientTooLargeIsRefusedBeforeAnythingIsWritten) {
  settings.Coefficients.Load = "1e39";
  const RunOutcome outcome = RunOn(dir.Write("run1.csv", SquareWaveFile()));
  EXPECT_TRUE(outcome.Failed());
  EXPECT_EQ(outcome.Message,
            "The load coefficient \"1e39\" is too large for this program (the largest factor is "
            "3.402823E+38). Enter a smaller factor.");
  EXPECT_FALSE(std::filesystem::exists(dir.File("run1.pda")));
}

TEST_F(RunFixture, ANegativeCoefficientIsUsedAsTyped) {
  settings.SkipLines = 1;
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  const RunOutcome plain = RunOn(input);
  settings.Coefficients.Disp = "-1";
  const RunOutcome negated = RunOn(input);
  ASSERT_TRUE(negated.Completed);
  EXPECT_EQ(negated.keqText, plain.keqText);
  EXPECT_EQ(negated.heqText, "-" + plain.heqText);  // the loop runs the other way round
}

TEST_F(RunFixture, UnguardedFailuresEndWithAnEmptyStatusAndNoResultFile) {
  settings.SkipLines = 1;
  settings.LoadColumn = 2;  // the step counter never changes sign
  const RunOutcome outcome = RunOn(dir.Write("run1.csv", SquareWaveFile()));
  EXPECT_EQ(outcome.Stage, RunStage::Cycles);
  EXPECT_TRUE(outcome.Failed());
  EXPECT_EQ(Statuses(view.log).back(), "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("run1.pda")));
}

// The calls a view's charts were given, without the clearing at the start.
Lines ChartCalls(const Lines& log) {
  Lines calls;
  for (const std::string& line : log) {
    if (line.rfind("Picture", 0) == 0 && line.find(": Clear") == std::string::npos) {
      calls.push_back(line);
    }
  }
  return calls;
}

// Whatever a picture draws after the run comes from the run's drawing: it
// gives the charts exactly the calls the run gave them, for a complete run
// and for one that failed after its traces.
TEST_F(RunFixture, TheRunsDrawingDrawsWhatTheRunDrew) {
  settings.SkipLines = 1;
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  for (const bool completes : {true, false}) {
    SCOPED_TRACE(completes ? "complete" : "failed after the traces");
    settings.LoadColumn = completes ? 4 : 2;  // the step counter never changes sign
    view.log.clear();
    const RunOutcome outcome = RunOn(input);
    ASSERT_NE(outcome.Drawing, nullptr);
    EXPECT_EQ(outcome.Completed, completes) << outcome.Message;
    testing::RecordingView after;
    DrawRun(*outcome.Drawing, after.Charts());
    EXPECT_EQ(after.log, ChartCalls(view.log));
    EXPECT_FALSE(after.log.empty());
  }
}

// A view that makes a link while the run works, as another program might.
struct LinkingView : testing::RecordingView {
  std::function<void()> makeLink;
  void SetStatus(const std::string& text) override {
    RecordingView::SetStatus(text);
    if (text == "Data averaging...") makeLink();
  }
};

// The result path is checked against the data file again just before it is
// written: a link made during the run is refused like one made before it.
TEST_F(RunFixture, ALinkMadeDuringTheRunIsRefusedAndTheDataKept) {
  settings.SkipLines = 1;
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    const std::string input = dir.Write("run1.csv", SquareWaveFile());
    const std::string output = dir.File("run1.pda");
    std::filesystem::remove(output);
    LinkingView linking;
    linking.makeLink = [&] {
      if (symbolic) {
        std::filesystem::create_symlink("run1.csv", output);
      } else {
        std::filesystem::create_hard_link(input, output);
      }
    };
    settings.InputPath = input;
    const RunOutcome outcome = AnalysisRun(settings, linking).Run();
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.Stage, RunStage::Writing);
    EXPECT_EQ(outcome.Message, "The result file " + output + " has become the data file " + input +
                                   " through a link made during the run, so it was not written "
                                   "and the data file was kept as it was. Remove the link and "
                                   "start again.");
    EXPECT_EQ(ReadFile(input), SquareWaveFile());
  }
}

}  // namespace
}  // namespace hystrel
