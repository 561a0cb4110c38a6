#include "charts/qt/PictureFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

#include "charts/ChartNames.h"
#include "files/FileReplacement.h"
#include "files/RuntimeError.h"

namespace hystrel {

std::vector<PictureFile> PlanPictureFiles(const std::vector<NamedPicture>& pictures,
                                          const PictureExport& options) {
  std::vector<PictureFile> files;
  const QDir folder(options.Folder);
  for (const NamedPicture& named : pictures) {
    if (options.Png) {
      files.push_back({named.Picture, PictureFormat::Png,
                       folder.filePath(named.Stem + QStringLiteral(".png"))});
    }
    if (options.Svg) {
      files.push_back({named.Picture, PictureFormat::Svg,
                       folder.filePath(named.Stem + QStringLiteral(".svg"))});
    }
  }
  return files;
}

QStringList ExistingFiles(const std::vector<PictureFile>& files) {
  QStringList existing;
  for (const PictureFile& file : files) {
    if (QFileInfo::exists(file.Path)) existing << file.Path;
  }
  return existing;
}

QByteArray EncodePicture(const ExportablePicture& picture, PictureFormat format, int scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QSize size = picture.Size();
  if (format == PictureFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // pixel-sized fonts and pens keep their size at the screen's 96 dots an inch
    svg.setResolution(96);
    svg.setTitle(picture.Title());
    svg.setDescription(QString::fromLatin1(kChartFileMark));
    QPainter painter(&svg);
    picture.Paint(painter, false);
    painter.end();
    return bytes;
  }
  QImage image(size * scale, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // painted at the screen's 96 dots an inch, so that fonts given in points
  // have their size on screen, and only then scaled
  const auto dotsPerMetre = [](int times) {
    return static_cast<int>(std::lround(96.0 / 0.0254 * times));
  };
  image.setDotsPerMeterX(dotsPerMetre(1));
  image.setDotsPerMeterY(dotsPerMetre(1));
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    picture.Paint(painter, scale == 1);
  }
  // the file says 96 dots an inch times the scale, so that a report places
  // the picture at the screen's size whatever its scale
  image.setDotsPerMeterX(dotsPerMetre(scale));
  image.setDotsPerMeterY(dotsPerMetre(scale));
  // tells a chart from a data file that a batch names beside it
  image.setText(QStringLiteral("Software"), QString::fromLatin1(kChartFileMark));
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

std::optional<ExportFailure> WritePictureFiles(const std::vector<PictureFile>& files,
                                               const PictureExport& options) {
  for (const PictureFile& file : files) {
    if (!options.Overwrite && QFileInfo::exists(file.Path)) {
      return ExportFailure{file.Path, QStringLiteral("The file is there already.")};
    }
    const QByteArray bytes = EncodePicture(*file.Picture, file.Format, options.Scale);
    if (bytes.isEmpty()) {
      return ExportFailure{
          file.Path,
          QStringLiteral("The picture is too large to be drawn at %1x.").arg(options.Scale)};
    }
    try {
      ReplaceFileContent(
          QFile::encodeName(file.Path).toStdString(),
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
          options.Kept);
    } catch (const RuntimeError& error) {
      return ExportFailure{file.Path, QStringLiteral("Error %1: %2")
                                          .arg(error.Number())
                                          .arg(QString::fromLocal8Bit(error.what()))};
    }
  }
  return std::nullopt;
}

}  // namespace hystrel
