#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hystrel {

// Names and texts taken from the disk or from a data file can hold any byte.
// Printed raw, a line feed in a file name starts what looks like a result
// line of its own, and an escape sequence takes over the terminal. These
// forms make such a text one line of plain characters again.
//
// A control character is a byte below 0x20, 0x7F, a C1 control (U+0080 to
// U+009F) written as well-formed UTF-8, and any byte that is not part of a
// well-formed UTF-8 character: a raw 0x9B is a CSI on some terminals.

// The length of the well-formed UTF-8 character that text starts with (1 to
// 4 bytes), or 0 when its first byte starts none: a stray continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF or a
// character cut short. text must not be empty.
std::size_t Utf8CharacterLength(std::string_view text);

// A file name for a terminal: unchanged when it holds no control character,
// so that ordinary names print as they always did; otherwise quoted for a
// POSIX shell as GNU ls --quoting-style=shell-escape does in a UTF-8 locale:
// the other characters in single quotes (a ' as '\''), each run of control
// characters in $'...' with \a \b \t \n \v \f \r named and every other byte
// as three octal digits: "evil\nB7.csv" gives 'evil'$'\n''B7.csv'. Pasted
// into bash, the quoted form is the name again, byte for byte (a NUL, which
// no file name holds, aside).
std::string ShellQuoted(std::string_view name);

// A message or a text quoted from a file as one line without escape
// sequences: each control character written as a C escape, \0 \t \n \r by
// name and the rest as \x with two hex digits (a C1 control or an invalid
// UTF-8 byte as one escape a byte, \xc2\x9b). A backslash stays as it is.
std::string EscapedControls(std::string_view text);

// The text with each byte below 0x20 and 0x7F written as '?' and every
// other byte as it is: a file name in a line of a text file, which a
// terminal does not show, stays one line while keeping the bytes of its
// other characters.
std::string ControlsAsQuestionMarks(std::string_view text);

}  // namespace hystrel
