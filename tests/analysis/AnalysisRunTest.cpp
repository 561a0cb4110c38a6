#include "analysis/AnalysisRun.h"

#include <gtest/gtest.h>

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

// The log with each chart's arguments dropped and runs of one call merged:
// "Picture2: LineTo x27".
Lines Shape(const Lines& log) {
  Lines shape;
  std::string last;
  int count = 0;
  const auto flush = [&] {
    if (count > 0) shape.push_back(count == 1 ? last : last + " x" + std::to_string(count));
  };
  for (const auto& line : log) {
    std::string key = line;
    if (line.rfind("Picture", 0) == 0) {
      const std::size_t space = line.find(' ', line.find(": ") + 2);
      const std::string colour = line.substr(line.rfind(' ') + 1);
      key = line.substr(0, space) +
            (space == std::string::npos || line.find("SetWindow") != std::string::npos
                 ? ""
                 : " " + colour);
    }
    if (key == last) {
      ++count;
    } else {
      flush();
      last = key;
      count = 1;
    }
  }
  flush();
  return shape;
}

struct RunFixture : ::testing::Test {
  TempDir dir;
  AnalysisState state;
  RecordingView view;

  RunOutcome RunOn(const std::string& path) {
    state.Settings.InputPath = path;
    return AnalysisRun(state, view).Run();
  }
};

TEST_F(RunFixture, StagesStatusTextsYieldsAndDrawingInOrder) {
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  state.Settings.SkipLines = 1;
  const RunOutcome outcome = RunOn(input);
  ASSERT_TRUE(outcome.Completed) << outcome.Message;
  EXPECT_EQ(
      Shape(view.log),
      (Lines{"Picture1: Clear", "Picture2: Clear", "Picture3: Clear", "coefficients",
             "status: Data reading...", "yield", "paths: " + input + " | " + dir.File("run1.pda"),
             "yield",
             // layer 1: frames and axes, then a raw trace per chart
             "Picture1: SetWindow", "Picture1: Segment green x2", "Picture2: SetWindow",
             "Picture2: Segment green x2", "Picture3: SetWindow", "Picture3: Segment green x2",
             "yield", "Picture1: Point fg", "Picture1: LineTo fg x27", "yield",
             "Picture2: Point fg", "Picture2: LineTo fg x27", "yield", "Picture3: Point fg",
             "Picture3: LineTo fg x27", "yield", "status: Cycle checking...", "yield x2",
             // layer 2: a bar per copied sample, blue for cycle 1, red for cycle 2
             "Picture2: Segment blue x12", "Picture3: Segment blue x12",
             "Picture2: Segment red x12", "Picture3: Segment red x12", "status: Data averaging...",
             "yield",
             // layer 3: the open average cycle in red
             "Picture1: Point red", "Picture1: LineTo red x11", "Picture2: Point red",
             "Picture2: LineTo red x11", "Picture3: Point red", "Picture3: LineTo red x11",
             "result: Vmax " + outcome.VmaxText, "status: Now calculating...", "yield x2",
             "result: keq " + outcome.keqText, "yield",
             // layer 4: the secant and the closed centred cycle in blue
             "Picture1: Segment blue", "Picture1: Point blue", "Picture1: LineTo blue x12", "yield",
             "result: heq " + outcome.heqText, "result: Period " + outcome.PeriodText, "yield",
             "status: Data writing...", "yield", "status: Finish", "yield"}));
  EXPECT_EQ(outcome.CycleStep, 12.0);
  EXPECT_EQ(outcome.CycleCount, 2u);
  EXPECT_EQ(outcome.SampleCount, 27u);
  EXPECT_EQ(outcome.PeriodText, "12");
  const std::string result = ReadFile(dir.File("run1.pda"));
  EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 12 + 5);
}

TEST_F(RunFixture, HistoryWindowsAndSecantFollowTheExtremes) {
  state.Settings.SkipLines = 1;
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
  state.Settings.SkipLines = 1;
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
  EXPECT_EQ(view.ViewEvents(), (Lines{"coefficients", "status: Data reading...", "yield"}));
}

