/*
 * Parses the program's arguments into a ProgramRequest: an answer for help or version, a usage
 * error with status 2, or the one data file to start with. It may be called before Qt has taken
 * out its own options; in that call only help and version are answered.
 */
#include "ui/CommandLine.h"

#include <QCommandLineParser>

namespace hystrel::ui {
namespace {

// HYSTREL_VERSION must be defined as a string macro at build time for this line to compile.
constexpr const char* kVersion = HYSTREL_VERSION;

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Analyses cyclic loading test data files: finds the load cycles, averages them and "
      "shows Vmax, keq, heq, Period and every cycle. The batch tool is hystrel-cli."));
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A data file to start with, chosen and previewed."),
                               QStringLiteral("[FILE]"));
}

}  // namespace

ProgramRequest ReadCommandLine(const QStringList& arguments, bool qtOptionsRemoved) {
  ProgramRequest request;
  QCommandLineParser parser;
  Describe(parser);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and end."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and end."));
  parser.addOption(help);
  parser.addOption(version);
  // A parsing error is held back until after the help and version checks, so --help is answered
  // even beside an unknown option.
  const bool parsed = parser.parse(arguments);
  if (parser.isSet(help)) {
    request.ExitWith = 0;
    // before the application exists the parser does not know the program's name
    request.Output =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("hystrel"));
    return request;
  }
  if (parser.isSet(version)) {
    request.ExitWith = 0;
    request.Output = QStringLiteral("hystrel %1\n").arg(QString::fromLatin1(kVersion));
    return request;
  }
  if (!qtOptionsRemoved) return request;  // Qt's own options are still in the list
  // An unknown option or a missing option value ends the program with status 2 and the parser's
  // message.
  if (!parsed) {
    request.ExitWith = 2;
    request.Error = parser.errorText() + QStringLiteral("\n");
    return request;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    request.ExitWith = 2;
    // Two files give "Give one data file, not 2." and status 2.
    request.Error = QStringLiteral("Give one data file, not %1.\n").arg(files.size());
    return request;
  }
  if (!files.isEmpty()) request.DataFile = files.front();
  return request;
}

}  // namespace hystrel::ui
