// Whatever a data file holds, a run ends either with its results or with the
// program's own message: never a crash, a hang or a changed data file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "analysis/AnalysisRun.h"
#include "support/Recording.h"
#include "support/Sine.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordingView;
using testing::TempDir;

// Every reading error here is this message followed by a number and a closing parenthesis, as in
// kB + "62)"; the number tells the failing cases apart.
const std::string kB = kDataErrorMessage;  // path B: reading
// Stands in the expected column for a run that finished, where the other cases give the exact
// message shown.
const std::string kComplete = "complete";
// The whole message of a run whose load column yields only one cycle start.
const std::string kOneStart =
    "Fewer than two cycle starts were found in the load column (1 found), so there is no "
    "complete load cycle to average. Check the load column and the lines to skip, and that the "
    "file holds at least one complete cycle.";

// Four periods of 40 samples of a hysteretic test, one sample a line.
std::vector<std::string> SpecimenLines() {
  const testing::Sine load{.Amplitude = 52.3, .Period = 40, .Rise = 0.6};
  const testing::Sine disp{.Amplitude = 4.1, .Period = 40, .Rise = 0.6, .Lag = 0.35};
  std::vector<std::string> lines;
  for (int i = 1; i <= 160; ++i) {
    char line[96];
    // Five comma-separated columns: time in steps of 0.05, the sample number, a constant 20.0, the
    // load to two decimals and the displacement to three. The load is the fourth column, where the
    // cases put their bad values.
    std::snprintf(line, sizeof line, "%.2f,%d,20.0,%.2f,%.3f", (i - 1) * 0.05, i, load.At(i),
                  disp.At(i));
    lines.emplace_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  // Every line, the last included, ends with end, which is CRLF unless a case asks for LF or CR
  // alone.
  for (const auto& line : lines) text += line + end;
  return text;
}

// The specimen with line `index` (0-based) replaced.
std::string WithLine(std::size_t index, const std::string& line) {
  auto lines = SpecimenLines();
  // index must be below 160, the specimen's line count.
  lines[index] = line;
  return Joined(lines);
}

struct Outcome {
  std::string message;  // kComplete, or the message box text
  std::string status;
};

// Runs the whole analysis on path with a RecordingView. Gives kComplete or the failure message,
// plus the text of the last status event, or an empty string when there was none.
Outcome RunOn(const std::string& path, int skip) {
  AnalysisSettings settings;
  settings.InputPath = path;
  settings.SkipLines = static_cast<std::int16_t>(skip);
  RecordingView view;
  const RunOutcome outcome = AnalysisRun(settings, view).Run();
  const auto events = view.ViewEvents();
  std::string status;
  for (const auto& event : events) {
    // rfind at position 0 matches only at the start, so this is a prefix test; 8 is the length of
    // "status: ".
    if (event.rfind("status: ", 0) == 0) status = event.substr(8);
  }
  return {outcome.Completed ? kComplete : outcome.Message, status};
}

// Each case writes data.csv, resets data.pda to an earlier result and runs. It then checks the
// message, the status, that the data file is unchanged and whether the result was replaced.
TEST(HostileFiles, ContentsGiveADefinedResultOrError) {
  const std::string header = "Time(s),Step,Temp,Load(kN),Disp(mm)";
  // Fifty MiB of digits: as a load value it gives a reading error, and as a skipped header it is
  // read past.
  const std::string longField(50 * 1024 * 1024, '7');
  std::string manyColumns;
  // One line of a million zero fields joined by commas.
  for (int c = 0; c < 1000000; ++c) manyColumns += c == 0 ? "0" : ",0";
  const struct {
    const char* what;
    std::string content;
    int skip;
    std::string expected;
  } cases[] = {
      {"the specimen itself", Joined(SpecimenLines()), 0, kComplete},
      {"empty file", "", 0, kB + "62)"},
      {"only header lines", header + "\r\n" + header + "\r\n", 2, kB + "62)"},
      {"only blank lines", "\r\n  \r\n\t\r\n\r\n", 0, kB + "62)"},
      {"fewer lines than to skip", header + "\r\n", 3, kB + "62)"},
      {"header not skipped", header + "\r\n" + Joined(SpecimenLines()), 0, kB + "13)"},
      {"NUL bytes in a skipped header", std::string("Ti\0me,\0\r\n", 9) + Joined(SpecimenLines()),
       1, kComplete},
      {"a NUL byte in the load column", WithLine(7, std::string("0.35,8,20.0,\0,1.0", 17)), 0,
       kB + "13)"},
      {"invalid UTF-8 in a skipped header", "\xff\xfe\xc3(\r\n" + Joined(SpecimenLines()), 1,
       kComplete},
      {"Shift-JIS header", "\x8e\x9e\x8a\xd4,\x89\xd7\x8f\x64\r\n" + Joined(SpecimenLines()), 1,
       kComplete},
      {"byte-order mark", "\xEF\xBB\xBF" + Joined(SpecimenLines()), 0, kComplete},
      {"lone line feeds", Joined(SpecimenLines(), "\n"), 0, kComplete},
      // old Mac exports: a carriage return alone ends a line
      {"carriage returns only", Joined(SpecimenLines(), "\r"), 0, kComplete},
      {"a 50 MB number in the load column", WithLine(3, "0.15,4,20.0," + longField + ",1.0"), 0,
       kB + "6)"},
      {"a 50 MB header line", longField + "\r\n" + Joined(SpecimenLines()), 1, kComplete},
      // two samples whose loads are 0: one sign change
      {"a million columns", manyColumns + "\r\n" + manyColumns + "\r\n", 0, kOneStart},
      // the quote runs to the end of its line and takes the comma: "9.5,1.0" is no number
      {"an unterminated quote in the load column", WithLine(5, "0.25,6,20.0,\"9.5,1.0"), 0,
       kB + "13)"},
      {"a quoted number in the load column", WithLine(5, "0.25,6,20.0,\"9.5\",1.0"), 0, kComplete},
      {"an unterminated quote in a header", "\"Time,Load\r\n" + Joined(SpecimenLines()), 1,
       kComplete},
      {"1e400", WithLine(9, "0.45,10,20.0,1e400,1.0"), 0, kB + "6)"},
      {"1e-400", WithLine(9, "0.45,10,20.0,1e-400,1.0"), 0, kComplete},
      {"nan", WithLine(9, "0.45,10,20.0,nan,1.0"), 0, kB + "13)"},
      {"inf", WithLine(9, "0.45,10,20.0,inf,1.0"), 0, kB + "13)"},
      {"1.2.3", WithLine(9, "0.45,10,20.0,1.2.3,1.0"), 0, kB + "13)"},
      {"--5", WithLine(9, "0.45,10,20.0,--5,1.0"), 0, kB + "13)"},
      {"text in an unused column", WithLine(9, "0.45,ten,n/a,30.1,1.0"), 0, kComplete},
      {"a value too large for single precision", WithLine(9, "0.45,10,20.0,4e38,1.0"), 0,
       kB + "6)"},
      // the first cycle starts at sample 21; sample 31 gets the time of sample 30
      {"equal times in the first cycle", WithLine(30, "1.45" + SpecimenLines()[30].substr(4)), 0,
       "Samples 30 and 31 of the first cycle have the same time (1.45), so the displacement rate "
       "cannot be computed. Check the time column and the time coefficient."},
  };
  // One folder serves all cases; each case rewrites both files first, so no case sees what an
  // earlier one left.
  TempDir dir;
  const std::string previous = "an earlier result\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("data.csv", c.content);
    const std::string result = dir.Write("data.pda", previous);
    const Outcome outcome = RunOn(path, c.skip);
    EXPECT_EQ(outcome.message, c.expected);
    // A completed run ends with the status Finish; a failed one sets no status at all.
    EXPECT_EQ(outcome.status, c.expected == kComplete ? "Finish" : "");
    EXPECT_EQ(ReadFile(path), c.content);  // the data file is never changed
    // a failed run keeps the earlier result; a complete one replaces it
    if (c.expected == kComplete) {
      // A replaced result starts with the data path followed by " updated on ".
      EXPECT_EQ(ReadFile(result).rfind(path + " updated on ", 0), 0u);
    } else {
      EXPECT_EQ(ReadFile(result), previous);
    }
  }
}

