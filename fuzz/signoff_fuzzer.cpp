// Fuzzes the two TOML files a user hands the program: the acceptance
// criteria file and the report information file. The whole input is the
// text of the file, read as each of the two. A file either reads or is
// refused with a message that names the file (and, for the criteria, the
// line and column); the report information the window writes back reads as
// it was; criteria as read judge a fixed record without a sanitizer report.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"
#include "signoff/LotCheck.h"
#include "signoff/ReportInfo.h"

namespace {

using namespace hystrel;
using hystrel::fuzz::Fail;

// a name with a blank and a multi-byte character: a message begins with it
// exactly as given
const std::string kCriteriaName = "crit \xC3\xA4.toml";
const std::string kInfoName = "info \xC3\xA4.toml";

bool g_verbose = false;  // HYSTREL_FUZZ_VERBOSE set: how each file was read is printed

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The whole number at the front of `text`, taken off it; nothing without
// a digit there.
std::optional<std::size_t> TakeNumber(std::string_view& text) {
  std::size_t value = 0, digits = 0;
  while (digits < text.size() && digits < 12 && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + static_cast<std::size_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

// "NAME:LINE:COLUMN: what", the line one of the file's (or the one after its
// last line end, where the file ends too early) and the column from 1.
void CheckLocated(const std::string& error, std::string_view text) {
  FUZZ_CHECK(StartsWith(error, kCriteriaName + ":"),
             "a criteria error does not start with the file's name: " + error);
  std::string_view rest = std::string_view(error).substr(kCriteriaName.size() + 1);
  const std::optional<std::size_t> line = TakeNumber(rest);
  FUZZ_CHECK(line && StartsWith(rest, ":"), "a criteria error names no line: " + error);
  rest.remove_prefix(1);
  const std::optional<std::size_t> column = TakeNumber(rest);
  FUZZ_CHECK(column && StartsWith(rest, ": ") && rest.size() > 2,
             "a criteria error names no column, or nothing after it: " + error);
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(*line >= 1 && *line <= lines && *column >= 1,
             "a criteria error names a place outside the file (" + std::to_string(lines) +
                 " lines): " + error);
}

// Six cycles whose values stand at the edges: a negative zero, none, the
// largest and the smallest numbers; a single-precision quantity's values
// within the single range, as a record's are. Cycles 1, 2 and 6 are of
// level 1, 3 and 5 of level 2, 4 of none.
const std::optional<double> kDoubleValues[] = {1.0, -0.0, std::nullopt, DBL_MAX, -2.5, 5e-324};
const std::optional<double> kSingleValues[] = {
    1.0, -0.0, std::nullopt, static_cast<double>(FLT_MAX), -2.5, static_cast<double>(FLT_TRUE_MIN)};
constexpr std::size_t kCycles = 6;

std::optional<double> ValueOf(const LoopQuantity& quantity, std::size_t cycle) {
  return (quantity.Single ? kSingleValues : kDoubleValues)[cycle - 1];
}

void CheckJudgements(const CriteriaSet& set) {
  JudgedCycles cycles;
  cycles.Count = kCycles;
  cycles.Value = ValueOf;
  cycles.Levels = std::vector<std::size_t>{1, 1, 2, 0, 2, 1};
  const RunJudgement run = JudgeRun(set, cycles);
  FUZZ_CHECK(run.Criteria.size() == set.Criteria.size(), "a criterion was not judged");
  for (const CriterionJudgement& judged : run.Criteria) {
    FUZZ_CHECK(judged.Result != Verdict::NotEvaluable || !judged.Reason.empty(),
               "criterion \"" + judged.Criterion->Name + "\" is not evaluable without a reason");
  }

  // a lot of a device with the six cycles, one without cycles and one that
  // was not analysed
  std::vector<DeviceRecord> devices(3);
  devices[0].Input = "six.csv";
  devices[0].Analysed = true;
  devices[0].Run = {{"keq", 2.0}, {"heq", std::nullopt}, {"Vmax", 1e-300}};
  devices[0].CycleCount = kCycles;
  devices[1].Input = "none.csv";
  devices[1].Analysed = true;
  devices[2].Input = "failed.csv";
  devices[2].Failure = "no cycles";
  for (const LoopQuantity* quantity : QuantitiesNamed(set)) {
    for (std::size_t c = 1; c <= kCycles; ++c) {
      devices[0].Cycles[quantity->Name].push_back(ValueOf(*quantity, c));
    }
    devices[1].Cycles[quantity->Name];
  }
  if (set.NeedsLevels()) devices[0].Levels = cycles.Levels;
  const LotResult lot = JudgeLot(set, devices);
  FUZZ_CHECK(lot.Lots.size() == set.Lots.size(), "a lot criterion was not judged");
  for (const LotJudgement& judged : lot.Lots) {
    FUZZ_CHECK(judged.Devices.size() == devices.size(), "a device of the lot was not judged");
    for (const DeviceJudgement& device : judged.Devices) {
      FUZZ_CHECK(device.Result != Verdict::NotEvaluable || !device.Reason.empty(),
                 "lot \"" + judged.Criterion->Name + "\": " + device.Input +
                     " is not evaluable without a reason");
    }
  }
}

void CheckCriteria(std::string_view text) {
  CriteriaReading reading;
  try {
    reading = ReadCriteria(text, kCriteriaName);
  } catch (const std::exception& error) {
    Fail(std::string("ReadCriteria threw: ") + error.what());
  }
  FUZZ_CHECK(reading.Criteria.has_value() != !reading.Error.empty(),
             "a criteria reading has both criteria and an error, or neither: " + reading.Error);
  if (g_verbose) {
    const std::string how =
        reading.Criteria ? std::to_string(reading.Criteria->Criteria.size()) + " criteria, " +
                               std::to_string(reading.Criteria->Lots.size()) + " lots"
                         : reading.Error;
    std::fprintf(stderr, "criteria: %s\n", how.c_str());
  }
  if (!reading.Criteria) {
    CheckLocated(reading.Error, text);
    return;
  }
  const CriteriaSet& set = *reading.Criteria;
  FUZZ_CHECK(set.Path == kCriteriaName, "the criteria do not name their file");
  FUZZ_CHECK(!set.Criteria.empty() || !set.Lots.empty(), "criteria read with nothing to judge");
  for (const CycleCriterion& criterion : set.Criteria) {
    FUZZ_CHECK(criterion.Quantity != nullptr, "a criterion without a quantity");
    FUZZ_CHECK(criterion.Against.has_value() != (criterion.Min || criterion.Max),
               "a criterion with both a reference and bounds, or neither");
    FUZZ_CHECK(criterion.Limit >= 0.0, "a criterion with a negative limit");
  }
  CheckJudgements(set);
}

// The file the window writes back from `info` reads as `info`.
void CheckRoundTrip(const ReportInfo& info, const char* what) {
  const std::string written = ReportInfoToml(info);
  ReportInfo again;
  try {
    again = ParseReportInfo(written, kInfoName);
  } catch (const ReportInfoError& error) {
    Fail(std::string(what) + ": the file written back is refused: " + error.what());
  }
  FUZZ_CHECK(again == info, std::string(what) + ": the file written back reads otherwise");
}

void CheckReportInfo(const std::string& text) {
  try {
    const ReportInfo info = ParseReportInfo(text, kInfoName);
    if (g_verbose) std::fprintf(stderr, "report information: read\n");
    CheckRoundTrip(info, "a file read");
  } catch (const ReportInfoError& error) {
    if (g_verbose) std::fprintf(stderr, "report information: %s\n", error.what());
    FUZZ_CHECK(StartsWith(error.what(), kInfoName + ":"),
               std::string("a report information error does not start with the file's name: ") +
                   error.what());
  } catch (const std::exception& error) {
    Fail(std::string("ParseReportInfo threw something else than a ReportInfoError: ") +
         error.what());
  }
}

// Whether a text is UTF-8 as a text box gives it: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < 0x80) {
      ++k;
      continue;
    }
    // the length of the sequence, the bits of its first byte, its least value
    std::size_t length = 4;
    char32_t code = byte & 0x07u, least = 0x10000;
    if ((byte & 0xE0) == 0xC0) {
      length = 2;
      code = byte & 0x1Fu;
      least = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      code = byte & 0x0Fu;
      least = 0x800;
    } else if ((byte & 0xF8) != 0xF0) {
      return false;
    }
    if (k + length > text.size()) return false;
    for (std::size_t j = 1; j < length; ++j) {
      const auto next = static_cast<unsigned char>(text[k + j]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    k += length;
  }
  return true;
}

// What a user may type into the dialog's boxes, whatever TOML would make of
// it: the input's pieces between 0x1F bytes fill the fields and the
// signatures in turn. Only UTF-8, as the dialog's texts always are.
void CheckTypedInfo(std::string_view text) {
  if (!IsUtf8(text)) return;
  std::vector<std::string> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\x1F', start);
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  ReportInfo info;
  std::size_t k = 0;
  for (const ReportInfoField& field : ReportInfoFields()) {
    if (k < pieces.size()) info.*(field.Member) = pieces[k++];
  }
  for (; k + 1 < pieces.size(); k += 2) info.Signatories.push_back({pieces[k], pieces[k + 1]});
  CheckRoundTrip(info, "texts typed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_verbose = std::getenv("HYSTREL_FUZZ_VERBOSE") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckCriteria(text);
  CheckReportInfo(text);
  CheckTypedInfo(text);
  return 0;
}
