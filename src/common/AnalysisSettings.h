#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/KeptFiles.h"

namespace hystrel {

// The scale factors as the user typed them; a run converts them when it
// starts.
struct CoefficientTexts {
  std::string Time = "1";
  std::string Load = "1";
  std::string Disp = "1";
};

// How a line of a data file is split into fields. Space means any run of
// blanks and tabs.
enum class FieldDelimiter { Comma, Semicolon, Tab, Space };

// How the data file writes its numbers and splits its lines. With the
// decimal comma, "1,5" is 1.5, so the delimiter cannot be the comma.
struct TextFormat {
  FieldDelimiter Delimiter = FieldDelimiter::Comma;
  bool DecimalComma = false;
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// Labels of the three quantities' units ("s", "kN", "mm"), shown beside
// their values in charts, tables and reports; empty when not given. The
// result file never carries them.
struct UnitLabels {
  std::string Time;
  std::string Load;
  std::string Disp;
  friend bool operator==(const UnitLabels&, const UnitLabels&) = default;
};

// Everything a run is told when it starts. The defaults here are the
// program's only defaults: the window's boxes and the batch tool's options
// start from them. Columns are 1-based; the counts are 16-bit like the boxes
// they come from.
struct AnalysisSettings {
  std::int16_t TimeColumn = 1;
  std::int16_t LoadColumn = 4;
  std::int16_t DispColumn = 5;
  std::int16_t SkipLines = 0;
  CoefficientTexts Coefficients;
  std::string InputPath;  // empty until a file has been chosen
  TextFormat Format;
  UnitLabels Units;
  // Finding the cycles: 0 is the default scan; above 0, the noise band as a
  // fraction of the largest |load|.
  double NoiseBand = 0.0;
  bool AutoNoiseBand = false;  // the band chosen from the record itself
  // A cycle whose keq or enclosed energy is off its mean by more than this
  // fraction is flagged.
  double FlagTolerance = 0.10;
  // Measure the loop of every cycle (its values and its trace): one more pass
  // over the record, paid only where someone looks at them.
  bool MeasureEveryCycle = true;
  // Keep a trace of every measured loop, for the window to draw: 10,000
  // small arrays for a long record, which the batch tool does without.
  bool TraceEveryLoop = true;
  // Read a step-up test as levels of amplitude (excursions, levels, backbone,
  // EEEP), with the tolerance that tells a level from the next.
  bool FindLevels = true;
  double LevelTolerance = 0.10;
  // Reading: the threads that share the work (0: one per core), and the size
  // of the blocks the file is read in. Neither changes a result.
  unsigned Threads = 0;
  std::size_t ReadBlockBytes = std::size_t{256} << 10;
  // The data files of a batch: the result file is checked against them, as
  // against the run's own data file, just before it is written.
  KeptFiles KeptDataFiles;
};

}  // namespace hystrel
