#pragma once

#include <QComboBox>
#include <QStringList>

namespace hystrel::ui {

// The root folders of the machine's mounted volumes, the "drives" here.
QStringList MountedVolumeRoots();

// The root of the volume that holds a path.
QString DriveOf(const QString& path);

// Whether a drive can be used now: mounted, with a readable root folder.
bool IsDriveReady(const QString& root);

// A drop-down list of the drives. Choosing one emits DriveChosen; showing a
// drive from code does not.
class DriveListBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveListBox(QWidget* parent = nullptr);

  // Lists these roots in place of the mounted volumes.
  void SetDriveRoots(const QStringList& roots);
  // The root of the selected drive.
  QString Drive() const;
  // Selects the drive that holds a path.
  void ShowDriveOf(const QString& path);

 signals:
  void DriveChosen(const QString& root);

 private:
  int AddDrive(const QString& root);
};

}  // namespace hystrel::ui
