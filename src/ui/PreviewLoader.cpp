/*
 * Reads the first lines of a file for a preview and turns their bytes into text. ReadPreviewLines
 * splits the raw bytes into lines itself. It then hands all of them to DecodeHeaderLines, which
 * picks one encoding for the whole set: UTF-8 when every line decodes without error, else
 * Shift-JIS through Qt's converter, or through iconv when Qt has no such converter.
 */
#include "ui/PreviewLoader.h"

#include <iconv.h>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>

namespace hystrel::ui {
namespace {

// A preview row shows a few hundred characters at most; a file with
// endless lines must not be read whole.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// A fresh stateless decoder is used for each line, so each line is judged on its own bytes; one
// bad line makes the whole set count as not UTF-8.
bool IsValidUtf8(const QList<QByteArray>& lines) {
  for (const QByteArray& line : lines) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(line);  // decoding happens on conversion
    if (decoder.hasError()) return false;
  }
  return true;
}

QString DecodeShiftJis(const QByteArray& bytes) {
  QStringDecoder decoder("windows-31j");
  // Qt reports the converter as invalid when it was built without it, and then the C library does
  // the work.
  if (!decoder.isValid()) return DecodeShiftJisWithIconv(bytes);
  return decoder.decode(bytes);
}

}  // namespace

QString DecodeShiftJisWithIconv(const QByteArray& bytes) {
  // The output gets three bytes for each input byte plus four. When a sequence is invalid or cut
  // off, the text so far is kept, U+FFFD is added and one input byte is skipped. For example, A, a
  // bad byte, B gives A, U+FFFD, B.
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
  QByteArray input = bytes;
  QByteArray output(input.size() * 3 + 4, '\0');
  char* in = input.data();
  std::size_t inLeft = static_cast<std::size_t>(input.size());
  char* out = output.data();
  std::size_t outLeft = static_cast<std::size_t>(output.size());
  QString text;
  while (inLeft > 0) {
    // iconv returns (size_t)-1 on a failure; any other result means all input was converted. Any
    // errno other than the two below ends the loop with what was converted so far.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // an invalid or cut-off sequence: keep what came before, mark it, go on
    const auto done = static_cast<qsizetype>(out - output.data());
    text += QString::fromUtf8(output.constData(), done) + QChar(0xFFFD);
    // The buffer starts over once its text is moved into text, so the final append takes only what
    // came after the last mark.
    out = output.data();
    outLeft = static_cast<std::size_t>(output.size());
    ++in;
    --inLeft;
  }
  text += QString::fromUtf8(output.constData(), static_cast<qsizetype>(out - output.data()));
  iconv_close(converter);
  return text;
}

QStringList DecodeHeaderLines(const QList<QByteArray>& lines) {
  const bool utf8 = IsValidUtf8(lines);
  QStringList texts;
  for (const QByteArray& line : lines) {
    texts.append(utf8 ? QString::fromUtf8(line) : DecodeShiftJis(line));
  }
  // a byte-order mark at the start is not part of the first line
  if (utf8 && !texts.isEmpty() && texts.front().startsWith(QChar(0xFEFF))) {
    texts.front().remove(0, 1);
  }
  return texts;
}

PreviewLines ReadPreviewLines(const QString& path, int maxLines) {
  PreviewLines result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.Error = file.errorString();
    return result;
  }
  QList<QByteArray> lines;
  QByteArray current;
  // afterCr lasts from one read to the next, so a CR at the end of one 16 KiB block and an LF at
  // the start of the next still end one line. For example, "a\r\nb\rc" gives a, b and c, and
  // "a\n\nb" gives a, an empty line and b.
  bool afterCr = false;
  bool ended = false;
  char buffer[16 * 1024];
  // Reading stops once maxLines lines are found, so a large file is not read to its end; a
  // maxLines of 0 or less reads nothing.
  while (!ended && lines.size() < maxLines) {
    const qint64 n = file.read(buffer, sizeof buffer);
    if (n < 0) {
      result.Error = file.errorString();
      return result;
    }
    if (n == 0) ended = true;
    for (qint64 k = 0; k < n && lines.size() < maxLines; ++k) {
      const char c = buffer[k];
      if (afterCr) {
        afterCr = false;
        if (c == '\n') continue;  // the LF of a CR LF
      }
      if (c == '\r' || c == '\n') {
        lines.append(current);
        current.clear();
        afterCr = c == '\r';
      } else if (current.size() < kMaxLineBytes) {
        current.append(c);
      }
    }
  }
  // When the file ends in a line end, the remainder is empty and adds no extra empty line.
  if (ended && !current.isEmpty() && lines.size() < maxLines) lines.append(current);
  result.Lines = DecodeHeaderLines(lines);
  return result;
}

}  // namespace hystrel::ui
