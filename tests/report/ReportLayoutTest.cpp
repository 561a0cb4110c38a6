#include "report/ReportLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>

namespace hystrel {
namespace {

TEST(WrapText, BreaksBetweenWordsKeepsItsOwnBreaksAndCutsOnlyBetweenCharacters) {
  const ReportFonts fonts;
  const double word = fonts.Width(FontRole::Body, "laboratory");
  const struct {
    std::string text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 1e9, {}},
      {"one line", 1e9, {"one line"}},
      {"first\nsecond", 1e9, {"first", "second"}},
      {"first\n\nthird", 1e9, {"first", "", "third"}},  // a blank line stays
      {"laboratory laboratory laboratory", word * 2.2, {"laboratory laboratory", "laboratory"}},
      // a word wider than the line is cut between its characters (the
      // digits are all as wide)
      {"01234567890123456789012345",
       fonts.Width(FontRole::Body, "0123456789") + 1,
       {"0123456789", "0123456789", "012345"}},
      // never inside a character of several bytes
      {"試験所試験所", fonts.Width(FontRole::Body, "試験") + 1, {"試験", "所試", "験所"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(c.text, c.width, FontRole::Body, fonts), c.lines);
  }
}

// A word wider than the line is cut where a scan of its prefixes, one
// character longer each time, would first find one too wide; the cut is
// searched for, so that a long word is not measured over and over.
TEST(WrapText, CutsALongWordWhereTheFirstPrefixTooWideBegins) {
  const ReportFonts fonts;
  const auto scanned = [&](const std::string& word, double width) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t at = 0; at < word.size();) {
      std::size_t length = 1;
      while (at + length < word.size() &&
             (static_cast<unsigned char>(word[at + length]) & 0xC0) == 0x80) {
        ++length;
      }
      const std::string character = word.substr(at, length);
      at += length;
      if (!piece.empty() && fonts.Width(FontRole::Body, piece + character) > width) {
        pieces.push_back(piece);
        piece.clear();
      }
      piece += character;
    }
    pieces.push_back(piece);
    return pieces;
  };
  // characters of one to four bytes and of different widths
  std::string word;
  for (int k = 0; k < 60; ++k)
    word += k % 7 == 0 ? "W" : k % 5 == 0 ? "µ" : k % 3 == 0 ? "試" : "i";
  word += "𝐀𝐁";
  for (const double width : {1.0, 40.0, 95.0, 300.0, 1234.5}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(WrapText(word, width, FontRole::Body, fonts), scanned(word, width));
  }
}

// The cells' quick measure must be the general one: right-aligned numbers
// would otherwise not line up with the headings and the other rows.
TEST(CellText, MeasuresNumbersAsTheFontDoes) {
  const ReportFonts fonts;
  const QFontMetricsF metrics(fonts.Font(FontRole::Cell));
  for (const char* text : {"0", "-82.09", "6.998851", "1.5E+10", "average", "flagged", "[kN/mm]"}) {
    SCOPED_TRACE(text);
    const auto quick = fonts.Cells(FontRole::Cell)->Width(text);
    ASSERT_TRUE(quick.has_value());
    EXPECT_NEAR(*quick, metrics.horizontalAdvance(QString::fromLatin1(text)), 0.01);
  }
  // anything beyond printable ASCII goes the general way
  EXPECT_FALSE(fonts.Cells(FontRole::Cell)->Width("µm").has_value());
  EXPECT_FALSE(fonts.Cells(FontRole::Cell)->Width("a\tb").has_value());
}

