#include "report/ReportLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace hystrel {
namespace {

constexpr double Points(double points) {
  return points * kUnitsPerPoint;
}
constexpr double Millimetres(double mm) {
  return Points(mm * 72.0 / 25.4);
}

constexpr double kSideMargin = Millimetres(18);
constexpr double kEndMargin = Millimetres(12);
constexpr double kBandGap = Points(6);        // between a band's rule and the body
constexpr double kCellPad = Points(2.5);      // on each side of a table cell
constexpr double kFieldGap = Points(12);      // between a label and its value
constexpr double kBlockGap = Points(7);       // after a paragraph, a table, a chart
constexpr double kSectionGap = Points(10);    // before a section's heading
constexpr double kSignHeight = Points(30);    // room to sign in
constexpr double kLabelColumn = Points(100);  // the labels of a list of fields, at least
// the lines of a field or a table row taller than a page that must fit
// below what is there for it to begin on that page
constexpr double kFewLines = 3.0;

QFont ReportFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // the outlines' own advances, which the PDF carries, not ones fitted to a
  // screen's pixels
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

// The length of a UTF-8 character that starts with this byte.
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The end of the longest run of whole characters of a text from `from`
// that fits in a width, one character at least. The runs tried grow by
// doubling and are then halved between the last that fitted and the first
// that did not, so that a piece costs a few measures of about its own
// length, never one of the rest of the text: measuring every prefix of the
// rest, as it once did, took 15 s for a description of 200,000 characters
// without a space.
std::size_t FittingPrefix(const std::string& text, std::size_t from, double width, FontRole role,
                          const ReportFonts& fonts) {
  const auto next = [&](std::size_t at) {
    return std::min(text.size(), at + CharacterLength(static_cast<unsigned char>(text[at])));
  };
  // the end of the character that holds byte `at`, or `at` where one begins
  const auto boundary = [&](std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  const auto fits = [&](std::size_t end) {
    return fonts.Width(role, text.substr(from, end - from)) <= width;
  };
  std::size_t good = next(from);  // fits, or is the one character that must go
  std::size_t bad = text.size() + 1;
  for (std::size_t step = 2; good < text.size(); step *= 2) {
    const std::size_t end = std::max(boundary(std::min(text.size(), from + step)), next(good));
    if (!fits(end)) {
      bad = end;
      break;
    }
    good = end;
  }
  if (bad > text.size()) return good;
  while (true) {
    std::size_t middle = good + (bad - good) / 2;
    while (middle > good && (static_cast<unsigned char>(text[middle]) & 0xC0) == 0x80) --middle;
    if (middle == good) middle = boundary(good + (bad - good) / 2);
    if (middle <= good || middle >= bad) return good;
    (fits(middle) ? good : bad) = middle;
  }
}

// Lays the blocks out, page after page.
class Layout {
 public:
  Layout(Paper paper, const ReportFonts& fonts, const ReportPictures& pictures)
      : paper_(paper), fonts_(fonts), pictures_(pictures) {}

  std::vector<ReportPage> Run(const TestReport& report) {
    NewPage(false);
    Line(report.Title, FontRole::Title);
    y_ += Points(4);
    for (const ReportSection& section : report.Sections) Section(section);
    Signatures(report.Signatures);
    return std::move(pages_);
  }

 private:
  ReportPage& Page() { return pages_.back(); }
  double Left() const { return body_.left(); }
  double Width() const { return body_.width(); }
  bool AtTop() const { return y_ <= body_.top(); }

  void NewPage(bool landscape) {
    ReportPage page;
    page.Landscape = landscape;
    const QSizeF portrait = PageSizeOf(paper_).sizePoints() * kUnitsPerPoint;
    page.Size = landscape ? portrait.transposed() : portrait;
    body_ = FrameOf(page.Size, fonts_).Body;
    pages_.push_back(std::move(page));
    y_ = body_.top();
  }

  // Makes room for `height` below the cursor, on a new page if need be;
  // true when a new page was begun.
  bool Room(double height) {
    if (y_ + height <= body_.bottom() || AtTop()) return false;
    NewPage(Page().Landscape);
    return true;
  }

  void Text(double x, double top, const std::string& text, FontRole role, Tone look) {
    Page().Texts.push_back({x, top + fonts_.Ascent(role), text, role, look});
  }

  void Rule(double x0, double x1, double y, bool light = false) {
    Page().Lines.push_back({QLineF(x0, y, x1, y), light ? Points(0.25) : Points(0.5), light});
  }

  // One line of text across the body.
  void Line(const std::string& text, FontRole role, Tone look = Tone::Plain) {
    const double height = fonts_.LineHeight(role);
    Room(height);
    Text(Left(), y_, text, role, look);
    y_ += height;
  }

  void Section(const ReportSection& section) {
    const bool landscape = section.Landscape;
    if (landscape != Page().Landscape || (section.NewPage && !AtTop())) NewPage(landscape);
    if (!section.Title.empty()) {
      if (!AtTop()) y_ += kSectionGap;
      // a heading stays with the start of what it heads
      Room(fonts_.LineHeight(FontRole::Heading) + 4 * fonts_.LineHeight(FontRole::Body));
      Line(section.Title, FontRole::Heading);
      y_ += Points(3);
    }
    device_ = section.Device;
    for (const ReportBlock& block : section.Blocks) {
      std::visit([this](const auto& each) { Block(each); }, block);
    }
  }

  void Block(const ReportText& text) {
    for (const std::string& line : WrapText(text.Text, Width(), FontRole::Body, fonts_)) {
      Line(line, FontRole::Body, text.Note ? Tone::Note : Tone::Plain);
    }
    y_ += kBlockGap / 2;
  }

  void Block(const ReportFields& fields) {
    double labels = 0.0;
    for (const ReportField& field : fields.Fields) {
      labels = std::max(labels, fonts_.Width(FontRole::Body, field.Label));
    }
    // one column for the values of a page's lists, unless a label is wider
    labels = std::min(std::max(labels, kLabelColumn), Width() * 0.3);
    const double valueLeft = Left() + labels + kFieldGap;
    const double valueWidth = Width() - labels - kFieldGap;
    const double height = fonts_.LineHeight(FontRole::Body);
    for (const ReportField& field : fields.Fields) {
      auto labelLines = WrapText(field.Label, labels, FontRole::Body, fonts_);
      const auto valueLines = WrapText(field.Value, valueWidth, FontRole::Body, fonts_);
      std::size_t rows = std::max<std::size_t>({1, labelLines.size(), valueLines.size()});
      // a field stays on one page where one holds it; a longer one starts
      // where a few of its lines fit and goes on over the pages, its label
      // repeated at the top of each
      const double all = static_cast<double>(rows) * height;
      Room(all <= body_.height() ? all : kFewLines * height);
      std::size_t labelFrom = 0;  // the row the label's lines start at
      for (std::size_t k = 0; k < rows; ++k) {
        if (y_ + height > body_.bottom() && !AtTop()) {
          NewPage(Page().Landscape);
          labelLines = WrapText(field.Label + " (continued)", labels, FontRole::Body, fonts_);
          labelFrom = k;
          rows = std::max(rows, k + labelLines.size());
        }
        if (k - labelFrom < labelLines.size()) {
          Text(Left(), y_, labelLines[k - labelFrom], FontRole::Body, Tone::Label);
        }
        if (k < valueLines.size()) Text(valueLeft, y_, valueLines[k], FontRole::Body, Tone::Plain);
        y_ += height;
      }
      y_ += Points(1.5);
    }
    y_ += kBlockGap;
  }

  void Block(const ReportTable& table);

  void Block(ReportChart chart) {
    const ChartPicture* picture = pictures_ ? pictures_(device_, chart) : nullptr;
    if (picture == nullptr) return;
    QSizeF size = QSizeF(picture->Size()) * kUnitsPerPicturePixel;
    if (size.width() > Width()) size *= Width() / size.width();
    if (size.height() > body_.height()) size *= body_.height() / size.height();
    Room(size.height());
    Page().Charts.push_back(
        {chart, device_, QRectF(QPointF(Left() + (Width() - size.width()) / 2, y_), size)});
    y_ += size.height() + kBlockGap;
  }

  void Signatures(const std::vector<Signatory>& signatures);

  Paper paper_;
  const ReportFonts& fonts_;
  const ReportPictures& pictures_;
  std::size_t device_ = 0;
  std::vector<ReportPage> pages_;
  QRectF body_;
  double y_ = 0.0;
};

// The widths of a table's columns: each as wide as its widest cell or
// heading line; the room left on the line goes to the text columns that
// wrap, or is shared by all columns; where the line is too short, the text
// columns give up room and wrap.
std::vector<double> ColumnWidths(const ReportTable& table, double width, const ReportFonts& fonts) {
  const std::size_t columns = table.Headings.size();
  std::vector<double> natural(columns, 0.0);
  for (std::size_t c = 0; c < columns; ++c) {
    for (const std::string& line :
         WrapText(table.Headings[c], 1e12, FontRole::CellHeading, fonts)) {
      natural[c] = std::max(natural[c], fonts.Width(FontRole::CellHeading, line));
    }
  }
  for (const auto& row : table.Rows) {
    for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
      natural[c] = std::max(natural[c], fonts.Width(FontRole::Cell, row[c]));
    }
  }
  for (double& each : natural) each += 2 * kCellPad;
  const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
  std::vector<double> widths = natural;
  const auto isText = [&](std::size_t c) {
    return c < table.TextColumns.size() && table.TextColumns[c];
  };
  if (total > width) {
    // the text columns share what the numbers leave, none below a quarter
    // of its own width or a sixth of the line
    double numbers = 0.0, texts = 0.0;
    for (std::size_t c = 0; c < columns; ++c) (isText(c) ? texts : numbers) += natural[c];
    const double room = std::max(0.0, width - numbers);
    for (std::size_t c = 0; c < columns; ++c) {
      if (!isText(c)) continue;
      widths[c] = std::max(std::min(natural[c], width / 6), natural[c] * room / texts);
    }
    return widths;
  }
  // the last text column takes the room left, when the table has few columns
  // (a list of results with their meanings); a table of many columns spreads
  // it; a narrow one of numbers grows by half, its columns kept near
  if (columns <= 4 && isText(columns - 1)) {
    widths.back() += width - total;
  } else if (total >= 0.6 * width) {
    for (double& each : widths) each += (width - total) / static_cast<double>(columns);
  } else {
    for (double& each : widths) each *= std::min(1.5, width / total);
  }
  return widths;
}

void Layout::Block(const ReportTable& table) {
  const std::size_t columns = table.Headings.size();
  const std::vector<double> widths = ColumnWidths(table, Width(), fonts_);
  std::vector<double> lefts(columns, Left());
  for (std::size_t c = 1; c < columns; ++c) lefts[c] = lefts[c - 1] + widths[c - 1];
  const double right = lefts.back() + widths.back();
  const auto isText = [&](std::size_t c) {
    return c < table.TextColumns.size() && table.TextColumns[c];
  };
  const double cellLine = fonts_.LineHeight(FontRole::Cell);
  const double headingLine = fonts_.LineHeight(FontRole::CellHeading);

  std::vector<std::vector<std::string>> headings(columns);
  std::size_t headingLines = 1;
  for (std::size_t c = 0; c < columns; ++c) {
    headings[c] =
        WrapText(table.Headings[c], widths[c] - 2 * kCellPad, FontRole::CellHeading, fonts_);
    headingLines = std::max(headingLines, headings[c].size());
  }
  const double headingHeight = static_cast<double>(headingLines) * headingLine + Points(2);
  const auto cellX = [&](std::size_t c, const std::string& text, FontRole role) {
    if (isText(c)) return lefts[c] + kCellPad;
    return lefts[c] + widths[c] - kCellPad - fonts_.Width(role, text);
  };
  const auto placeHeadings = [&] {
    for (std::size_t c = 0; c < columns; ++c) {
      // set at the bottom of the heading row, so that the units line up
      const double top = y_ + static_cast<double>(headingLines - headings[c].size()) * headingLine;
      for (std::size_t k = 0; k < headings[c].size(); ++k) {
        Text(cellX(c, headings[c][k], FontRole::CellHeading),
             top + static_cast<double>(k) * headingLine, headings[c][k], FontRole::CellHeading,
             Tone::Plain);
      }
    }
    y_ += headingHeight;
    Rule(Left(), right, y_ - Points(1));
  };
  Room(headingHeight + 3 * cellLine);
  placeHeadings();
  const std::size_t rows = table.Rows.size();
  const std::size_t summaryFrom = rows - std::min(table.SummaryRows, rows);
  // each row's lines, cell by cell
  std::vector<std::vector<std::vector<std::string>>> cells(rows);
  std::vector<std::size_t> lineCounts(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& row = table.Rows[r];
    cells[r].resize(columns);
    std::size_t lines = 1;
    for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
      if (isText(c)) {
        cells[r][c] = WrapText(row[c], widths[c] - 2 * kCellPad, FontRole::Cell, fonts_);
      } else if (!row[c].empty()) {
        cells[r][c] = {row[c]};
      }
      lines = std::max(lines, cells[r][c].size());
    }
    lineCounts[r] = lines;
  }
  const auto heightOf = [&](std::size_t r) {
    return static_cast<double>(lineCounts[r]) * cellLine;
  };
  // the last few rows go to a page together, so that no page holds just the
  // end of a table
  constexpr std::size_t kTogether = 3;
  const std::size_t lastFew = rows > 2 * kTogether ? rows - kTogether : rows;
  double lastHeight = Points(3);
  for (std::size_t r = lastFew; r < rows; ++r) lastHeight += heightOf(r);
  // a row taller than a page holds below the headings starts where a few
  // of its lines fit and goes on over the pages, below the headings on each
  const double pageRoom = body_.height() - headingHeight;
  for (std::size_t r = 0; r < rows; ++r) {
    double needed = heightOf(r) + (r == summaryFrom ? Points(2) : 0.0);
    if (r == lastFew && lastHeight <= pageRoom) needed = lastHeight;
    if (needed > pageRoom) needed = kFewLines * cellLine;
    if (Room(needed)) placeHeadings();
    if (r == summaryFrom && r > 0) {
      y_ += Points(1);
      Rule(Left(), right, y_);
      y_ += Points(1);
    } else if (r % 5 == 0 && r > 0 && r < summaryFrom && rows > 10 && !AtTop()) {
      // a faint rule every five rows guides the eye along a long table
      Rule(Left(), right, y_, true);
    }
    for (std::size_t k = 0; k < lineCounts[r]; ++k) {
      if (k > 0 && y_ + cellLine > body_.bottom()) {
        NewPage(Page().Landscape);
        placeHeadings();
      }
      for (std::size_t c = 0; c < columns; ++c) {
        const auto& lines = cells[r][c];
        if (k < lines.size()) {
          Text(cellX(c, lines[k], FontRole::Cell), y_, lines[k], FontRole::Cell, Tone::Plain);
        }
      }
      y_ += cellLine;
    }
  }
  Rule(Left(), right, y_ + Points(1));
  y_ += kBlockGap + Points(1);
}

