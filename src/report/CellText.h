#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QVector>
#include <array>
#include <optional>
#include <string_view>

namespace hystrel {

// The text of table cells, measured and set without shaping. Qt's PDF
// writer puts every glyph of a text it draws in a state block of its own,
// and shapes every text first: a report of ten thousand cycles has a
// quarter of a million cells. A cell of plain ASCII characters (every
// number) needs no shaping in a Latin font, so its glyphs and advances are
// looked up once per character, and a whole row goes to the writer as one
// glyph run, each glyph at a whole device unit (1/720 in), whose positions
// repeat and compress well. A report of the ten-thousand-cycle bench record
// with every cycle listed took 3.8 MB and 1.7 s of painting the general
// way, and takes 2.8 MB and 1.3 s so; with the thousand cycles a report
// lists, 0.93 MB and 0.52 s, and 0.83 MB and 0.42 s. Any other text is
// measured and drawn the general way, with its font's fallbacks.
class CellText {
 public:
  explicit CellText(const QFont& font);

  // The width of a text in the font's pixels, when every character is a
  // printable ASCII one that the font has; nothing otherwise.
  std::optional<double> Width(std::string_view text) const;
  // Adds a text's glyphs, from x on the baseline y, to a run being built;
  // false (nothing added) when Width would give nothing.
  bool Append(std::string_view text, double x, double y, QVector<quint32>& glyphs,
              QVector<QPointF>& positions) const;
  const QRawFont& Font() const { return raw_; }

 private:
  static constexpr char kFirst = ' ';
  static constexpr char kLast = '~';
  static std::optional<std::size_t> Slot(char c);

  QRawFont raw_;
  std::array<quint32, kLast - kFirst + 1> glyphs_{};
  std::array<double, kLast - kFirst + 1> advances_{};
  std::array<bool, kLast - kFirst + 1> known_{};
};

}  // namespace hystrel
