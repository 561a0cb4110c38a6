/*
 * Builds the rows of a folder list. First comes the chain of folders from the root down to a path,
 * each marked open, then the path's subfolders one level deeper. FolderListBox keeps the current
 * path and fills itself from FolderEntries, storing each row's full path as item data. An
 * activated row becomes the new path, which refills the list and emits PathChanged.
 */
#include "ui/FolderListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace hystrel::ui {

QList<FolderEntry> FolderEntries(const QString& path) {
  QList<FolderEntry> entries;
  const QDir dir(path);
  QStringList chain;  // the root, ..., the parent, the path
  // Climbs parent by parent until a root, or until a folder is its own parent, so the loop always
  // ends; e.g. /data/runs gives /, /data, /data/runs.
  for (QString folder = QDir::cleanPath(dir.absolutePath());;) {
    chain.prepend(folder);
    const QString parent = QFileInfo(folder).path();
    if (QDir(folder).isRoot() || parent == folder) break;
    folder = parent;
  }
  for (int depth = 0; depth < chain.size(); ++depth) {
    const QString& folder = chain[depth];
    // The root shows its full path in native separators; deeper folders show only their own name.
    const QString name = depth == 0 ? QDir::toNativeSeparators(folder) : QDir(folder).dirName();
    entries.append({folder, name, depth, true});
  }
  // Subfolders sit one level below the path itself, whose depth is chain.size() - 1.
  const auto depth = static_cast<int>(chain.size());
  const QFileInfoList subfolders =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : subfolders) {
    entries.append({info.absoluteFilePath(), info.fileName(), depth, false});
  }
  return entries;
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent), path_(QDir::currentPath()) {
  Fill();
  // Activation navigates by the stored full path, not the shown text, which is indented and holds
  // only the name.
  connect(this, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SetPath(item->data(Qt::UserRole).toString()); });
}

void FolderListBox::SetPath(const QString& path) {
  // Cleaned and absolute like the entries' paths, so both the comparison here and the current-row
  // match in Fill agree.
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (clean == path_) return;
  path_ = clean;
  Fill();
  emit PathChanged(path_);
}

void FolderListBox::Fill() {
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const FolderEntry& entry : FolderEntries(path_)) {
    auto* item = new QListWidgetItem(entry.Open ? open : closed,
                                     QString(entry.Depth * 2, QLatin1Char(' ')) + entry.Name, this);
    item->setData(Qt::UserRole, entry.Path);
    // The row of the current path is selected, so the list opens on it.
    if (entry.Path == path_) setCurrentItem(item);
  }
}

}  // namespace hystrel::ui
