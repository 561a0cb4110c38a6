/*
 * Lists the files of one folder that match one or more wildcard patterns, and provides helpers for
 * the file dialogs. The helpers turn a pattern into Qt name filters, test whether a typed name
 * matches a file, and join a folder and a name. FileListBox keeps a path and a pattern. Each
 * setter ignores an unchanged value; otherwise it refills the list and emits its signal.
 * AssignFileName routes a typed folder or wildcard through those setters.
 */
#include "ui/FileListBox.h"

#include <QDir>
#include <QFileInfo>

namespace hystrel::ui {
namespace {

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

}  // namespace

QStringList PatternFilters(const QString& pattern) {
  QStringList filters;
  // Example: " *.csv ; *.*" gives "*.csv" and "*"; empty parts between separators are dropped, and
  // "*.*" becomes "*" because Qt's "*.*" would need a dot in the name.
  for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = part.trimmed();
    filters.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
  }
  return filters;
}

std::optional<bool> MatchingFileExists(const QString& folder, const QString& text, QString& error) {
  const QFileInfo target(QDir(folder).filePath(text.trimmed()));
  const QFileInfo parent(target.path());
  // A folder that does not exist holds no match; that is an answer, not a failure.
  if (!parent.isDir()) return false;
  // Listing needs read and search permission on the folder; without them the answer is unknown, so
  // nothing is returned and the error names the folder.
  if (!parent.isReadable() || !parent.isExecutable()) {
    error = QStringLiteral("Permission denied: %1").arg(QDir::toNativeSeparators(target.path()));
    return std::nullopt;
  }
  const QDir dir(target.path());
  // Hidden files count as matches here, and the text's last part may itself be a pattern.
  return !dir.entryList(PatternFilters(target.fileName()), QDir::Files | QDir::Hidden).isEmpty();
}

QString JoinPath(const QString& folder, const QString& name) {
  const QString native = QDir::toNativeSeparators(folder);
  const QChar separator = QDir::separator();
  // Example: "/" and "a.csv" give "/a.csv", while "/data" gives "/data/a.csv".
  return native.endsWith(separator) ? native + name : native + separator + name;
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), path_(QDir::currentPath()) {
  Fill();
}

void FileListBox::SetPath(const QString& path) {
  // Relative paths resolve against the process's current directory, and cleaning makes "a/../b"
  // equal "b", so the same folder causes no refill or signal.
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (clean == path_) return;
  path_ = clean;
  Fill();
  emit PathChanged();
}

void FileListBox::SetPattern(const QString& pattern) {
  if (pattern == pattern_) return;
  pattern_ = pattern;
  Fill();
  emit PatternChanged();
}

bool FileListBox::AssignFileName(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  const QFileInfo target(QDir(path_).filePath(trimmed));
  // A typed folder, relative to the current path or absolute, becomes the path; the pattern stays
  // as it was.
  if (target.isDir()) {
    SetPath(target.absoluteFilePath());
    return true;
  }
  // A plain name, or a pattern in a folder that does not exist, is refused with path and pattern
  // unchanged.
  if (!HasWildcard(target.fileName()) || !QFileInfo(target.path()).isDir()) return false;
  SetPath(target.path());
  SetPattern(target.fileName());
  return true;
}

void FileListBox::Fill() {
  clear();
  const QDir dir(path_);
  // Only files are listed, hidden ones left out, sorted by name without regard to case.
  addItems(dir.entryList(PatternFilters(pattern_), QDir::Files, QDir::Name | QDir::IgnoreCase));
}

}  // namespace hystrel::ui
