// Fuzzes a whole run without a window: the input becomes a data file in a
// private folder, the run reads it and writes the result file beside it. A
// run must either complete with a well-formed result file or fail with a
// message box and an empty status, or be ended by its host; it must never
// change the data file nor leave a temporary file behind, and the charts must
// only ever see finite coordinates.

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "analysis/AnalysisRun.h"
#include "analysis/CycleTable.h"
#include "common/NumericValue.h"
#include "files/RuntimeError.h"

namespace {

using namespace hystrel;
using hystrel::fuzz::Fail;

std::string g_folder;    // the private folder of this process
bool g_verbose = false;  // HYSTREL_FUZZ_VERBOSE set: each run's end is printed

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

void RemoveFolder() {
  if (!g_folder.empty()) ::nftw(g_folder.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

void WriteFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot create " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0) Fail("cannot write " + path + ": " + std::strerror(errno));
    done += static_cast<std::size_t>(wrote);
  }
  ::close(fd);
}

// The content of a file, or nothing when it cannot be opened.
bool ReadFile(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) Fail("cannot read " + path + ": " + std::strerror(errno));
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

bool Finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// A chart that draws nothing but insists on finite coordinates. Polyline and
// Bars are left to the base class, so every point of them is read and passes
// through here.
class CheckingChart final : public ChartSurface {
 public:
  void Clear() override {}
  void SetWindow(double l, double t, double r, double b) override {
    FUZZ_CHECK(Finite({l, t, r, b}), "a chart window is not finite");
  }
  void Point(double x, double y, Colour) override {
    FUZZ_CHECK(Finite({x, y}), "a chart point is not finite");
  }
  void LineTo(double x, double y, Colour) override {
    FUZZ_CHECK(Finite({x, y}), "a chart line is not finite");
  }
  void Segment(double xa, double ya, double xb, double yb, Colour) override {
    FUZZ_CHECK(Finite({xa, ya, xb, yb}), "a chart segment is not finite");
  }
};

class FuzzView final : public RunView {
 public:
  explicit FuzzView(int cancelAtYield) : cancelAtYield_(cancelAtYield) {}
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowPaths(const std::string&, const std::string&) override {}
  void ShowResult(ResultIndex index, const std::string& text) override {
    results[static_cast<std::size_t>(index)] = text;
  }
  void Yield() override {
    if (++yields_ == cancelAtYield_) throw RunCancelled();
  }
  ChartSet Charts() override { return {&charts_[0], &charts_[1], &charts_[2]}; }

  std::vector<std::string> statuses;
  std::string results[4];
  int Yields() const { return yields_; }

 private:
  int cancelAtYield_;
  int yields_ = 0;
  CheckingChart charts_[3];
};

bool HasNonFinite(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const auto lower = [&](std::size_t k) {
      return static_cast<char>(text[i + k] | 0x20);  // letters only matter
    };
    if ((lower(0) == 'i' && lower(1) == 'n' && lower(2) == 'f') ||
        (lower(0) == 'n' && lower(1) == 'a' && lower(2) == 'n')) {
      return true;
    }
  }
  return false;
}

// The cycle step that a result file's second line states.
double StatedCycleStep(const std::string& text) {
  constexpr std::string_view kLabel = "Cycle Step =";
  const std::size_t at = text.find(kLabel);
  if (at == std::string::npos) return -1.0;
  return NumericValue(std::string_view(text).substr(at + kLabel.size(), 40));
}

