/*
 * Tests reading a text table into time, load and displacement series and their extremes through
 * ReadSampleTable. Small helpers either return the series and extremes or catch the RuntimeError
 * and keep its number and text. Texts are numbered five-field lines, or fractional lines passed
 * through ExportedAs with each delimiter and decimal-comma flag. Expected samples come from a
 * reference read of plain comma text, or from a single-block, single-thread read when block size
 * and thread count vary. Failures are checked by number, message and which one in the file is
 * reported.
 */
#include "analysis/SampleTableReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/FieldDelimiterNames.h"
#include "files/RuntimeError.h"
#include "support/LabExport.h"

namespace hystrel {
namespace {

using testing::ExportedAs;

// Line k (1-based) holds k, 10k, 100k, 1000k, 10000k.
std::string FiveColumnLines(int count, const char* lineEnd = "\r\n") {
  // Each line is k, 10k, 100k, 1000k and 10000k joined by commas and ended by lineEnd; for k = 3
  // that is 3,30,300,3000,30000.
  std::string text;
  for (int k = 1; k <= count; ++k) {
    text += std::to_string(k) + "," + std::to_string(10 * k) + "," + std::to_string(100 * k) + "," +
            std::to_string(1000 * k) + "," + std::to_string(10000 * k) + lineEnd;
  }
  return text;
}

struct Read {
  SampleSeries series;
  SeriesExtremes extremes;
};

// Reads with default settings and coefficients unless given. The last argument is passed empty,
// and a failure leaves as the RuntimeError the read throws.
Read ReadText(const std::string& text, AnalysisSettings settings = {},
              Coefficients coefficients = {}) {
  Read read;
  read.series = ReadSampleTable(text, settings, coefficients, read.extremes, {});
  return read;
}

// Returns the number of the RuntimeError the read throws, or 0 when the read succeeds, so a text
// that reads cleanly fails any expectation of a nonzero number.
int ErrorNumberOf(const std::string& text, AnalysisSettings settings = {},
                  Coefficients coefficients = {}) {
  try {
    ReadText(text, settings, coefficients);
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

TEST(ReadSampleTable, HundredLinesOfFiveFields) {
  const Read read = ReadText(FiveColumnLines(100));
  EXPECT_EQ(read.series.SampleCount, 100u);
  EXPECT_EQ(read.series.FieldsPerLine, 5.0);
  ASSERT_EQ(read.series.Time.size(), 101u);
  EXPECT_EQ(read.series.Time[0], 0.0);  // element 0 is never used
  EXPECT_EQ(read.series.Time[7], 7.0);
  EXPECT_EQ(read.series.Load[7], 7000.0);
  EXPECT_EQ(read.series.Disp[7], 70000.0);
  EXPECT_EQ(read.extremes.TimeMin, 1.0f);
  EXPECT_EQ(read.extremes.TimeMax, 100.0f);
  EXPECT_EQ(read.extremes.LoadMax, 100000.0f);
  EXPECT_EQ(read.extremes.DispMin, 10000.0f);
}

TEST(ReadSampleTable, LineEndsAndTrailingBlankLinesDoNotChangeTheSamples) {
  const Read reference = ReadText(FiveColumnLines(20));
  const std::string variants[] = {
      FiveColumnLines(20, "\n"),                                      // lone line feeds
      FiveColumnLines(20) + "\r\n",                                   // one blank line at the end
      FiveColumnLines(20) + "  \r\n\t\r\n\r\n",                       // several, some with blanks
      FiveColumnLines(20).substr(0, FiveColumnLines(20).size() - 2),  // no final line end
      "\xEF\xBB\xBF" + FiveColumnLines(20),                           // a byte-order mark
  };
  for (const auto& text : variants) {
    const Read read = ReadText(text);
    EXPECT_EQ(read.series.SampleCount, 20u);
    EXPECT_EQ(read.series.FieldsPerLine, 5.0);
    EXPECT_EQ(read.series.Disp, reference.series.Disp);
  }
}

TEST(ReadSampleTable, EveryTextFormatReadsTheSameSamples) {
  // fractions, so that the decimal comma has something to do
  std::string lines;
  // Line k is k.25, 0, -k.5, 0.0k and (k mod 7).125, so for k = 3 the time is 3.25, the load 0.03
  // and the displacement 3.125.
  for (int k = 1; k <= 20; ++k) {
    lines += std::to_string(k) + ".25,0," + std::to_string(-k) + ".5,0.0" + std::to_string(k) +
             "," + std::to_string(k % 7) + ".125\r\n";
  }
  const Read reference = ReadText(lines);
  const struct {
    const char* what;
    std::string text;
    TextFormat format;
  } cases[] = {
      {"semicolons", ExportedAs(lines, ";", false), {FieldDelimiter::Semicolon, false}},
      {"semicolons and decimal commas",
       ExportedAs(lines, ";", true),
       {FieldDelimiter::Semicolon, true}},
      {"tabs, with a tab after the last field",
       ExportedAs(lines, "\t", false) + "\t",
       {FieldDelimiter::Tab, false}},
      {"tabs and decimal commas", ExportedAs(lines, "\t", true), {FieldDelimiter::Tab, true}},
      {"blanks, aligned", "  " + ExportedAs(lines, "   ", false), {FieldDelimiter::Space, false}},
      {"blanks and decimal commas", ExportedAs(lines, " \t ", true), {FieldDelimiter::Space, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnalysisSettings settings;
    settings.Format = c.format;
    const Read read = ReadText(c.text, settings);
    EXPECT_EQ(read.series.FieldsPerLine, 5.0);
    EXPECT_EQ(read.series.Time, reference.series.Time);
    EXPECT_EQ(read.series.Load, reference.series.Load);
    EXPECT_EQ(read.series.Disp, reference.series.Disp);
  }
}

// Every file read with every other setting: where the read stops, the hint
// names a whole setting, and reading with it gives the file's samples. (A
// hint that named only the delimiter or only the decimal mark sent a comma
// file read with semicolons and decimal commas round in a circle.)
TEST(ReadSampleTable, FollowingTheHintReadsTheFile) {
  std::string lines;
  for (int k = 1; k <= 20; ++k) {
    lines += std::to_string(k) + ".25,0," + std::to_string(-k) + ".5,0.0" + std::to_string(k) +
             "," + std::to_string(k % 7) + ".125\r\n";
  }
  const Read reference = ReadText(lines);
  const struct {
    const char* what;
    const char* delimiter;
    TextFormat format;
  } files[] = {
      {"commas", ",", {FieldDelimiter::Comma, false}},
      {"semicolons", ";", {FieldDelimiter::Semicolon, false}},
      {"semicolons, decimal commas", ";", {FieldDelimiter::Semicolon, true}},
      {"tabs", "\t", {FieldDelimiter::Tab, false}},
      {"tabs, decimal commas", "\t", {FieldDelimiter::Tab, true}},
      {"blanks", "   ", {FieldDelimiter::Space, false}},
      {"blanks, decimal commas", " \t ", {FieldDelimiter::Space, true}},
  };
  // Every pair of different formats is tried: the text is written in one format and read in the
  // other.
  for (const auto& file : files) {
    const std::string text = ExportedAs(lines, file.delimiter, file.format.DecimalComma);
    for (const auto& read : files) {
      if (read.format == file.format) continue;
      SCOPED_TRACE(std::string(file.what) + " read as " + read.what);
      AnalysisSettings settings;
      settings.Format = read.format;
      // A wrong read may succeed. The test then requires the reference displacements and goes on
      // to the next pair.
      try {
        const Read wrong = ReadText(text, settings);
        // only a tab file read with blanks reads at all, and reads right
        EXPECT_EQ(wrong.series.Disp, reference.series.Disp);
        continue;
      } catch (const RuntimeError& error) {
        // A failed read must give error 13 and a message naming a --delimiter option. The
        // delimiter name runs from just after the option's 12 characters to the next blank.
        EXPECT_EQ(error.Number(), 13);
        const std::string message = error.what();
        const std::size_t option = message.find("--delimiter ");
        ASSERT_NE(option, std::string::npos) << message;
        const std::string name =
            message.substr(option + 12, message.find(' ', option + 12) - option - 12);
        ASSERT_TRUE(FieldDelimiterNamed(name)) << message;
        // The decimal comma is set only when the message also asks to tick it, so the hint gives
        // the delimiter and the decimal mark together.
        settings.Format = {*FieldDelimiterNamed(name),
                           message.find("tick the decimal comma") != std::string::npos};
      }
      const Read followed = ReadText(text, settings);
      EXPECT_EQ(followed.series.Time, reference.series.Time);
      EXPECT_EQ(followed.series.Load, reference.series.Load);
      EXPECT_EQ(followed.series.Disp, reference.series.Disp);
    }
  }
  // a word in a header is no sign of another format
  try {
    // If this header text throws, its message must not ask to set another format; if it reads,
    // nothing is checked.
    ReadText("Time,Load\r\n1,2\r\n");
  } catch (const RuntimeError& error) {
    EXPECT_EQ(std::string(error.what()).find("set the"), std::string::npos)
        << std::string(error.what());
  }
}

// Column 7 lies beyond the five fields of each line, so every displacement stays 0 and both
// displacement extremes end at 0.
TEST(ReadSampleTable, ColumnsBeyondTheFieldsPerLineStayZero) {
  AnalysisSettings settings;
  settings.DispColumn = 7;
  const Read read = ReadText(FiveColumnLines(10), settings);
  EXPECT_EQ(read.series.Disp[3], 0.0);
  EXPECT_EQ(read.extremes.DispMin, 0.0f);
  EXPECT_EQ(read.extremes.DispMax, 0.0f);
}

TEST(ReadSampleTable, ARaggedLineShiftsLaterSamplesAcrossColumns) {
  // 4 lines, one of them with 6 fields: 21 fields, 5.25 a line, 5 taken per
  // sample, so the extra field pushes every later sample one column on
  const std::string text = "1,2,3,4,5\r\n1,2,3,4,5,99\r\n1,2,3,4,5\r\n1,2,3,4,5\r\n";
  const Read read = ReadText(text);
  EXPECT_EQ(read.series.FieldsPerLine, 5.25);
  EXPECT_EQ(read.series.Load[2], 4.0);
  EXPECT_EQ(read.series.Load[3], 3.0);  // fields 99,1,2,3,4 make sample 3
  EXPECT_EQ(read.series.Time[3], 99.0);
  EXPECT_EQ(read.series.Disp[4], 4.0);
}

TEST(ReadSampleTable, SettingsThatNameOneColumnBothTakeIt) {
  AnalysisSettings settings;
  settings.TimeColumn = 4;
  const Read read = ReadText(FiveColumnLines(3), settings, Coefficients{2.0f, 3.0f, 1.0f});
  EXPECT_EQ(read.series.Time[2], 4000.0);
  EXPECT_EQ(read.series.Load[2], 6000.0);
}

TEST(ReadSampleTable, SkippedHeaderLinesAndTextInOtherColumns) {
  AnalysisSettings settings;
  settings.SkipLines = 2;
  const std::string text = "Test 17, specimen A\r\nTime,Step,Ch,Load,Disp\r\n0.5,x,\"a,b\",2,3\r\n";
  // The two skipped lines are the title and the header. The quoted a,b stays one field, so the
  // load is still field 4.
  const Read read = ReadText(text, settings);
  EXPECT_EQ(read.series.SampleCount, 1u);
  EXPECT_EQ(read.series.Time[1], 0.5);
  EXPECT_EQ(read.series.Load[1], 2.0);
}

TEST(ReadSampleTable, ScaledValuesAreFormedInDoubleFromTheSingleCoefficient) {
  // Coefficients are given in the order time, load, displacement. The time is the float 0.1f
  // widened to double times 0.3, not 0.1 times 0.3, and the load is -1 times 0.3.
  const Read read = ReadText("0.3,0,0,0.3,-2\r\n", {}, Coefficients{0.1f, -1.0f, 1.0f});
  EXPECT_EQ(read.series.Time[1], static_cast<double>(0.1f) * 0.3);
  EXPECT_EQ(read.series.Load[1], -0.3);
  // the extreme keeps the single-precision rounding of the sample
  EXPECT_EQ(read.extremes.TimeMax, static_cast<float>(static_cast<double>(0.1f) * 0.3));
}

TEST(ReadSampleTable, SentinelsStayWhenASeriesLiesBeyondThem) {
  // The load minimum starts from 999999 and the displacement maximum from -999999. No sample
  // passes them, so they stay as the reported extremes.
  const Read read = ReadText("1,0,0,2000000,-3000000\r\n2,0,0,1500000,-2000000\r\n");
  EXPECT_EQ(read.extremes.LoadMin, 999999.0f);  // every load lies above it
  EXPECT_EQ(read.extremes.LoadMax, 2000000.0f);
  EXPECT_EQ(read.extremes.DispMax, -999999.0f);  // every displacement lies below it
  EXPECT_EQ(read.extremes.DispMin, -3000000.0f);
}

// Cases are grouped by the expected number: 13 for text that is not a finite number in a read
// column, 6 for values out of double or single range, raw or scaled, and 62 when no data line is
// left after skipping.
TEST(ReadSampleTable, Failures) {
  AnalysisSettings skipOne;
  skipOne.SkipLines = 1;
  AnalysisSettings skipFive;
  skipFive.SkipLines = 5;
  const struct {
    const char* what;
    std::string text;
    AnalysisSettings settings;
    Coefficients coefficients;
    int number;
  } cases[] = {
      {"header text in a selected column",
       "Time,Step,Ch,Load,Disp\r\n" + FiveColumnLines(3),
       {},
       {},
       13},
      {"a word in the load column", "1,2,3,4,5\r\n1,2,3,x,5\r\n", {}, {}, 13},
      {"12abc", "1,2,3,12abc,5\r\n", {}, {}, 13},
      {"inf", "1,2,3,inf,5\r\n", {}, {}, 13},
      {"beyond double range", "1,2,3,1e400,5\r\n", {}, {}, 6},
      {"scaled beyond single range", "1,2,3,1e30,5\r\n", {}, {1.0f, 1e10f, 1.0f}, 6},
      {"beyond single range", "1,2,3,4,-5e38\r\n", {}, {}, 6},
      {"header only", "Time,Step,Ch,Load,Disp\r\n", skipOne, {}, 62},
      {"header and blank lines only", "Time\r\n\r\n  \r\n", skipOne, {}, 62},
      {"fewer lines than to skip", "a\r\nb\r\n", skipFive, {}, 62},
      {"an empty file", "", {}, {}, 62},
  };
  // In the scaled case, 1e30 fits a float, but 1e30 times the load coefficient 1e10 is 1e40,
  // beyond the largest float.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorNumberOf(c.text, c.settings, c.coefficients), c.number);
  }
}

// The message must name the offending text, with NUL, tab and escape written as \0, \t and \x1b,
// followed by its column and sample.
TEST(ReadSampleTable, ADetailShowsTheTextsControlCharactersEscaped) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string text;
    std::string detail;
  } cases[] = {
      // a NUL once cut the detail after it, column and sample with it
      {"a NUL", "1,2,3,4,5\r\n1,2,3,12\0,5\r\n"s, "text \"12\\0\" in column 4 of sample 2"},
      {"a tab", "1,2,3,4\t5,6\r\n", "text \"4\\t5\" in column 4 of sample 1"},
      {"an escape sequence", "1,2,3,4,\x1b[2J\r\n", "text \"\\x1b[2J\" in column 5 of sample 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadText(c.text);
      ADD_FAILURE() << "read without an error";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Number(), 13);
      EXPECT_EQ(std::string(error.what()), c.detail);
    }
  }
}

// What a read gives, failure included, to compare reads of one text.
struct Outcome {
  Read read;
  int number = 0;
  std::string detail;
};

Outcome ReadIn(const std::string& text, unsigned threads, std::size_t blockBytes,
               AnalysisSettings settings = {}) {
  settings.Threads = threads;
  settings.ReadBlockBytes = blockBytes;
  Outcome outcome;
  try {
    outcome.read = ReadText(text, settings);
  } catch (const RuntimeError& error) {
    outcome.number = error.Number();
    outcome.detail = error.what();
  }
  return outcome;
}

void ExpectSameAsOneWholeBlock(const std::string& text, AnalysisSettings settings = {}) {
  // The reference read uses one thread and a block one byte larger than the text, so the whole
  // text is a single block.
  const Outcome whole = ReadIn(text, 1, text.size() + 1, settings);
  // block edges fall inside quotes, numbers and CR LF pairs, and on lines
  // longer than a block
  for (const std::size_t blockBytes : {1u, 2u, 3u, 7u, 16u, 64u, 1000u}) {
    for (const unsigned threads : {1u, 3u, 8u}) {
      SCOPED_TRACE(::testing::Message() << blockBytes << "-byte blocks, " << threads << " threads");
      const Outcome blocks = ReadIn(text, threads, blockBytes, settings);
      // The error numbers must match before anything else; a mismatch ends the helper. When both
      // reads fail, only the message is compared further.
      ASSERT_EQ(blocks.number, whole.number);
      EXPECT_EQ(blocks.detail, whole.detail);
      if (whole.number != 0) continue;
      EXPECT_EQ(blocks.read.series.SampleCount, whole.read.series.SampleCount);
      EXPECT_EQ(blocks.read.series.FieldsPerLine, whole.read.series.FieldsPerLine);
      EXPECT_EQ(blocks.read.series.Time, whole.read.series.Time);
      EXPECT_EQ(blocks.read.series.Load, whole.read.series.Load);
      EXPECT_EQ(blocks.read.series.Disp, whole.read.series.Disp);
      const SeriesExtremes& a = blocks.read.extremes;
      const SeriesExtremes& b = whole.read.extremes;
      EXPECT_EQ(
          std::vector<float>({a.TimeMin, a.TimeMax, a.LoadMin, a.LoadMax, a.DispMin, a.DispMax}),
          std::vector<float>({b.TimeMin, b.TimeMax, b.LoadMin, b.LoadMax, b.DispMin, b.DispMax}));
    }
  }
}

TEST(ReadSampleTable, BlocksAndThreadsDoNotChangeWhatIsRead) {
  AnalysisSettings skipTwo;
  skipTwo.SkipLines = 2;
  // a header, ragged lines, quotes with commas, an empty field, a long line,
  // a lone line feed and blank lines at the end
  const std::string ragged =
      "Time,Step,Ch,Load,Disp\r\n\"units\",s,,kN,mm\r\n"
      "0.1,1,\"a,b\",2.5,-1.25\r\n0.2,1,x,3.5,-2.25,77\r\n0.3,\"2\",y,,-3.125\r\n"
      "0.4,2,z,-4.5," +
      std::string(300, '9') +
      "e-300\n0.5,2,w,5.5,4\r\n0.6,3,v,6.5\r\n"
      "0.7,3,u,-7.5,5\r\n  \r\n\r\n";
  // Two lines are skipped: the header and the units line. The rest holds a sixth field, an empty
  // load, a displacement of 300 nines before e-300, a lone LF and blank lines at the end.
  ExpectSameAsOneWholeBlock(ragged, skipTwo);
  // old Mac line ends, and every other format
  std::string mac = ragged;
  // Each LF becomes CR, so a CR LF pair turns into two CRs and the lone LF into a lone CR.
  for (char& c : mac) c = c == '\n' ? '\r' : c;
  ExpectSameAsOneWholeBlock(mac, skipTwo);
  AnalysisSettings spaces = skipTwo;
  spaces.Format = {FieldDelimiter::Space, true};
  // Thirty numbered lines exported with blanks and a tab between fields, plus a trailing blank
  // line, are read as blank-delimited with decimal commas.
  ExpectSameAsOneWholeBlock(testing::ExportedAs(FiveColumnLines(30), "  \t", false) + "  \r\n",
                            spaces);
}

TEST(ReadSampleTable, TheFailureThatComesFirstInTheFileIsTheOneReported) {
  const struct {
    const char* what;
    std::string text;
    int number;
  } cases[] = {
      {"two words in the load column",
       FiveColumnLines(20) + "1,2,3,x,5\r\n" + FiveColumnLines(20) + "1,2,3,y,5\r\n", 13},
      // the overflow of sample 2 comes to light after its last field, before
      // the text of sample 3
      {"a value too large, then a word", "1,2,3,4,5\r\n1,2,3,4,-5e38\r\n1,2,3,x,5\r\n", 6},
      // the word in sample 2's load column comes before sample 2's extremes
      {"a word before a value too large in one sample",
       "1,2,3,4,5\r\n1,2,3,x,5e38\r\n1,2,3,4,5e38\r\n", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A single-block read must report the expected number. The helper then requires every block
    // size and thread count to report the same number and message.
    EXPECT_EQ(ReadIn(c.text, 1, c.text.size() + 1).number, c.number);
    ExpectSameAsOneWholeBlock(c.text);
  }
}

TEST(AmplitudesOf, TheLargerOfMaximumAndMagnitudeOfMinimum) {
  SeriesExtremes x;
  x.DispMax = 3;
  x.DispMin = -5;
  x.LoadMax = 5;
  x.LoadMin = -5;
  // Each amplitude is the larger of the maximum and the magnitude of the minimum: a displacement
  // maximum of 3 and minimum of -5 give 5.
  const Amplitudes a = AmplitudesOf(x);
  EXPECT_EQ(a.Disp, 5.0f);
  EXPECT_EQ(a.Load, 5.0f);
}

}  // namespace
}  // namespace hystrel
