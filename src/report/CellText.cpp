/*
 * Looks up, once per font, the glyph index and advance of each printable ASCII character, so that
 * Width and Append only read these tables. Both give nothing for a text with any character outside
 * the range or missing from the font.
 */
#include "report/CellText.h"

#include <cmath>

namespace hystrel {

CellText::CellText(const QFont& font) : raw_(QRawFont::fromFont(font)) {
  for (char c = kFirst; c <= kLast; ++c) {
    // Never empty here, since the loop stays within kFirst..kLast.
    const std::size_t slot = *Slot(c);
    const QVector<quint32> glyph = raw_.glyphIndexesForString(QString(QLatin1Char(c)));
    // a character the font lacks would need a fallback font
    if (glyph.size() != 1 || (glyph[0] == 0 && c != ' ')) continue;
    glyphs_[slot] = glyph[0];
    advances_[slot] = raw_.advancesForGlyphIndexes(glyph)[0].x();
    known_[slot] = true;
  }
}

std::optional<std::size_t> CellText::Slot(char c) {
  if (c < kFirst || c > kLast) return std::nullopt;
  return static_cast<std::size_t>(c - kFirst);
}

std::optional<double> CellText::Width(std::string_view text) const {
  double width = 0.0;
  for (const char c : text) {
    const auto slot = Slot(c);
    if (!slot || !known_[*slot]) return std::nullopt;
    width += advances_[*slot];
  }
  return width;
}

bool CellText::Append(std::string_view text, double x, double y, QVector<quint32>& glyphs,
                      QVector<QPointF>& positions) const {
  // Checked before anything is pushed, so a failing text leaves both vectors unchanged.
  if (!Width(text)) return false;
  for (const char c : text) {
    const std::size_t slot = *Slot(c);
    // A space only moves x; it adds no glyph.
    if (c != ' ') {
      glyphs.push_back(glyphs_[slot]);
      // Only the drawn position is rounded while x keeps the exact sum, so error never builds up:
      // advances of 4.4 from 0 give 0, 4, 9.
      positions.push_back(QPointF(std::round(x), std::round(y)));
    }
    x += advances_[slot];
  }
  return true;
}

}  // namespace hystrel
