/*
 * Builds the whole result file in memory: the source-and-time line, the coefficients, the indices,
 * a column heading and one line per sample of the average cycle, each ended by CR LF. The sample
 * columns are laid out in 14-character print zones by ZonedLine. WriteResultFile stamps the text
 * with the local time and hands it to ReplaceFileContent together with the kept data files.
 */
#include "analysis/ResultFile.h"

#include <cstdio>

#include "common/NumberText.h"
#include "common/PrintableText.h"
#include "files/FileReplacement.h"

namespace hystrel {
namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Stamp(const std::tm& when) {
  char buffer[96];
  // tm_mon counts from 0 and tm_year from 1900, hence the corrections; month, day, year order is
  // the stamp that IsResultFile matches as "99-99-9999,99:99:99". The buffer leaves room for
  // fields wider than two or four digits.
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d,%02d:%02d:%02d", when.tm_mon + 1,
                when.tm_mday, when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
  return buffer;
}

}  // namespace

void ZonedLine::AppendInNextZone(const std::string& text) {
  // Rounds the length up to a multiple of 14: a line of 8 characters pads to 14, a line of exactly
  // 14 gets no padding, one of 15 pads to 28, and an empty line starts at 0.
  const std::size_t zoneStart = (line_.size() + kZoneWidth - 1) / kZoneWidth * kZoneWidth;
  line_.append(zoneStart - line_.size(), ' ');
  line_ += text;
}

std::string ResultFileText(const std::string& inputPath, const ResultValues& values,
                           const SampleSeries& series, const std::tm& when) {
  std::string text;
  // a control character in the name would break the line or start another:
  // the name stays one line, its other bytes as they are
  text += ControlsAsQuestionMarks(inputPath) + " updated on " + Stamp(when) + kLineEnd;
  text += "Time coefficient =" + PrintForm(SingleText(values.TimeCoefficient)) +
          " Cycle Step =" + PrintForm(DoubleText(values.CycleStep)) + kLineEnd;
  text += "Vmax =" + PrintForm(SingleText(values.Vmax)) +
          " keq =" + PrintForm(SingleText(values.keq)) +
          " heq =" + PrintForm(SingleText(values.heq)) + kLineEnd;
  ZonedLine heading;
  heading.AppendInNextZone("Time    ");
  heading.AppendInNextZone("Load    ");
  heading.AppendInNextZone("Disp    ");
  text += heading.Text() + kLineEnd;
  // The cast drops any fraction of CycleStep; samples 1 through CycleStep + 1 are written, so a
  // step of 200 gives 201 lines, and the series must hold entries up to that index.
  const auto closing = static_cast<std::size_t>(values.CycleStep) + 1;
  for (std::size_t s = 1; s <= closing; ++s) {
    ZonedLine line;
    line.AppendInNextZone(PrintForm(DoubleText(series.Time[s])));
    line.AppendInNextZone(PrintForm(DoubleText(series.Load[s])));
    line.AppendInNextZone(PrintForm(DoubleText(series.Disp[s])));
    text += line.Text() + kLineEnd;
  }
  return text;
}

void WriteResultFile(const std::string& outputPath, const std::string& inputPath,
                     const ResultValues& values, const SampleSeries& series,
                     const std::vector<KeptFile>& kept) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct instead of a shared static one.
  localtime_r(&now, &local);
  ReplaceFileContent(outputPath, ResultFileText(inputPath, values, series, local), kept);
}

}  // namespace hystrel
