#include "ui/ReportWidgets.h"

#include <QHeaderView>
#include <QTableWidget>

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
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return table;
}

bool SaveTextFile(const QString& path, const std::string& text, const QString& what,
                  const std::string& dataFile, QString& error) {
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
