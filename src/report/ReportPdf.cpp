/*
 * Turns a laid-out report into PDF bytes and writes them to a file. PaintReport opens a QPdfWriter
 * on an in-memory buffer at the report resolution with zero margins, so the layout's device units
 * from the page's top left are the painter's coordinates. For each page it sets the orientation,
 * then paints the header and footer texts from BandTexts with their rules, then the page's lines,
 * texts and charts. TextPainter gathers plain table-cell texts that share a font and baseline into
 * one glyph run and draws everything else as ordinary text. ReportPdf lays out and paints with the
 * same fonts and picture lookup, so measuring and drawing agree.
 */
#include "report/ReportPdf.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>

#include "charts/ChartNames.h"
#include "files/FileReplacement.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// Labels are drawn grey and notes dark red; Plain, and any value outside the switch, falls through
// to black.
QColor ColourOf(Tone look) {
  switch (look) {
    case Tone::Label:
      return {85, 85, 85};
    case Tone::Note:
      return {165, 0, 0};
    case Tone::Plain:
      break;
  }
  return Qt::black;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Draws a page's texts: the table cells of a line as one glyph run, the
// rest as text the general way.
class TextPainter {
 public:
  TextPainter(QPainter& painter, const ReportFonts& fonts) : painter_(painter), fonts_(fonts) {}
  // Flushing on destruction paints a pending run, so callers scope the painter in a block to have
  // the run drawn before whatever is painted next.
  ~TextPainter() { Flush(); }

  // A cell text extends the run only with the same cell font and the same baseline Y; a change of
  // either flushes first, so each glyph run has one raw font. A text that is not Plain, or that
  // Append does not take, flushes the pending run and is then drawn, which keeps the drawing order
  // of the texts.
  void Draw(const PlacedText& text) {
    const CellText* cells = fonts_.Cells(text.Role);
    if (cells != nullptr && text.Look == Tone::Plain) {
      if (cells != runFont_ || text.Y != runY_) Flush();
      if (cells->Append(text.Text, text.X, text.Y, glyphs_, positions_)) {
        runFont_ = cells;
        runY_ = text.Y;
        return;
      }
    }
    Flush();
    painter_.setPen(ColourOf(text.Look));
    painter_.setFont(fonts_.Font(text.Role));
    painter_.drawText(QPointF(text.X, text.Y), Text(text.Text));
  }

  // The glyph positions are page coordinates, so the run is drawn at origin (0, 0), always in
  // black since only Plain texts join a run. The buffers and font are reset even when nothing was
  // drawn.
  void Flush() {
    if (runFont_ != nullptr && !glyphs_.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(runFont_->Font());
      run.setGlyphIndexes(glyphs_);
      run.setPositions(positions_);
      painter_.setPen(Qt::black);
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    glyphs_.clear();
    positions_.clear();
    runFont_ = nullptr;
  }

 private:
  QPainter& painter_;
  const ReportFonts& fonts_;
  const CellText* runFont_ = nullptr;
  double runY_ = 0.0;
  QVector<quint32> glyphs_;
  QVector<QPointF> positions_;
};

void PaintBands(QPainter& painter, const TestReport& report, const ReportPage& page,
                std::size_t number, std::size_t count, const ReportFonts& fonts) {
  const PageFrame frame = FrameOf(page.Size, fonts);
  {
    TextPainter texts(painter, fonts);
    for (const PlacedText& text : BandTexts(report, page.Size, number, count, fonts)) {
      texts.Draw(text);
    }
  }
  painter.setPen(QPen(QColor(120, 120, 120), 5.0));
  painter.drawLine(QLineF(frame.Header.left(), frame.Header.bottom() + 20.0, frame.Header.right(),
                          frame.Header.bottom() + 20.0));
  painter.drawLine(QLineF(frame.Footer.left(), frame.Footer.top() - 20.0, frame.Footer.right(),
                          frame.Footer.top() - 20.0));
}

// Lines are drawn first so that texts and charts lie over them; flat caps end each line at its
// coordinates. A chart whose lookup is empty or gives no picture is skipped.
void PaintPage(QPainter& painter, const ReportPage& page, const ReportFonts& fonts,
               const ReportPictures& pictures) {
  for (const PlacedLine& line : page.Lines) {
    painter.setPen(QPen(line.Light ? QColor(200, 200, 200) : QColor(0, 0, 0), line.Width,
                        Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line.Line);
  }
  {
    TextPainter texts(painter, fonts);
    for (const PlacedText& text : page.Texts) texts.Draw(text);
  }
  for (const PlacedChart& placed : page.Charts) {
    const ChartPicture* picture = pictures ? pictures(placed.Device, placed.Chart) : nullptr;
    if (picture == nullptr) continue;
    painter.save();
    // Translating and then scaling maps the picture's own coordinates onto the area; e.g. a
    // 500-pixel-wide picture in a 3000-unit area scales by 6. save and restore keep each chart's
    // transform from reaching the next.
    painter.translate(placed.Area.topLeft());
    painter.scale(placed.Area.width() / picture->Size().width(),
                  placed.Area.height() / picture->Size().height());
    picture->Paint(painter, false);
    painter.restore();
  }
}

QPageLayout::Orientation OrientationOf(const ReportPage& page) {
  return page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

const char* ReportFileMark() {
  return kChartFileMark;
}

// The document title is the report's title, then a space and its number when there is one. The
// first page's orientation is set before the QPainter begins on the writer; each later page's is
// set before newPage so the new page takes it. The inner block ends the painter, then the writer,
// finishing the PDF in the buffer before the bytes are returned.
QByteArray PaintReport(const TestReport& report, const std::vector<ReportPage>& pages, Paper paper,
                       const ReportFonts& fonts, const ReportPictures& pictures) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setCreator(QString::fromLatin1(ReportFileMark()));
    writer.setTitle(Text(report.Title + (report.Number.empty() ? "" : " " + report.Number)));
    writer.setResolution(kReportResolution);
    writer.setPageSize(PageSizeOf(paper));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageOrientation(pages.empty() ? QPageLayout::Portrait : OrientationOf(pages[0]));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t k = 0; k < pages.size(); ++k) {
      if (k > 0) {
        writer.setPageOrientation(OrientationOf(pages[k]));
        writer.newPage();
      }
      PaintBands(painter, report, pages[k], k + 1, pages.size(), fonts);
      PaintPage(painter, pages[k], fonts, pictures);
    }
  }
  return bytes;
}

// The request's source is copied with its Outcome replaced; Outcome and Drawing are dereferenced
// for the charts, so both must be non-null.
DeviceReport MakeDeviceReport(const DeviceReportRequest& request) {
  ReportSource source = request.Source;
  source.Outcome = request.Outcome;
  return {MakeTestReport(source),
          std::make_unique<ReportCharts>(*request.Outcome, *request.Drawing)};
}

// The lookup captures charts by reference and lives only for this call; a device number beyond the
// list, or a null entry, gives no picture.
QByteArray ReportPdf(const TestReport& report, Paper paper,
                     const std::vector<const ReportCharts*>& charts) {
  const ReportFonts fonts;
  const ReportPictures pictures = [&charts](std::size_t device,
                                            ReportChart chart) -> const ChartPicture* {
    return device < charts.size() && charts[device] != nullptr ? charts[device]->Picture(chart)
                                                               : nullptr;
  };
  return PaintReport(report, LayOutReport(report, paper, fonts, pictures), paper, fonts, pictures);
}

QByteArray DeviceReportPdf(const DeviceReport& device, Paper paper) {
  // A device's own report is device 0, so its charts are the list's one entry.
  return ReportPdf(device.Report, paper, {device.Charts.get()});
}

// Only RuntimeError is caught, becoming "path: error N: message"; other exceptions propagate. An
// empty result means the file was written.
std::string WriteReportFile(const std::string& path, const QByteArray& pdf,
                            const std::vector<KeptFile>& kept) {
  try {
    ReplaceFileContent(
        path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), kept);
  } catch (const RuntimeError& error) {
    return path + ": error " + std::to_string(error.Number()) + ": " + error.what();
  }
  return {};
}

}  // namespace hystrel
