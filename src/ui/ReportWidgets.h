#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QTableWidget;
class QWidget;

namespace hystrel::ui {

// A table for showing values: its column headings, no row numbers, no
// editing.
QTableWidget* MakeReadOnlyTable(const char* name, const QStringList& headings, QWidget* parent);

// Writes a text the user asked to save (a table, a backbone) through the
// result file's safe replacement, never over the data file it was made
// from; false with the reason, which names `what` and the error number,
// when it cannot.
bool SaveTextFile(const QString& path, const std::string& text, const QString& what,
                  const std::string& dataFile, QString& error);

}  // namespace hystrel::ui