void Layout::Signatures(const std::vector<Signatory>& signatures) {
  const double heading = fonts_.LineHeight(FontRole::Heading);
  const double line = fonts_.LineHeight(FontRole::Body);
  const double columns[] = {0.0, 0.26, 0.56, 0.84, 1.0};
  const char* titles[] = {"Role", "Name", "Signature", "Date"};
  const auto x = [&](int c) { return Left() + Width() * columns[c]; };
  // a signatory's role and name, each wrapped in its column; their last
  // lines stand on the line to sign on, and the room to sign is above that
  // line beside them, so that a row is as tall as the room or the texts
  struct Row {
    std::vector<std::string> Role, Name;
    double Height = 0.0;
  };
  const auto rowsIn = [&](double width) {
    std::vector<Row> rows;
    for (const Signatory& signatory : signatures) {
      Row row;
      row.Role = WrapText(signatory.Role, width * (columns[1] - columns[0]) - kFieldGap,
                          FontRole::Body, fonts_);
      row.Name = WrapText(signatory.Name, width * (columns[2] - columns[1]) - kFieldGap,
                          FontRole::Body, fonts_);
      const std::size_t lines = std::max<std::size_t>({1, row.Role.size(), row.Name.size()});
      row.Height = std::max(kSignHeight, static_cast<double>(lines) * line) + line;
      rows.push_back(std::move(row));
    }
    return rows;
  };
  const auto sum = [](const std::vector<Row>& rows, std::size_t from, std::size_t to) {
    double height = 0.0;
    for (std::size_t k = from; k < to; ++k) height += rows[k].Height;
    return height;
  };
  const std::size_t count = signatures.size();
  const double start = heading + Points(3) + line;  // the heading and the column titles
  const auto whole = [&](const std::vector<Row>& rows) {
    return kSectionGap + start + sum(rows, 0, count) + 3 * line;
  };
  // the end of the report goes to a page with the last rows, and the block
  // begins on a page with its first rows
  constexpr std::size_t kTogether = 2;
  std::vector<Row> rows = rowsIn(Width());
  if (!AtTop()) {
    y_ += kSectionGap;
    // on a new page, upright, when they do not fit below what is there; a
    // block longer than a page begins below what is there when its first
    // rows fit on an upright page, and goes on over upright pages
    if (y_ + whole(rows) > body_.bottom()) {
      const QSizeF upright = PageSizeOf(paper_).sizePoints() * kUnitsPerPoint;
      const QRectF uprightBody = FrameOf(upright, fonts_).Body;
      const bool onAPage = whole(rowsIn(uprightBody.width())) <= uprightBody.height();
      if (onAPage || Page().Landscape ||
          y_ + start + sum(rows, 0, std::min(kTogether, count)) > body_.bottom()) {
        NewPage(false);
        rows = rowsIn(Width());
      }
    }
  }
  Line("Authorisation", FontRole::Heading);
  y_ += Points(3);
  const auto placeTitles = [&] {
    for (int c = 0; c < 4; ++c) Text(x(c), y_, titles[c], FontRole::Body, Tone::Label);
    y_ += line;
  };
  placeTitles();
  const std::size_t lastFew = count > 2 * kTogether ? count - kTogether : 0;
  const double end = line + heading;
  bool belowTitles = true;  // no row yet below the titles of this page
  for (std::size_t r = 0; r < count; ++r) {
    const Row& row = rows[r];
    const double needed = r == lastFew ? sum(rows, r, count) + end : row.Height;
    if (y_ + needed > body_.bottom() && !belowTitles) {
      // the rest on further pages, below the column titles
      NewPage(false);
      placeTitles();
    }
    const double base = y_ + row.Height - line;
    const auto place = [&](int column, const std::vector<std::string>& lines) {
      for (std::size_t k = 0; k < lines.size(); ++k) {
        Text(x(column), base - line * static_cast<double>(lines.size() - k), lines[k],
             FontRole::Body, Tone::Plain);
      }
    };
    place(0, row.Role);
    place(1, row.Name);
    // the lines to sign and date on
    Rule(x(2), x(3) - kFieldGap, base);
    Rule(x(3), x(4), base);
    y_ = base + line;
    belowTitles = false;
  }
  y_ += line;
  const std::string endText = "End of report";
  Text(Left() + (Width() - fonts_.Width(FontRole::Heading, endText)) / 2, y_, endText,
       FontRole::Heading, Tone::Plain);
  y_ += heading;
}

}  // namespace

