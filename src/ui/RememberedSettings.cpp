/*
 * Loads and saves what the window remembers in a QSettings store, and decides which stored values
 * are still usable. Read checks each value against the present state: boxes by IsUsableBoxText,
 * folders and files on disk, the Charts window's size, and the text format and unit labels. A
 * value that fails is left at the WindowMemory default. Write puts every value back and syncs.
 * Recent-file lists pass through DistinctFiles both when they are read and when WithRecentFile
 * adds a file.
 */
#include "ui/RememberedSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/Coefficients.h"
#include "common/FieldDelimiterNames.h"
#include "common/NumericValue.h"
#include "common/UnitText.h"
#include "ui/ParameterBoxes.h"

namespace hystrel::ui {
namespace {

const QString kBoxes = QStringLiteral("boxes");
const QString kFolder = QStringLiteral("folder");
const QString kDataFolder = QStringLiteral("dataFolder");
const QString kCriteriaFile = QStringLiteral("criteriaFile");
const QString kReportInfoFile = QStringLiteral("reportInfoFile");
const QString kRecent = QStringLiteral("recentFiles");
const QString kPosition = QStringLiteral("position");
const QString kChartsWindow = QStringLiteral("chartsWindow");
// a Charts window remembered smaller than this is opened at its first size
constexpr QSize kSmallestChartsWindow(400, 300);
const QString kDelimiter = QStringLiteral("format/delimiter");
const QString kDecimalComma = QStringLiteral("format/decimalComma");
// Indexed by the same k as UnitOf: 0 is time, 1 is load and 2 is disp.
const QString kUnits[] = {QStringLiteral("units/time"), QStringLiteral("units/load"),
                          QStringLiteral("units/disp")};

// Any k other than 0 or 1 gives the displacement label.
std::string* UnitOf(UnitLabels& units, int k) {
  return k == 0 ? &units.Time : k == 1 ? &units.Load : &units.Disp;
}

// The trimmed text must parse as an int within [low, high], and the untrimmed text must also pass
// TextIsSetting. For example, " 5 " with 1 to 32767 parses to 5.
bool IsWhole(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value >= low && value <= high &&
         TextIsSetting(text.toStdString(), static_cast<std::int16_t>(value));
}

// The form in which a file is listed and told from the others: absolute and
// clean, so that "/data/./a.csv", "/data//a.csv" and "a.csv" read in /data
// are one file. The disk is not asked (links are not followed): a name
// says which file was opened, and a file may be gone by now.
QString ListedForm(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The files in their listed form, each once where it first comes, at most
// kRecentFileCount of them.
QStringList DistinctFiles(const QStringList& files) {
  QStringList distinct;
  for (const QString& file : files) {
    // Stops at kRecentFileCount distinct entries; where a file comes twice, its first place is the
    // one kept.
    if (distinct.size() == kRecentFileCount) break;
    const QString listed = ListedForm(file);
    if (!distinct.contains(listed)) distinct << listed;
  }
  return distinct;
}

}  // namespace

RememberedSettings::RememberedSettings(std::unique_ptr<QSettings> store)
    : store_(std::move(store)) {}

RememberedSettings::~RememberedSettings() = default;

// A box name not listed here returns false, so Read drops a stored text for an unknown box.
bool IsUsableBoxText(const QString& box, const QString& text) {
  const std::string plain = text.trimmed().toStdString();
  if (box == QLatin1String("Text3") || box == QLatin1String("Text4") ||
      box == QLatin1String("Text5")) {
    return IsWhole(text, 1, 32767);
  }
  if (box == QLatin1String("Text10")) return IsWhole(text, 0, 32767);
  if (box == QLatin1String("Text6") || box == QLatin1String("Text7") ||
      box == QLatin1String("Text8")) {
    return IsDecimalNumber(plain) && !CoefficientRefusal("", plain);
  }
  if (box == QLatin1String("noiseBand")) {
    // If NoiseBandSetting gives back this fallback, it is neither auto nor a band of 0 or more, so
    // the text is refused.
    const NoiseBandChoice none{-1.0, false};
    const NoiseBandChoice choice = NoiseBandSetting(plain, none);
    return choice.Auto || choice.Band >= 0.0;
  }
  // In the same way, a result of the -1 fallback fails the test of being above 0.
  if (box == QLatin1String("tolerance")) return ToleranceSetting(plain, -1.0) > 0.0;
  return false;
}

WindowMemory RememberedSettings::Read() const {
  WindowMemory memory;
  store_->beginGroup(kBoxes);
  for (const QString& box : store_->childKeys()) {
    const QString text = store_->value(box).toString();
    if (IsUsableBoxText(box, text)) memory.Boxes.emplace_back(box, text);
  }
  store_->endGroup();
  const QString folder = store_->value(kFolder).toString();
  if (!folder.isEmpty() && QDir(folder).exists()) memory.Folder = folder;
  const QString dataFolder = store_->value(kDataFolder).toString();
  if (!dataFolder.isEmpty() && QDir(dataFolder).exists()) memory.DataFolder = dataFolder;
  const QString criteria = store_->value(kCriteriaFile).toString();
  if (!criteria.isEmpty() && QFileInfo(criteria).isFile()) memory.CriteriaFile = criteria;
  const QString reportInfo = store_->value(kReportInfoFile).toString();
  if (!reportInfo.isEmpty() && QFileInfo(reportInfo).isFile()) memory.ReportInfoFile = reportInfo;
  QStringList recent;
  for (const QString& file : store_->value(kRecent).toStringList()) {
    // Files that are gone are dropped before repeats are removed, so older entries can still fill
    // the list up to kRecentFileCount.
    if (QFileInfo(file).isFile()) recent << file;
  }
  memory.RecentFiles = DistinctFiles(recent);
  if (store_->contains(kPosition)) memory.Position = store_->value(kPosition).toPoint();
  // A missing key gives an empty 0 by 0 QRect, which fails the size test and leaves ChartsWindow
  // unset.
  const QRect charts = store_->value(kChartsWindow).toRect();
  if (charts.width() >= kSmallestChartsWindow.width() &&
      charts.height() >= kSmallestChartsWindow.height())
    memory.ChartsWindow = charts;
  TextFormat format;
  // An unknown delimiter name keeps TextFormat's default delimiter. The whole format, decimal
  // comma included, is then kept only if IsReadable accepts it.
  if (const auto delimiter =
          FieldDelimiterNamed(store_->value(kDelimiter).toString().toStdString())) {
    format.Delimiter = *delimiter;
  }
  format.DecimalComma = store_->value(kDecimalComma).toString() == QLatin1String("true");
  if (IsReadable(format)) memory.Format = format;
  for (int k = 0; k < 3; ++k) {
    const std::string label = store_->value(kUnits[k]).toString().toStdString();
    if (IsUnitLabel(label)) *UnitOf(memory.Units, k) = label;
  }
  return memory;
}

void RememberedSettings::Write(const WindowMemory& memory) {
  // The group is removed first, so that texts of boxes no longer in memory do not stay behind from
  // an earlier write.
  store_->remove(kBoxes);
  store_->beginGroup(kBoxes);
  for (const auto& [box, text] : memory.Boxes) store_->setValue(box, text);
  store_->endGroup();
  store_->setValue(kFolder, memory.Folder);
  store_->setValue(kDataFolder, memory.DataFolder);
  store_->setValue(kCriteriaFile, memory.CriteriaFile);
  store_->setValue(kReportInfoFile, memory.ReportInfoFile);
  store_->setValue(kRecent, memory.RecentFiles);
  // An unset position or Charts window writes nothing, so the value stored earlier stays.
  if (memory.Position) store_->setValue(kPosition, *memory.Position);
  if (memory.ChartsWindow) store_->setValue(kChartsWindow, *memory.ChartsWindow);
  store_->setValue(kDelimiter,
                   QString::fromLatin1(
                       FieldDelimiterName(memory.Format.Delimiter).data(),
                       static_cast<qsizetype>(FieldDelimiterName(memory.Format.Delimiter).size())));
  store_->setValue(kDecimalComma,
                   memory.Format.DecimalComma ? QStringLiteral("true") : QStringLiteral("false"));
  // UnitOf needs a non-const UnitLabels, hence the copy.
  UnitLabels units = memory.Units;
  for (int k = 0; k < 3; ++k)
    store_->setValue(kUnits[k], QString::fromStdString(*UnitOf(units, k)));
  store_->sync();
}

void RememberedSettings::Clear() {
  store_->clear();
  store_->sync();
}

// The new path goes in front, so DistinctFiles keeps it first and drops its older place. For
// example, recent [a, b, c] with path b gives [b, a, c].
QStringList WithRecentFile(const QStringList& recent, const QString& path) {
  return DistinctFiles(QStringList{path} + recent);
}

}  // namespace hystrel::ui