// A report of a long table in a landscape section and a few signatures.
TestReport LongReport(std::size_t rows) {
  ReportTable table;
  table.Headings = {"cycle", "keq\n[kN/mm]", "flagged"};
  table.TextColumns = {false, false, true};
  for (std::size_t r = 1; r <= rows; ++r) {
    table.Rows.push_back(
        {std::to_string(r), "6.99" + std::to_string(r), r % 7 == 0 ? "flagged" : ""});
  }
  table.Rows.push_back({"average", "6.998851", ""});
  table.SummaryRows = 1;
  TestReport report;
  report.Title = "Test report";
  report.Sections.push_back({"Results", false, false, {ReportText{"Before the table."}}});
  report.Sections.push_back({"Cycle table", true, true, {std::move(table)}});
  report.Signatures = {{"Tested by", "A. Tester"}, {"Approved by", ""}};
  return report;
}

std::vector<std::string> TextsOf(const ReportPage& page) {
  std::vector<std::string> texts;
  for (const PlacedText& text : page.Texts) texts.push_back(text.Text);
  return texts;
}

TEST(LayOutReport, ALongTableRunsOverPagesWithItsHeadingsOnEach) {
  const ReportFonts fonts;
  const std::size_t rows = 200;
  const auto pages = LayOutReport(LongReport(rows), Paper::A4, fonts, ReportPictures());
  ASSERT_GE(pages.size(), 4u);
  EXPECT_FALSE(pages[0].Landscape);
  // the table's pages are landscape, each with the headings, and every row
  // is on one of them, in order, once
  std::vector<std::string> cycles;
  for (std::size_t p = 1; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    const ReportPage& page = pages[p];
    EXPECT_TRUE(page.Landscape);
    EXPECT_GT(page.Size.width(), page.Size.height());
    const auto texts = TextsOf(page);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "cycle"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "[kN/mm]"), 1);
    for (const PlacedText& text : page.Texts) {
      const bool number =
          !text.Text.empty() && std::isdigit(static_cast<unsigned char>(text.Text[0]));
      if (text.Role == FontRole::Cell && (number || text.Text == "average") &&
          text.Text.rfind("6.99", 0) != 0) {
        cycles.push_back(text.Text);
      }
    }
    // nothing is set outside the page's body
    const PageFrame frame = FrameOf(page.Size, fonts);
    for (const PlacedText& text : page.Texts) {
      EXPECT_GE(text.Y, frame.Body.top()) << text.Text;
      EXPECT_LE(text.Y, frame.Body.bottom()) << text.Text;
    }
  }
  ASSERT_EQ(cycles.size(), rows + 1);
  for (std::size_t r = 0; r < rows; ++r) EXPECT_EQ(cycles[r], std::to_string(r + 1));
  // the signatures and the end of the report follow it
  const auto last = TextsOf(pages.back());
  EXPECT_NE(std::find(last.begin(), last.end(), "A. Tester"), last.end());
  EXPECT_EQ(pages.back().Texts.back().Text, "End of report");
}

TEST(LayOutReport, TheEndOfATableAndTheSignaturesAreNeverAloneOrSplit) {
  const ReportFonts fonts;
  // tables of every length put their end and the signatures at every place
  // on a page
  for (std::size_t rows = 20; rows <= 120; ++rows) {
    SCOPED_TRACE(rows);
    const auto pages = LayOutReport(LongReport(rows), Paper::Letter, fonts, ReportPictures());
    std::size_t lastRows = 0;
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
      const auto texts = TextsOf(*page);
      if (std::find(texts.begin(), texts.end(), "average") == texts.end()) continue;
      for (const std::string& text : texts) {
        if (text == "average" || text == std::to_string(rows) || text == std::to_string(rows - 1)) {
          ++lastRows;
        }
      }
      break;
    }
    EXPECT_EQ(lastRows, 3u);
    for (const ReportPage& page : pages) EXPECT_FALSE(page.Texts.empty()) << "a blank page";
    const auto last = TextsOf(pages.back());
    for (const std::string text : {"Authorisation", "Tested by", "Approved by", "End of report"}) {
      EXPECT_NE(std::find(last.begin(), last.end(), text), last.end()) << text;
    }
  }
}

}  // namespace
}  // namespace hystrel
