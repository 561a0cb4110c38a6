#include "report/ReportLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <sstream>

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

// Numbered words, "d0 of the item\nd1 of the item..." with `join` between
// them: texts that wrap or break over pages, and say where each piece went.
std::string Numbered(const std::string& stem, std::size_t count, const std::string& join) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) {
    text += (k > 0 ? join : "") + stem + std::to_string(k) + (join == "\n" ? " of the item" : "");
  }
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The box of a placed text's line: from its top to the next line's, as
// wide as the text; half a unit in on each side, so that lines set one
// below the other are apart.
QRectF BoxOf(const PlacedText& text, const ReportFonts& fonts) {
  return QRectF(text.X, text.Y - fonts.Ascent(text.Role), fonts.Width(text.Role, text.Text),
                fonts.LineHeight(text.Role))
      .adjusted(0.5, 0.5, -0.5, -0.5);
}

// Texts that run over a page: every piece of them is placed, in order,
// inside the page's body, on no other text, with its heading on each page
// it is on, and the report still ends with its signatures.
TEST(LayOutReport, WhatIsTallerThanAPageGoesOnOverPagesInsideTheirBodies) {
  const ReportFonts fonts;
  const auto fields = [](std::string value) {
    return ReportFields{{{"Item tested", "S-1"},
                         {"Description of the item", std::move(value)},
                         {"Date of receipt", "2026-12-01"}}};
  };
  const auto table = [](std::string remark) {
    ReportTable cycles;
    cycles.Headings = {"cycle", "remark"};
    cycles.TextColumns = {false, true};
    for (int r = 1; r <= 12; ++r) cycles.Rows.push_back({std::to_string(r), r == 6 ? remark : ""});
    return cycles;
  };
  const std::vector<Signatory> two = {{"Tested by", "A. Tester"}, {"Approved by", "B. Head"}};
  const std::string longRole = "Approved on behalf of the Structural Testing Division by";
  std::vector<Signatory> forty, twenty;
  std::string fortyWords, twentyWords;
  for (std::size_t k = 0; k < 40; ++k) {
    const std::string number = (k < 10 ? "0" : "") + std::to_string(k);
    forty.push_back({"R" + number, "P" + number});
    fortyWords += " R" + number + " P" + number;
  }
  for (std::size_t k = 0; k < 20; ++k) {
    twenty.push_back({longRole, Numbered("P" + std::to_string(k) + "-", 9, " ")});
    twentyWords += " " + longRole + " " + twenty.back().Name;
  }
  const struct {
    const char* what;
    std::vector<ReportBlock> blocks;
    std::vector<Signatory> signatures;
    std::vector<std::string> words;  // in this order, among others
    char stem;                       // of the words of what runs over pages
    std::string heading;             // on every page that holds one of those
  } cases[] = {
      {"40 signatories", {ReportText{"Text."}}, forty, Words(fortyWords), 'P', "Signature"},
      {"a long name and role",
       {ReportText{"Text."}},
       {{longRole, Numbered("Bartholomew", 12, " ")}, {"Tested by", "A"}},
       Words(longRole + " " + Numbered("Bartholomew", 12, " ") + " Tested by A"),
       'B',
       "Signature"},
      {"20 signatories of several lines each",
       {ReportText{"Text."}},
       twenty,
       Words(twentyWords),
       'P',
       "Signature"},
      {"a field of 120 lines",
       {fields(Numbered("d", 120, "\n"))},
       two,
       Words("S-1 " + Numbered("d", 120, " ") + " 2026-12-01"),
       'd',
       "Description"},
      {"a field of one word 40,000 characters long",
       {fields(std::string(40000, 'x') + " d-end")},
       two,
       Words("S-1 d-end 2026-12-01"),
       'd',
       "Description"},
      {"a field that starts at the foot of a page",
       {ReportText{std::string(5000, 'a')}, fields(Numbered("d", 120, "\n"))},
       two,
       Words(Numbered("d", 120, " ") + " 2026-12-01"),
       'd',
       "Description"},
      {"a table row of 150 lines",
       {table(Numbered("r", 150, "\n"))},
       two,
       Words("5 6 " + Numbered("r", 150, " ") + " 7 12"),
       'r',
       "remark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestReport report;
    report.Title = "Test report";
    report.Sections.push_back({"Item", false, false, c.blocks});
    report.Signatures = c.signatures;
    const auto pages = LayOutReport(report, Paper::A4, fonts, ReportPictures());
    std::size_t next = 0;  // the next of the words to find
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(p);
      const ReportPage& page = pages[p];
      const PageFrame frame = FrameOf(page.Size, fonts);
      bool holdsPieces = false, holdsHeading = false;
      for (std::size_t t = 0; t < page.Texts.size(); ++t) {
        const PlacedText& text = page.Texts[t];
        const QRectF box = BoxOf(text, fonts);
        EXPECT_TRUE(frame.Body.contains(box)) << text.Text << " at " << text.Y;
        for (std::size_t u = 0; u < t; ++u) {
          EXPECT_FALSE(box.intersects(BoxOf(page.Texts[u], fonts)))
              << text.Text << " on " << page.Texts[u].Text;
        }
        for (const std::string& word : Words(text.Text)) {
          holdsHeading = holdsHeading || word == c.heading;
          if (next < c.words.size() && word == c.words[next]) {
            ++next;
            holdsPieces = holdsPieces || word[0] == c.stem;
          }
        }
      }
      if (holdsPieces) {
        EXPECT_TRUE(holdsHeading);
      }
      for (const PlacedLine& line : page.Lines) {
        EXPECT_LT(std::max(line.Line.y1(), line.Line.y2()), frame.Footer.top() - 50);
      }
    }
    EXPECT_EQ(next, c.words.size()) << "not placed in order: " << c.words[next];
    // the block of signatures begins, and the report ends, with a signatory
    const auto holds = [](const ReportPage& page, const std::string& text) {
      for (const PlacedText& placed : page.Texts) {
        const auto words = Words(placed.Text);
        if (std::find(words.begin(), words.end(), Words(text)[0]) != words.end()) return true;
      }
      return false;
    };
    for (const ReportPage& page : pages) {
      if (holds(page, "Authorisation")) {
        EXPECT_TRUE(holds(page, c.signatures.front().Role));
      }
    }
    EXPECT_TRUE(holds(pages.back(), c.signatures.back().Name));
    const auto last = TextsOf(pages.back());
    EXPECT_EQ(last.back(), "End of report");
  }
}

