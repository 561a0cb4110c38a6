#pragma once

#include <QString>

class QWidget;

namespace hystrel::ui {

// The filters of File > Open...: the data files first, then everything.
// Both cases of the extension: a folder of files exported elsewhere may
// hold "RUN1.CSV", and file names are case sensitive here.
inline constexpr const char* kCsvFilesFilter = "CSV files (*.csv *.CSV)";
inline constexpr const char* kAllFilesFilter = "All files (*)";

// The data-file dialog of File > Open...: Qt's standard file dialog,
// resizable, taking a typed path, open in `folder` with the CSV filter
// chosen. Returns the absolute path of the file chosen, empty when the
// dialog was cancelled. (The form's File Open button keeps the program's
// own dialog, OpenSaveDialog.)
QString ChooseDataFile(QWidget* parent, const QString& folder);

// Where File > Open... starts: the folder of the last data file opened, or
// where the process is (the folder File Open's dialog was left in) when
// there is none or it has been removed since.
QString DataFileDialogFolder(const QString& lastDataFolder);

}  // namespace hystrel::ui