TEST_F(RunFixture, GuardedFailuresShowTheStageMessageWithTheNumber) {
  const std::string header = dir.Write("header.csv", SquareWaveFile());
  const std::string headerOnly = dir.Write("empty.csv", "Time,Step,Ch,Load,Disp\r\n");
  const struct {
    const char* what;
    std::string input;
    int skip;
    RunStage stage;
    std::string message;
    const char* outputContent;  // nullptr: no output file
  } cases[] = {
      {"data file missing", dir.File("missing.csv"), 0, RunStage::Reading,
       std::string(kDataErrorMessage) + "53)", "Test output\r\n"},
      {"header not skipped", header, 0, RunStage::Reading, std::string(kDataErrorMessage) + "13)",
       "Test output\r\n"},
      {"header only", headerOnly, 1, RunStage::Reading, std::string(kDataErrorMessage) + "62)",
       "Test output\r\n"},
      {"output folder missing", dir.File("no-such-folder/run.csv"), 0, RunStage::Preparation,
       std::string(kOutputBusyMessage) + "76)", nullptr},
      {"output is a folder", dir.File("folder.csv"), 0, RunStage::Preparation,
       std::string(kOutputBusyMessage) + "75)", nullptr},
  };
  std::filesystem::create_directory(dir.File("folder.pda"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view.log.clear();
    state.Settings.SkipLines = static_cast<std::int16_t>(c.skip);
    const RunOutcome outcome = RunOn(c.input);
    EXPECT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.Stage, c.stage);
    EXPECT_EQ(outcome.Message, c.message);
    const Lines events = view.ViewEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "status: ");
    EXPECT_EQ(events.back(), "message: [Error] " + c.message);
    const std::string output = c.input.substr(0, c.input.size() - 3) + "pda";
    if (c.outputContent) EXPECT_EQ(ReadFile(output), c.outputContent);
    if (!c.outputContent) EXPECT_FALSE(std::filesystem::is_regular_file(output));
  }
}

TEST_F(RunFixture, ADataFileNamedPdaIsNeverTouched) {
  const std::string input = dir.Write("run1.PDA", SquareWaveFile());
  const RunOutcome outcome = RunOn(input);
  EXPECT_FALSE(outcome.Completed);
  EXPECT_EQ(outcome.Stage, RunStage::Preparation);
  EXPECT_FALSE(outcome.ErrorNumber);
  EXPECT_NE(outcome.Message.find("its result file would replace the data file itself"),
            std::string::npos);
  EXPECT_EQ(ReadFile(input), SquareWaveFile());
  EXPECT_FALSE(std::filesystem::exists(dir.File("run1.pda")));
}

TEST_F(RunFixture, ACoefficientTooLargeIsRefusedBeforeAnythingIsWritten) {
  view.coefficients.Load = "1e39";
  const RunOutcome outcome = RunOn(dir.Write("run1.csv", SquareWaveFile()));
  EXPECT_FALSE(outcome.Completed);
  EXPECT_EQ(outcome.Message,
            "The load coefficient \"1e39\" is too large for this program (the largest factor is "
            "3.402823E+38). Enter a smaller factor.");
  EXPECT_FALSE(std::filesystem::exists(dir.File("run1.pda")));
}

TEST_F(RunFixture, ANegativeCoefficientIsUsedAsTyped) {
  state.Settings.SkipLines = 1;
  const std::string input = dir.Write("run1.csv", SquareWaveFile());
  const RunOutcome plain = RunOn(input);
  view.coefficients.Disp = "-1";
  const RunOutcome negated = RunOn(input);
  ASSERT_TRUE(negated.Completed);
  EXPECT_EQ(negated.keqText, plain.keqText);
  EXPECT_EQ(negated.heqText, "-" + plain.heqText);  // the loop runs the other way round
}

TEST_F(RunFixture, UnguardedFailuresEndWithAMessageAndAnEmptyStatus) {
  state.Settings.SkipLines = 1;
  state.Settings.LoadColumn = 2;  // the step counter never changes sign
  const RunOutcome outcome = RunOn(dir.Write("run1.csv", SquareWaveFile()));
  EXPECT_EQ(outcome.Stage, RunStage::Cycles);
  const Lines events = view.ViewEvents();
  EXPECT_EQ(events[events.size() - 2], "status: ");
  EXPECT_EQ(events.back(), "message: [Error] " + outcome.Message);
  EXPECT_EQ(ReadFile(dir.File("run1.pda")), "Test output\r\n");
}

}  // namespace
}  // namespace hystrel