// The header's and the footer's texts stand apart inside their bands; the
// report number is whole on every page, and what gives way to it goes to
// the line below or is cut short with "…".
TEST(BandTexts, KeepsThePiecesApartAndTheReportNumberWhole) {
  const ReportFonts fonts;
  const std::string lab = "Structural Testing Laboratory";
  const std::string longLab = lab + " of the Department of Civil, Environmental and Geomatic " +
                              "Engineering, Building 7, Third Floor, East Wing, Hall B";
  const std::string longNumber = "STL/2026/SEISMIC-DEVICES/LOT-0042/REV-3/ANNEX-B/PART-2";
  const std::string twoLines = longNumber + " (supersedes " + longNumber + " and STL/2025/0031)";
  const std::string threeLines = twoLines + " " + twoLines;
  const std::string longDate = "2026-12-15 (corrected edition)";
  const struct {
    const char* what;
    std::string laboratory, number, date;
    bool landscape;
    std::vector<std::string> whole;  // texts placed as they are
    std::vector<std::string> cut;    // texts placed cut short, by their start
    bool numberWhole = true;
  } cases[] = {
      {"short texts: as they always were",
       lab,
       "R-7",
       "2026-12-15",
       false,
       {lab, "Test report", "Report number: R-7    Date of issue: 2026-12-15", "page 12 of 40"},
       {}},
      {"a long date: on a line of its own",
       lab,
       longNumber,
       longDate,
       false,
       {"Report number: " + longNumber, "Date of issue: " + longDate, "page 12 of 40"},
       {}},
      {"the same across the page: room for all",
       lab,
       longNumber,
       longDate,
       true,
       {"Report number: " + longNumber + "    Date of issue: " + longDate},
       {}},
      {"a long laboratory: cut short", longLab, "R-7", "2026-12-15", false, {"Test report"}, {lab}},
      {"a number longer than the line: on two lines, no date",
       lab,
       twoLines,
       longDate,
       false,
       {"page 12 of 40"},
       {}},
      {"a number longer than two lines: the second cut short",
       lab,
       threeLines,
       longDate,
       false,
       {"page 12 of 40"},
       {"STL/2026/SEISMIC-DEVICES/LOT-0042/REV-3/ANNEX-B/PART-2 and"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestReport report;
    report.Title = "Test report";
    report.Laboratory = c.laboratory;
    report.Number = c.number;
    report.IssueDate = c.date;
    QSizeF page = PageSizeOf(Paper::A4).sizePoints() * kUnitsPerPoint;
    if (c.landscape) page.transpose();
    const PageFrame frame = FrameOf(page, fonts);
    const auto texts = BandTexts(report, page, 12, 40, fonts);
    std::string all;  // the texts in order, one after the other
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const QRectF box = BoxOf(texts[t], fonts);
      all += texts[t].Text + "|";
      EXPECT_GE(box.left(), frame.Header.left()) << texts[t].Text;
      EXPECT_LE(box.right(), frame.Header.right()) << texts[t].Text;
      // in a band, or at most a line below the footer's, in the margin
      EXPECT_TRUE(box.bottom() < frame.Body.top() || box.top() > frame.Body.bottom());
      EXPECT_LE(box.bottom(), frame.Footer.bottom() + frame.Footer.height());
      for (std::size_t u = 0; u < t; ++u) {
        EXPECT_FALSE(box.intersects(BoxOf(texts[u], fonts)))
            << texts[t].Text << " on " << texts[u].Text;
      }
    }
    SCOPED_TRACE(all);
    for (const std::string& text : c.whole) {
      EXPECT_NE(all.find(text + "|"), std::string::npos) << text;
    }
    for (const std::string& start : c.cut) {
      const auto at = all.find(start);
      ASSERT_NE(at, std::string::npos) << start;
      EXPECT_EQ(all.substr(all.find('|', at) - 3, 4), "…|");
    }
    // every character of the number is on the page, in order
    std::string number;
    for (const PlacedText& text : texts) {
      if (text.Y > frame.Body.bottom() && text.Text.rfind("page ", 0) != 0) number += text.Text;
    }
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    std::string wanted = "Reportnumber:" + c.number;
    wanted.erase(std::remove(wanted.begin(), wanted.end(), ' '), wanted.end());
    if (c.numberWhole) {
      EXPECT_EQ(number.rfind(wanted, 0), 0u) << number;
    }
  }
}

}  // namespace
}  // namespace hystrel
