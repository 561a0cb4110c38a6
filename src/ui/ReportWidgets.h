#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QTableWidget;
class QWidget;

namespace hystrel::ui {

// A table for showing values: its column headings, no row numbers, no
// editing, rows a line of text high.
QTableWidget* MakeReadOnlyTable(const char* name, const QStringList& headings, QWidget* parent);

// Column headings as a table on screen shows them: a unit on a line of its
// own under its name ("load_max\n[kN]"), so that a column need be no wider
// than its numbers.
QStringList ScreenHeadings(const std::vector<std::string>& headings);

// Gives each column of `table` the width of its widest cell, or of its
// heading's widest line, and the same width to the column of `follower`
// (a table of more rows under it, such as a summary), whose cells count
// too. Unlike resizeColumnsToContents, it leaves room for the sort arrow
// only beside the heading of the column sorted by (call it again when that
// changes): the header's own size hint leaves room as wide as the header is
// high beside every heading, which, with a unit on a second line, alone
// pushes a table of many columns past the screen.
void FitColumns(QTableWidget& table, QTableWidget* follower = nullptr);

// Writes a text the user asked to save (a table, a backbone) through the
// result file's safe replacement, never over the data file it was made
// from; false with the reason, which names `what` and the error number,
// when it cannot.
bool SaveTextFile(const QString& path, const std::string& text, const QString& what,
                  const std::string& dataFile, QString& error);

}  // namespace hystrel::ui