QPageSize PageSizeOf(Paper paper) {
  return QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
}

ReportFonts::ReportFonts() {
  const auto set = [this](FontRole role, double points, bool bold) {
    fonts_[Index(role)] = ReportFont(static_cast<int>(std::lround(Points(points))), bold);
    const QFontMetricsF metrics(fonts_[Index(role)]);
    lineHeights_[Index(role)] = std::ceil(metrics.height() * 1.15);
    ascents_[Index(role)] = std::ceil(metrics.ascent());
  };
  set(FontRole::Title, 18, true);
  set(FontRole::Heading, 11, true);
  set(FontRole::Body, 9, false);
  set(FontRole::Cell, 7.2, false);
  set(FontRole::CellHeading, 7.2, true);
  set(FontRole::Small, 7.5, false);
  set(FontRole::SmallBold, 7.5, true);
  cells_ = std::make_unique<CellText>(Font(FontRole::Cell));
  cellHeadings_ = std::make_unique<CellText>(Font(FontRole::CellHeading));
}

const CellText* ReportFonts::Cells(FontRole role) const {
  if (role == FontRole::Cell) return cells_.get();
  if (role == FontRole::CellHeading) return cellHeadings_.get();
  return nullptr;
}

double ReportFonts::Width(FontRole role, const std::string& text) const {
  if (const CellText* cells = Cells(role)) {
    if (const auto width = cells->Width(text)) return *width;
  }
  return QFontMetricsF(Font(role)).horizontalAdvance(QString::fromStdString(text));
}

