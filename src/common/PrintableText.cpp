#include "common/PrintableText.h"

namespace hystrel {
namespace {

unsigned char Byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool InRange(std::string_view text, std::size_t i, unsigned char low, unsigned char high) {
  return i < text.size() && Byte(text, i) >= low && Byte(text, i) <= high;
}

// Calls visit(bytes, control) for each character of text in turn; a byte
// that starts no well-formed character is a character of its own.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const std::size_t length = Utf8CharacterLength(rest);
    if (length == 0) {
      visit(rest.substr(0, 1), true);
      ++i;
      continue;
    }
    const unsigned char lead = Byte(rest, 0);
    // U+0080..U+009F is C2 80..C2 9F
    const bool control = lead < 0x20 || lead == 0x7F || (lead == 0xC2 && Byte(rest, 1) < 0xA0);
    visit(rest.substr(0, length), control);
    i += length;
  }
}

bool HasControl(std::string_view text) {
  bool found = false;
  ForEachCharacter(text, [&](std::string_view, bool control) { found = found || control; });
  return found;
}

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::size_t Utf8CharacterLength(std::string_view text) {
  const unsigned char lead = Byte(text, 0);
  if (lead < 0x80) return 1;
  // the second byte's range is narrower after some leads: that is what
  // rules out overlong forms (E0, F0), surrogates (ED) and code points past
  // U+10FFFF (F4)
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;  // a continuation byte, C0, C1 or F5..FF
  }
  if (!InRange(text, 1, low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!InRange(text, i, 0x80, 0xBF)) return 0;
  }
  return length;
}

std::string ShellQuoted(std::string_view name) {
  if (!HasControl(name)) return std::string(name);
  std::string quoted = "'";
  bool inDollarQuote = false;  // within $'...' rather than '...'
  ForEachCharacter(name, [&](std::string_view character, bool control) {
    if (control) {
      if (!inDollarQuote) quoted += "'$'";
      inDollarQuote = true;
      for (const char c : character) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= '\a' && byte <= '\r') {
          // \a \b \t \n \v \f \r are the bytes 7 to 13
          quoted += '\\';
          quoted += "abtnvfr"[byte - '\a'];
        } else {
          quoted += '\\';
          quoted += static_cast<char>('0' + (byte >> 6));
          quoted += static_cast<char>('0' + ((byte >> 3) & 7));
          quoted += static_cast<char>('0' + (byte & 7));
        }
      }
    } else if (character == "'") {
      // the first quote closes either kind of quoting
      quoted += "'\\''";
      inDollarQuote = false;
    } else {
      if (inDollarQuote) quoted += "''";
      inDollarQuote = false;
      quoted += character;
    }
  });
  quoted += '\'';
  return quoted;
}

std::string EscapedControls(std::string_view text) {
  if (!HasControl(text)) return std::string(text);
  std::string escaped;
  escaped.reserve(text.size() + 8);
  ForEachCharacter(text, [&](std::string_view character, bool control) {
    if (!control) {
      escaped += character;
      return;
    }
    for (const char c : character) {
      switch (c) {
        case '\0':
          escaped += "\\0";
          break;
        case '\t':
          escaped += "\\t";
          break;
        case '\n':
          escaped += "\\n";
          break;
        case '\r':
          escaped += "\\r";
          break;
        default: {
          const auto byte = static_cast<unsigned char>(c);
          escaped += "\\x";
          escaped += kHexDigits[byte >> 4];
          escaped += kHexDigits[byte & 15];
        }
      }
    }
  });
  return escaped;
}

std::string ControlsAsQuestionMarks(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace hystrel
