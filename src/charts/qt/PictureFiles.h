#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "charts/qt/ExportablePicture.h"
#include "common/KeptFiles.h"

namespace hystrel {

enum class PictureFormat { Png, Svg };

// The scales a PNG can be written at: 1x is the picture as on screen.
inline constexpr int kPictureScales[] = {1, 2, 4};

// What an export writes: the formats, the PNG's scale, the folder, and
// whether files that are there already may be replaced.
struct PictureExport {
  bool Png = true;
  bool Svg = false;
  int Scale = 1;
  QString Folder;
  bool Overwrite = false;
  std::vector<KeptFile> Kept;  // data files that no picture file may replace
};

// One picture of an export, and the name of its files without the extension.
struct NamedPicture {
  const ExportablePicture* Picture = nullptr;
  QString Stem;
};

// One file that an export writes.
struct PictureFile {
  const ExportablePicture* Picture = nullptr;
  PictureFormat Format = PictureFormat::Png;
  QString Path;
};

// The files of an export in the order they are written: for each picture
// its PNG, then its SVG.
std::vector<PictureFile> PlanPictureFiles(const std::vector<NamedPicture>& pictures,
                                          const PictureExport& options);

// Those of the files that are there already.
QStringList ExistingFiles(const std::vector<PictureFile>& files);

// The bytes of a picture's file: a PNG at the scale (at 1x its own pixels),
// or an SVG drawing at 1x size. Empty when the picture cannot be drawn (too
// large for an image).
QByteArray EncodePicture(const ExportablePicture& picture, PictureFormat format, int scale);

// Why a file of an export was not written.
struct ExportFailure {
  QString Path;
  QString Reason;  // with the system's own words where it gave some
};

// Writes the files one after the other, each through a temporary file that
// replaces the path only once it is whole, so a failure leaves the path as
// it was. A file that is there already is refused unless options.Overwrite,
// and one that is a kept data file (or becomes one) is never written.
// Stops at the first failure; the files before it stay written.
std::optional<ExportFailure> WritePictureFiles(const std::vector<PictureFile>& files,
                                               const PictureExport& options);

}  // namespace hystrel