// A whole result file: four heading lines and CycleStep + 1 lines of the
// average cycle, each ended by CR LF, and no value that is not finite.
void CheckResultFile(const std::string& text, double cycleStep) {
  FUZZ_CHECK(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0,
             "the result file does not end with CR LF");
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n', "a CR without LF in the result file");
    } else if (text[i] == '\n') {
      FUZZ_CHECK(i > 0 && text[i - 1] == '\r', "an LF without CR in the result file");
      ++lines;
    }
  }
  FUZZ_CHECK(static_cast<double>(lines) == cycleStep + 5.0,
             "the result file has " + std::to_string(lines) +
                 " lines, not CycleStep + 5 = " + std::to_string(cycleStep + 5.0));
  FUZZ_CHECK(StatedCycleStep(text) == cycleStep, "the result file states another cycle step");
  // the first line names the data file; the rest are numbers and captions
  FUZZ_CHECK(!HasNonFinite(std::string_view(text).substr(text.find('\n'))),
             "the result file holds an infinity or NaN");
}

// The folder holds the data file and at most its result file: no temporary
// file of the result's replacement is left.
void CheckFolder(const fuzz::DataFileName& name) {
  DIR* folder = ::opendir(g_folder.c_str());
  if (folder == nullptr) Fail("cannot list " + g_folder);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string file = entry->d_name;
    FUZZ_CHECK(file == "." || file == ".." || file == name.Input || file == name.Output,
               "the run left " + file + " in the folder");
  }
  ::closedir(folder);
}

bool FiniteOrNothing(std::optional<double> value) {
  return !value || std::isfinite(*value);
}
bool FiniteOrNothing(std::optional<float> value) {
  return !value || std::isfinite(*value);
}

void CheckLoop(const LoopValues& loop, const char* which) {
  FUZZ_CHECK(std::isfinite(loop.LoadMax) && std::isfinite(loop.LoadMin) &&
                 std::isfinite(loop.DispMax) && std::isfinite(loop.DispMin) &&
                 loop.LoadMin <= loop.LoadMax && loop.DispMin <= loop.DispMax,
             std::string("the extremes of ") + which + " are not ordered finite values");
  FUZZ_CHECK(FiniteOrNothing(loop.keq) && FiniteOrNothing(loop.edc) && FiniteOrNothing(loop.heq) &&
                 FiniteOrNothing(loop.vmax) && FiniteOrNothing(loop.qd) && FiniteOrNothing(loop.kd),
             std::string("a value of ") + which + " is an infinity or NaN");
  FUZZ_CHECK(!loop.qd || *loop.qd >= 0.0, std::string("a negative qd in ") + which);
}

// Every cycle is reported once, its real length adds up to the record
// between the first and the last start, and no value is an infinity or NaN.
void CheckCycleReport(const RunOutcome& outcome) {
  const CycleReport& report = outcome.Cycles;
  FUZZ_CHECK(
      report.Cycles.size() == outcome.CycleCount && report.Loops.size() == outcome.CycleCount,
      "the report does not hold every cycle");
  std::size_t next = report.Cycles.empty() ? 0 : report.Cycles.front().StartSample;
  for (const CycleRow& row : report.Cycles) {
    FUZZ_CHECK(row.StartSample == next && row.Samples >= 1, "the cycles do not follow each other");
    next += row.Samples;
    CheckLoop(row.Loop, "a cycle");
  }
  CheckLoop(report.Average, "the average cycle");
  FUZZ_CHECK(ValueText(report.Average.keq) == outcome.keqText &&
                 ValueText(report.Average.heq) == outcome.heqText &&
                 ValueText(report.Average.vmax) == outcome.VmaxText,
             "the average cycle's indices are not the run's");
  const Spread* spreads[] = {&report.Spreads.keq,  &report.Spreads.heq,      &report.Spreads.edc,
                             &report.Spreads.vmax, &report.Spreads.duration, &report.Spreads.qd,
                             &report.Spreads.kd};
  for (const Spread* spread : spreads) {
    // a mean lies between the smallest and the largest value, up to the
    // rounding of its sum (which may also overflow)
    if (!spread->Mean || !std::isfinite(*spread->Mean)) continue;
    const double slack = 1e-9 * std::max(std::fabs(*spread->Min), std::fabs(*spread->Max));
    FUZZ_CHECK(*spread->Min - slack <= *spread->Mean && *spread->Mean <= *spread->Max + slack,
               "a spread's mean lies outside its minimum and maximum");
  }
  const std::string csv = CycleTableCsv(report);
  FUZZ_CHECK(
      static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) == outcome.CycleCount + 2,
      "the cycle table does not have a row per cycle");
}

