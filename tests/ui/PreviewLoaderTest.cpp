/*
 * Tests ReadPreviewLines on files in a temporary folder. Both encodings of a header must decode to
 * the same text, a byte-order mark is dropped, and LF, CR and CRLF each end a line. Reading stops
 * after maxLines, and a file that cannot be opened yields an error and no lines.
 * DecodeShiftJisWithIconv is checked on its own.
 */
#include "ui/PreviewLoader.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace hystrel::ui {
namespace {

using hystrel::testing::TempDir;

// "荷重" (load) and "変位" (displacement) in Shift-JIS and in UTF-8.
const std::string kShiftJisHeader = "\x89\xd7\x8f\x64,\x95\xcf\x88\xca";
const std::string kUtf8Header = "\xe8\x8d\xb7\xe9\x87\x8d,\xe5\xa4\x89\xe4\xbd\x8d";

TEST(PreviewLoader, ReadsTheFirstLinesAndDecodesTheirText) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string content;
    int maxLines;
    QStringList expected;
  };
  const QString header = QString::fromUtf8(kUtf8Header.c_str());
  const Case cases[] = {
      {"Shift-JIS header", kShiftJisHeader + "\r\n1,2\r\n", 9, {header, "1,2"}},
      {"UTF-8 header", kUtf8Header + "\r\n1,2\r\n", 9, {header, "1,2"}},
      {"UTF-8 byte-order mark", "\xef\xbb\xbf" + kUtf8Header + "\n", 9, {header}},
      {"LF, CR and a last line without an end", "a\nb\rc\r\n\r\nd", 9, {"a", "b", "c", "", "d"}},
      {"empty file", "", 9, {}},
      {"stops after the asked lines", "1\n2\n3\n4\n5\n", 3, {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites the same data.csv and reads it back through the returned path.
    const auto path = QString::fromStdString(dir.Write("data.csv", c.content));
    const PreviewLines preview = ReadPreviewLines(path, c.maxLines);
    EXPECT_TRUE(preview.Error.isEmpty());
    EXPECT_EQ(preview.Lines, c.expected);
  }
}

TEST(PreviewLoader, ReportsAFileThatCannotBeOpened) {
  TempDir dir;
  // Nothing was written to missing.csv, so opening it fails.
  const PreviewLines preview = ReadPreviewLines(QString::fromStdString(dir.File("missing.csv")), 9);
  EXPECT_FALSE(preview.Error.isEmpty());
  EXPECT_TRUE(preview.Lines.isEmpty());
}

TEST(PreviewLoader, IconvFallbackDecodesShiftJisLikeQt) {
  const QByteArray bytes = QByteArray::fromStdString(kShiftJisHeader + "\x87\x40");  // and ①
  EXPECT_EQ(DecodeShiftJisWithIconv(bytes), QString::fromUtf8(kUtf8Header.c_str()) + QChar(0x2460));
  // The invalid byte becomes U+FFFD, and the bytes around it are kept.
  EXPECT_EQ(DecodeShiftJisWithIconv("a\xff"
                                    "b"),
            QString("a") + QChar(0xFFFD) + "b");
}

}  // namespace
}  // namespace hystrel::ui