PageFrame FrameOf(QSizeF page, const ReportFonts& fonts) {
  const double band = fonts.LineHeight(FontRole::Small);
  const double width = page.width() - 2 * kSideMargin;
  PageFrame frame;
  frame.Header = QRectF(kSideMargin, kEndMargin, width, band);
  frame.Footer = QRectF(kSideMargin, page.height() - kEndMargin - band, width, band);
  frame.Body = QRectF(QPointF(kSideMargin, frame.Header.bottom() + kBandGap + Points(4)),
                      QPointF(kSideMargin + width, frame.Footer.top() - kBandGap - Points(4)));
  return frame;
}

std::vector<PlacedText> BandTexts(const TestReport& report, QSizeF page, std::size_t number,
                                  std::size_t count, const ReportFonts& fonts) {
  const PageFrame frame = FrameOf(page, fonts);
  const double ascent = fonts.Ascent(FontRole::Small);
  const double band = fonts.LineHeight(FontRole::Small);
  constexpr double kApart = Points(12);  // between the left texts and the right one
  const auto elided = [&](const std::string& text, FontRole role, double width) {
    return QFontMetricsF(fonts.Font(role))
        .elidedText(QString::fromStdString(text), Qt::ElideRight, std::max(0.0, width))
        .toStdString();
  };
  std::vector<PlacedText> texts;
  const auto place = [&](double x, double top, const std::string& text, FontRole role) {
    if (!text.empty()) texts.push_back({x, top + ascent, text, role, Tone::Plain});
  };
  // the header
  const double title = fonts.Width(FontRole::SmallBold, report.Title);
  place(frame.Header.right() - title, frame.Header.top(), report.Title, FontRole::SmallBold);
  place(frame.Header.left(), frame.Header.top(),
        elided(report.Laboratory, FontRole::SmallBold, frame.Header.width() - title - kApart),
        FontRole::SmallBold);
  // the footer
  const std::string pages = "page " + std::to_string(number) + " of " + std::to_string(count);
  const double room = frame.Footer.width() - fonts.Width(FontRole::Small, pages) - kApart;
  place(frame.Footer.right() - fonts.Width(FontRole::Small, pages), frame.Footer.top(), pages,
        FontRole::Small);
  const std::string reportNumber = "Report number: " + report.Number;
  const std::string issued = "Date of issue: " + report.IssueDate;
  const std::string between = "    ";
  if (fonts.Width(FontRole::Small, reportNumber + between + issued) <= room) {
    place(frame.Footer.left(), frame.Footer.top(), reportNumber + between + issued,
          FontRole::Small);
  } else if (fonts.Width(FontRole::Small, reportNumber) <= room) {
    // below the footer's line there is the page's margin, room for a line
    place(frame.Footer.left(), frame.Footer.top(), reportNumber, FontRole::Small);
    place(frame.Footer.left(), frame.Footer.top() + band, elided(issued, FontRole::Small, room),
          FontRole::Small);
  } else {
    const auto lines = WrapText(reportNumber, room, FontRole::Small, fonts);
    place(frame.Footer.left(), frame.Footer.top(), lines[0], FontRole::Small);
    std::string rest = reportNumber.substr(std::min(reportNumber.size(), lines[0].size()));
    rest.erase(0, rest.find_first_not_of(' '));
    place(frame.Footer.left(), frame.Footer.top() + band, elided(rest, FontRole::Small, room),
          FontRole::Small);
  }
  return texts;
}