// The excursions follow each other, every one has its level, and each
// backbone runs outward from the origin.
void CheckLevels(const RunOutcome& outcome) {
  FUZZ_CHECK(outcome.Levels.has_value(), "a completed run has no levels");
  const LevelReport& report = *outcome.Levels;
  for (std::size_t k = 0; k < report.Excursions.size(); ++k) {
    const Excursion& e = report.Excursions[k];
    FUZZ_CHECK(e.StartSample <= e.EndSample && e.Level >= 1 && (e.Sign == 1 || e.Sign == -1) &&
                   std::isfinite(e.PeakLoad) && std::isfinite(e.PeakDisp),
               "an excursion is malformed");
    FUZZ_CHECK(k == 0 || report.Excursions[k - 1].EndSample + 1 == e.StartSample,
               "the excursions do not follow each other");
  }
  for (const SideLevels* side : {&report.Positive, &report.Negative}) {
    for (std::size_t k = 1; k < side->Backbone.size(); ++k) {
      FUZZ_CHECK(std::fabs(side->Backbone[k].first) > std::fabs(side->Backbone[k - 1].first),
                 "a backbone turns back");
    }
    for (const Level& level : side->Levels) {
      FUZZ_CHECK(FiniteOrNothing(level.keq) && FiniteOrNothing(level.StiffnessRatio),
                 "a level's stiffness is an infinity or NaN");
    }
  }
}

