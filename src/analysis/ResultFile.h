#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "common/KeptFiles.h"
#include "common/SampleSeries.h"

namespace hystrel {

struct ResultValues {
  float TimeCoefficient = 1.0f;
  double CycleStep = 0.0;
  float Vmax = 0.0f;
  float keq = 0.0f;
  float heq = 0.0f;
};

// A line of the result file laid out in print zones 14 characters wide.
class ZonedLine {
 public:
  // Begins the text at the next zone start at or after the end of the line
  // so far: an item that runs into the next zone pushes the following one a
  // zone further.
  void AppendInNextZone(const std::string& text);
  const std::string& Text() const { return line_; }

  static constexpr std::size_t kZoneWidth = 14;

 private:
  std::string line_;
};

// The whole result file: the heading lines with the source (each control
// character of its path written as '?'), the settings and the indices, the
// column heading and the centred average cycle, each line ended by CR LF.
// `when` is the local time the file is written.
std::string ResultFileText(const std::string& inputPath, const ResultValues& values,
                           const SampleSeries& series, const std::tm& when);

// Writes the result file at outputPath, stamped with the current local time;
// a path that is one of the kept data files is refused (OutputOnDataFile).
void WriteResultFile(const std::string& outputPath, const std::string& inputPath,
                     const ResultValues& values, const SampleSeries& series,
                     const std::vector<KeptFile>& kept);

}  // namespace hystrel
