#pragma once

#include <QSize>
#include <QString>

class QPainter;

namespace hystrel {

// A picture that can be written as files: its size at 1x, in pixels, and how
// it paints itself in those units at any scale, on an image or as vectors.
class ExportablePicture {
 public:
  virtual ~ExportablePicture() = default;
  virtual QSize Size() const = 0;
  // The title of the picture, for the SVG's own title.
  virtual QString Title() const = 0;
  // Paints the picture in 1x units. With exactPixels the painter draws
  // unscaled on an image, and the picture may copy in pixels of its own.
  virtual void Paint(QPainter& painter, bool exactPixels) const = 0;
};

}  // namespace hystrel