bool CoefficientRefused(const CoefficientTexts& texts) {
  return !SingleValue(texts.Time) || !SingleValue(texts.Load) || !SingleValue(texts.Disp);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hystrel-run-fuzzer.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    Fail("cannot create a folder from " + pattern + ": " + std::strerror(errno));
  }
  g_folder = pattern;
  std::atexit(RemoveFolder);
  g_verbose = std::getenv("HYSTREL_FUZZ_VERBOSE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input;
  if (!fuzz::SplitInput(data, size, input)) return 0;
  const std::string inputPath = g_folder + "/" + input.FileName.Input;
  const std::string outputPath = g_folder + "/" + input.FileName.Output;
  WriteFile(inputPath, input.Content);
  const std::string earlier = "an earlier result\r\n";
  if (input.EarlierResult) WriteFile(outputPath, earlier);
  // A run that does not complete leaves the result path as it found it.
  const auto checkResultPathUnchanged = [&](const char* how) {
    if (input.FileName.WouldReplaceItself) return;  // the path is the data file, checked below
    std::string result;
    const bool present = ReadFile(outputPath, result);
    FUZZ_CHECK(present == input.EarlierResult && (!present || result == earlier),
               std::string("a run that ") + how + " changed the result path");
  };

  AnalysisSettings settings = input.Settings;
  settings.InputPath = inputPath;
  FuzzView view(input.CancelAtYield);
  RunOutcome outcome;
  bool cancelled = false;
  try {
    outcome = AnalysisRun(settings, view).Run();
  } catch (const RunCancelled&) {
    cancelled = true;
  }
  CheckFolder(input.FileName);
  std::string after;
  FUZZ_CHECK(ReadFile(inputPath, after) && after == input.Content,
             "the run changed or removed the data file");
  if (g_verbose) {
    const char* end = cancelled ? "cancelled" : outcome.Completed ? "completed" : "failed";
    std::fprintf(stderr, "%s after %d yields in %s: %zu samples, cycle step %g; %s\n", end,
                 view.Yields(), StageName(outcome.Stage), outcome.SampleCount, outcome.CycleStep,
                 outcome.Message.c_str());
  }
  if (cancelled) {
    FUZZ_CHECK(input.CancelAtYield > 0, "a run was cancelled that no host ended");
    // the result file is as it was or a whole new one, never a part
    std::string result;
    if (view.statuses.empty() || view.statuses.back() != "Finish") {
      checkResultPathUnchanged("was cancelled");
    } else if (ReadFile(outputPath, result)) {
      CheckResultFile(result, StatedCycleStep(result));
    }
    ::unlink(inputPath.c_str());
    ::unlink(outputPath.c_str());
    return 0;
  }
  FUZZ_CHECK(!outcome.NoInput, "a run with a data file stopped as if none was chosen");

  if (outcome.Completed) {
    FUZZ_CHECK(outcome.Message.empty(), "a completed run has a message: " + outcome.Message);
    FUZZ_CHECK(!view.statuses.empty() && view.statuses.back() == "Finish",
               "a completed run does not end with \"Finish\"");
    FUZZ_CHECK(outcome.OutputPath == outputPath, "the result file is " + outcome.OutputPath);
    FUZZ_CHECK(outcome.CycleStep >= 1.0 && outcome.CycleStep == std::floor(outcome.CycleStep) &&
                   outcome.CycleCount >= 1 &&
                   outcome.CycleStep <= static_cast<double>(outcome.SampleCount),
               "the cycle step is no whole number of samples");
    FUZZ_CHECK(view.results[0] == outcome.VmaxText && view.results[1] == outcome.keqText &&
                   view.results[2] == outcome.heqText && view.results[3] == outcome.PeriodText,
               "the shown results differ from the outcome");
    for (const std::string& shown : view.results) {
      FUZZ_CHECK(!shown.empty() && !HasNonFinite(shown), "a shown result is " + shown);
    }
    std::string result;
    FUZZ_CHECK(ReadFile(outputPath, result), "a completed run left no result file");
    CheckResultFile(result, outcome.CycleStep);
    CheckCycleReport(outcome);
    CheckLevels(outcome);
  } else {
    FUZZ_CHECK(outcome.Failed() && !outcome.Message.empty(), "a failed run has no message");
    checkResultPathUnchanged("failed");
    FUZZ_CHECK(!view.statuses.empty() && view.statuses.back().empty(),
               "a failed run does not empty the status");
    switch (outcome.Stage) {
      case RunStage::Preparation:
        // the folder is private and writable: only a refused coefficient or
        // a data file that its result would replace stops the run here
        FUZZ_CHECK(
            input.FileName.WouldReplaceItself || CoefficientRefused(input.Settings.Coefficients),
            "the run failed in preparation: " + outcome.Message + " / " + outcome.Detail);
        break;
      case RunStage::Reading: {
        const int number = outcome.ErrorNumber.value_or(0);
        FUZZ_CHECK(number == error_number::kOverflow || number == error_number::kOutOfMemory ||
                       number == error_number::kTypeMismatch ||
                       number == error_number::kInputPastEndOfFile,
                   "reading failed with error " + std::to_string(number) + ": " + outcome.Detail);
        break;
      }
      case RunStage::Writing:
        Fail("the result file could not be written: " + outcome.Message + " / " + outcome.Detail);
      default:
        FUZZ_CHECK(!outcome.ErrorNumber || *outcome.ErrorNumber == error_number::kOverflow ||
                       *outcome.ErrorNumber == error_number::kSubscriptOutOfRange ||
                       *outcome.ErrorNumber == error_number::kOutOfMemory,
                   "the analysis failed with error " + std::to_string(*outcome.ErrorNumber));
        break;
    }
    FUZZ_CHECK(!input.FileName.WouldReplaceItself || outcome.Stage == RunStage::Preparation,
               "a data file whose result would replace it was read");
  }

  ::unlink(inputPath.c_str());
  ::unlink(outputPath.c_str());
  return 0;
}
