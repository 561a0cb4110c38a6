#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hystrel::ui {

// What the program's command line asks for: a data file to start with, or
// an answer to print (--help, --version, a wrong command line) before any
// window opens, so that both work without a display.
struct ProgramRequest {
  QString DataFile;             // empty: start with no file chosen
  std::optional<int> ExitWith;  // print Output (or Error) and end with this status
  QString Output;
  QString Error;
};

// Reads the arguments (the program's name first). Qt's own options
// (-platform and the like) have been taken out by the application already
// when `qtOptionsRemoved`; before that, only --help and --version are
// answered and everything else is left for later.
ProgramRequest ReadCommandLine(const QStringList& arguments, bool qtOptionsRemoved);

}  // namespace hystrel::ui
