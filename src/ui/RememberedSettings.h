#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/AnalysisSettings.h"

class QSettings;

namespace hystrel::ui {

// What the window remembers from one start to the next: the boxes' texts,
// the folder File Open's dialog last showed, the folder of the last data
// file (where File > Open... starts), the recent data files, the window's
// position and the Charts window's place and size, the Settings dialog's
// choices, the criteria file and the report information file. A value that no longer fits (a column
// of 0, a folder that was removed, a file that is gone) is left out, so that the default takes its
// place: never an error at start-up.
struct WindowMemory {
  // objectName of a box -> its text
  std::vector<std::pair<QString, QString>> Boxes;
  QString Folder;
  QString DataFolder;
  QString CriteriaFile;     // the acceptance criteria in use (empty: none)
  QString ReportInfoFile;   // the report information file used last (empty: none yet)
  QStringList RecentFiles;  // the latest first, each file once
  std::optional<QPoint> Position;
  std::optional<QRect> ChartsWindow;  // the Charts window's place and size
  TextFormat Format;                  // how data files are read
  UnitLabels Units;
};

inline constexpr int kRecentFileCount = 10;

// Reads and writes the memory in a settings store (the user's config folder
// for the program; a file of its own in the tests).
class RememberedSettings {
 public:
  explicit RememberedSettings(std::unique_ptr<QSettings> store);
  ~RememberedSettings();

  WindowMemory Read() const;
  void Write(const WindowMemory& memory);
  void Clear();

 private:
  std::unique_ptr<QSettings> store_;
};

// Puts a file first in a recent list, at most kRecentFileCount long, where
// each file is once: two paths are one file when they are the same after
// being made absolute and clean ("." and "..", repeated separators), without
// asking the disk. The list keeps them in that form.
QStringList WithRecentFile(const QStringList& recent, const QString& path);

// Whether a remembered box text may be used: a column a whole number from 1,
// the lines to skip one from 0, a coefficient a decimal number that fits
// single precision, the noise band a fraction or "auto", the tolerance a
// fraction above 0.
bool IsUsableBoxText(const QString& box, const QString& text);

}  // namespace hystrel::ui
