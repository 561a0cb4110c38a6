#pragma once

#include <QFont>
#include <QLineF>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/qt/ChartPicture.h"
#include "report/CellText.h"
#include "signoff/TestReport.h"

namespace hystrel {

QPageSize PageSizeOf(Paper paper);

// Lengths on a report's pages are in the PDF writer's device units: a tenth
// of a point (1/720 in), fine enough that every glyph can stand at a whole
// unit. The fonts have pixel sizes in these units.
inline constexpr int kReportResolution = 720;
inline constexpr double kUnitsPerPoint = 10.0;

enum class FontRole { Title, Heading, Body, Cell, CellHeading, Small, SmallBold };

// The fonts a report is set in (Liberation Sans, which fonts-liberation2
// installs; text in other scripts falls back to the system's fonts, the IPA
// fonts for Japanese), with their line heights and the table cells' quick
// measure.
class ReportFonts {
 public:
  ReportFonts();
  const QFont& Font(FontRole role) const { return fonts_[Index(role)]; }
  double LineHeight(FontRole role) const { return lineHeights_[Index(role)]; }
  double Ascent(FontRole role) const { return ascents_[Index(role)]; }
  // The width of a text in device units.
  double Width(FontRole role, const std::string& text) const;
  // The quick measure and glyphs of the table cells' fonts; nothing for the
  // other roles.
  const CellText* Cells(FontRole role) const;

 private:
  static std::size_t Index(FontRole role) { return static_cast<std::size_t>(role); }
  std::array<QFont, 7> fonts_;
  std::array<double, 7> lineHeights_{};
  std::array<double, 7> ascents_{};
  std::unique_ptr<CellText> cells_, cellHeadings_;
};

// How a text stands out: plain, a label beside its value, or a note (a
// warning the reader must weigh).
enum class Tone { Plain, Label, Note };

// What is drawn on a page, in device units from its top left corner; a
// text at its left end on its baseline.
struct PlacedText {
  double X = 0.0, Y = 0.0;
  std::string Text;
  FontRole Role = FontRole::Body;
  Tone Look = Tone::Plain;
};
struct PlacedLine {
  QLineF Line;
  double Width = 5.0;  // half a point
  bool Light = false;
};
struct PlacedChart {
  ReportChart Chart;
  std::size_t Device = 0;
  QRectF Area;
};

struct ReportPage {
  bool Landscape = false;
  QSizeF Size;
  std::vector<PlacedText> Texts;
  std::vector<PlacedLine> Lines;
  std::vector<PlacedChart> Charts;
};

// Where the header, the body and the footer of a page lie.
struct PageFrame {
  QRectF Header;  // a line of small text, ruled off below
  QRectF Body;
  QRectF Footer;  // ruled off above
};
PageFrame FrameOf(QSizeF page, const ReportFonts& fonts);

// The texts of a page's header and footer (page `number` of `count`, from
// 1): the laboratory at the left of the header and the report's title at
// its right; the report number and the date of issue at the left of the
// footer and the page's number at its right. So that every page names its
// report whole where that can be, the report number keeps its line: a
// date that does not fit beside it goes to a line below, in the page's
// margin, and a number too long for its line goes on to that line in the
// date's place (the title page's fields give them all). A laboratory that
// does not fit beside the title, and what is still too long, are cut short
// ("...").
std::vector<PlacedText> BandTexts(const TestReport& report, QSizeF page, std::size_t number,
                                  std::size_t count, const ReportFonts& fonts);

// The picture of a device's chart (the device's number in a lot, from 0;
// 0 in a device's own report), or nothing where there is none.
using ReportPictures = std::function<const ChartPicture*(std::size_t device, ReportChart chart)>;

// The size a chart's picture takes on a page at most, in device units: a
// picture's pixel is 0.6 points, so that its 12-pixel labels come out at
// 7.2 points, as the tables' numbers. It is drawn smaller where the page is
// narrower.
inline constexpr double kUnitsPerPicturePixel = 6.0;

// Lays a report out on pages of the paper: the title and the sections in
// order (a section that asks for a new page, or for the other orientation,
// starts one), tables split between pages with their headings repeated,
// and at the end the signatures and the end of the report, on one page
// where one holds them. What is taller than a page goes on over pages: a
// field with its label repeated, a table row below the headings, the
// signatures below their column titles. The header and the footer of each
// page are left to the painting, which knows how many pages there are
// (BandTexts).
std::vector<ReportPage> LayOutReport(const TestReport& report, Paper paper,
                                     const ReportFonts& fonts, const ReportPictures& pictures);

// The lines a text takes in a width: its own line breaks kept, the rest
// broken between words, and a word wider than the width between characters.
std::vector<std::string> WrapText(const std::string& text, double width, FontRole role,
                                  const ReportFonts& fonts);

}  // namespace hystrel