TEST(HostileFiles, PathsThatAreNoDataFile) {
  TempDir dir;
  fs::create_directory(dir.File("folder.csv"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0600), 0);
  // Two links that point at each other, so following either never reaches a file.
  fs::create_symlink("loop-b.csv", dir.File("loop-a.csv"));
  fs::create_symlink("loop-a.csv", dir.File("loop-b.csv"));
  const struct {
    const char* what;
    std::string path;
    std::string expected;
  } cases[] = {
      {"a folder", dir.File("folder.csv"), kB + "75)"},
      {"a FIFO (must not wait for a writer)", dir.File("fifo.csv"), kB + "75)"},
      {"a symbolic link loop", dir.File("loop-a.csv"), kB + "75)"},
      {"a missing file", dir.File("missing.csv"), kB + "53)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunOn(c.path, 0).message, c.expected);
    // an absent result file stays absent
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.path.substr(0, c.path.size() - 3) + "pda")));
  }
}

// The result path is derived from the data file's name, and may be anything.
TEST(HostileFiles, ResultPathsThatCannotTakeAResult) {
  TempDir dir;
  const std::string data = Joined(SpecimenLines());
  // kA is the prefix of errors about the result file, each followed by a number and ')' as with
  // kB.
  const std::string kA = kOutputBusyMessage;
  const std::string kItself =
      "The result file of this data file would be the data file itself, so writing it would "
      "destroy the data. The file was not changed. Rename the data file (for example to end in "
      ".csv), or remove the link that joins the two names, and start again.";
  // The obstacles sit at the result names before the runs, so each case meets one of them.
  fs::create_directory(dir.File("folder.pda"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.pda").c_str(), 0600), 0);
  dir.Write("named.pda", data);
  dir.Write("symlinked.csv", data);
  fs::create_symlink("symlinked.csv", dir.File("symlinked.pda"));
  dir.Write("hardlinked.csv", data);
  // For hardlinked.csv and symlinked.csv, the result name reaches the data file itself through a
  // second name.
  fs::create_hard_link(dir.File("hardlinked.csv"), dir.File("hardlinked.pda"));
  const struct {
    const char* what;
    std::string data;
    std::string expected;
  } cases[] = {
      {"a folder", dir.Write("folder.csv", data), kA + "75)"},
      {"a FIFO", dir.Write("fifo.csv", data), kA + "75)"},
      {"a missing folder", dir.File("missing/run.csv"), kA + "76)"},
      {"the data file's own name", dir.File("named.pda"), kItself},
      {"a symbolic link to the data file", dir.File("symlinked.csv"), kItself},
      {"a hard link to the data file", dir.File("hardlinked.csv"), kItself},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunOn(c.data, 0).message, c.expected);
    // missing/run.csv never exists; every other data file must still hold the specimen.
    if (fs::exists(c.data)) EXPECT_EQ(ReadFile(c.data), data);
  }
  // The refused targets were left as they were: still a FIFO, still an empty folder, still a link.
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo.pda")));
  EXPECT_TRUE(fs::is_empty(dir.File("folder.pda")));
  EXPECT_TRUE(fs::is_symlink(dir.File("symlinked.pda")));

  // on a disk that tells letter cases apart, run.PDA and run.pda are two files
  const std::string upper = dir.Write("run.PDA", data);
  EXPECT_EQ(RunOn(upper, 0).message, kComplete);
  EXPECT_EQ(ReadFile(upper), data);
  // The result goes to run.pda in lower case, a file apart from the data file run.PDA.
  EXPECT_EQ(ReadFile(dir.File("run.pda")).rfind(upper + " updated on ", 0), 0u);
}

// Names with blanks, quotes, a line feed, a leading dash, non-Latin letters and shell
// metacharacters must all run to completion with a matching result file.
TEST(HostileFiles, NamesThatAShellWouldTripOver) {
  TempDir dir;
  for (const std::string name : {"with space.csv", "quote\"d'.csv", "new\nline.csv",
                                 "-leading-dash.csv", "試験データ.csv", "semi;colon$(x).csv"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name, Joined(SpecimenLines()));
    EXPECT_EQ(RunOn(path, 0).message, kComplete);
    const std::string result = ReadFile(path.substr(0, path.size() - 3) + "pda");
    // the line feed of a name is a '?' there, so that the line stays one
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\n', '?');
    // 12 is the length of " updated on "; replacing one character by another keeps shown as long
    // as path.
    EXPECT_EQ(result.substr(0, path.size() + 12), shown + " updated on ");
  }
}

}  // namespace
}  // namespace hystrel
