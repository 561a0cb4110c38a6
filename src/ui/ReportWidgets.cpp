/*
 * Helpers for the tables and saved texts of the result windows: a read-only table, headings with
 * the unit on a line of its own, column widths fitted to cells and heading lines, and a save that
 * keeps the data file out of reach. The line breaks that ScreenHeadings puts in are the ones
 * FitColumns splits on, so a heading made by it is measured one line at a time.
 */
#include "ui/ReportWidgets.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "files/FileIdentity.h"
#include "files/FileReplacement.h"
#include "files/RuntimeError.h"

namespace hystrel::ui {

QTableWidget* MakeReadOnlyTable(const char* name, const QStringList& headings, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setColumnCount(static_cast<int>(headings.size()));
  table->setHorizontalHeaderLabels(headings);
  table->verticalHeader()->setVisible(false);
  // A row is one line of the table's font plus 8 pixels; with a line spacing of 16 pixels, rows
  // are 24 pixels high.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() + 8);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return table;
}

QStringList ScreenHeadings(const std::vector<std::string>& headings) {
  QStringList screen;
  for (const std::string& heading : headings) {
    // Every " [" becomes a line break before the bracket, so "load_max [kN]" shows as "load_max"
    // over "[kN]"; a heading without a space before its bracket stays on one line.
    screen << QString::fromStdString(heading).replace(QStringLiteral(" ["), QStringLiteral("\n["));
  }
  return screen;
}

void FitColumns(QTableWidget& table, QTableWidget* follower) {
  QHeaderView* header = table.horizontalHeader();
  // a heading over a selected row's cells is drawn in bold
  QFont bold = header->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const QStyle* style = header->style();
  // Room on both sides of the heading's text, from the style's header margin and its focus-frame
  // margin.
  const int margins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                      2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, header);
  // the sorted column's heading has the arrow beside it
  const int sorted = header->isSortIndicatorShown() && table.isSortingEnabled()
                         ? header->sortIndicatorSection()
                         : -1;
  const int arrow = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                    style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // the cells' own widths, as resizeColumnsToContents takes them
  const QAbstractItemView& cells = table;
  for (int c = 0; c < table.columnCount(); ++c) {
    int width = cells.sizeHintForColumn(c);
    if (const QTableWidgetItem* heading = table.horizontalHeaderItem(c)) {
      // Each line is measured on its own, so a two-line heading needs only the width of its longer
      // line.
      for (const QString& line : heading->text().split(QLatin1Char('\n'))) {
        width =
            std::max(width, metrics.horizontalAdvance(line) + margins + (c == sorted ? arrow : 0));
      }
    }
    // The follower's cells can widen the column too, and both tables get the same width so that
    // their columns stay lined up.
    if (follower != nullptr) {
      width =
          std::max(width, static_cast<const QAbstractItemView*>(follower)->sizeHintForColumn(c));
      follower->setColumnWidth(c, width);
    }
    table.setColumnWidth(c, width);
  }
}

bool SaveTextFile(const QString& path, const std::string& text, const QString& what,
                  const std::string& dataFile, QString& error) {
  // The data file goes in the list the replacement keeps, when KeptFileAt gives one; otherwise the
  // list is empty.
  std::vector<KeptFile> kept;
  if (auto file = KeptFileAt(dataFile)) kept.push_back(std::move(*file));
  try {
    ReplaceFileContent(path.toStdString(), text, kept);
    return true;
  } catch (const RuntimeError& failure) {
    error = QStringLiteral("The %1 could not be written (error %2): %3")
                .arg(what)
                .arg(failure.Number())
                .arg(QString::fromStdString(failure.what()));
    return false;
  }
}

}  // namespace hystrel::ui
