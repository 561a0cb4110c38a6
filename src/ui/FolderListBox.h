#pragma once

#include <QListWidget>

namespace hystrel::ui {

// A folder list: the folders from the root down to the current one, then
// the current one's subfolders, indented by depth. Double-clicking (or
// Enter on) a folder makes it the current one. Starts at the process's
// current directory.
class FolderListBox final : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderListBox(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  // Emits PathChanged when the path differs from the current one.
  void SetPath(const QString& path);

 signals:
  void PathChanged(const QString& path);

 private:
  void Fill();

  QString path_;
};

// The entries of a folder list for a path, each with its full path and depth.
struct FolderEntry {
  QString Path;
  QString Name;
  int Depth;
  bool Open;  // the path itself or one of its ancestors
};
QList<FolderEntry> FolderEntries(const QString& path);

}  // namespace hystrel::ui
