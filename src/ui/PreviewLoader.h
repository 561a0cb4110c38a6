#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hystrel::ui {

struct PreviewLines {
  QStringList Lines;  // at most the number asked for; fewer at the end of the file
  QString Error;      // why the file could not be read; empty when it could
};

// Reads the first whole lines of a file. Lines end with CR LF, LF or CR; a
// last line without an end counts. Header lines are decoded as UTF-8 when
// all of them are valid UTF-8, else as Shift-JIS (the Windows code page).
PreviewLines ReadPreviewLines(const QString& path, int maxLines);

// The text of header bytes: UTF-8 when valid, else Shift-JIS.
QStringList DecodeHeaderLines(const QList<QByteArray>& lines);

// Shift-JIS (Windows code page 932) through the C library, for a Qt built
// without the converters; invalid bytes become U+FFFD.
QString DecodeShiftJisWithIconv(const QByteArray& bytes);

}  // namespace hystrel::ui