std::vector<std::string> WrapText(const std::string& text, double width, FontRole role,
                                  const ReportFonts& fonts) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = text.substr(start, end - start);
    start = end + 1;
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      std::size_t wordEnd = paragraph.find(' ', at);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      const std::string word = paragraph.substr(at, wordEnd - at);
      at = wordEnd + 1;
      const std::string joined = line.empty() ? word : line + " " + word;
      if (fonts.Width(role, joined) <= width || line.empty()) {
        line = joined;
      } else {
        lines.push_back(line);
        line = word;
      }
      // a word too wide for the line is broken between its characters
      if (line.size() > 1 && fonts.Width(role, line) > width) {
        std::size_t from = 0;
        for (;;) {
          const std::size_t fits = FittingPrefix(line, from, width, role, fonts);
          if (fits >= line.size()) break;
          lines.push_back(line.substr(from, fits - from));
          from = fits;
        }
        line.erase(0, from);
      }
    }
    if (!line.empty() || paragraph.empty()) lines.push_back(line);
    if (end == text.size()) break;
  }
  // an empty text takes no line
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

std::vector<ReportPage> LayOutReport(const TestReport& report, Paper paper,
                                     const ReportFonts& fonts, const ReportPictures& pictures) {
  return Layout(paper, fonts, pictures).Run(report);
}

}  // namespace hystrel
