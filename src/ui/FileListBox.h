#pragma once

#include <QListWidget>
#include <optional>

namespace hystrel::ui {

// A file list: the files of one folder whose names match a pattern (one or
// more wildcard patterns separated by ";", matched without regard to case;
// "*.*" matches every file). Starts at the process's current directory
// with the pattern "*.*".
class FileListBox final : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  QString Path() const { return path_; }
  QString Pattern() const { return pattern_; }
  // Each emits its change signal when the value differs.
  void SetPath(const QString& path);
  void SetPattern(const QString& pattern);

  // Takes a typed file name: a folder becomes the path, a wildcard pattern
  // (after an optional folder) the pattern. Anything else (a plain file
  // name, a folder that does not exist) is refused and returns false.
  bool AssignFileName(const QString& text);

 signals:
  void PathChanged();
  void PatternChanged();

 private:
  void Fill();

  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};

// The name filters of a pattern.
QStringList PatternFilters(const QString& pattern);

// Whether a file matching a name or pattern (relative to `folder` unless
// absolute) exists; nothing, with the reason in `error`, when the folder
// cannot be searched.
std::optional<bool> MatchingFileExists(const QString& folder, const QString& text, QString& error);

// A folder path and a file name joined by the native separator, without
// doubling it after a root folder.
QString JoinPath(const QString& folder, const QString& name);

}  // namespace hystrel::ui
