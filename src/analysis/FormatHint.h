#pragma once

#include <string>
#include <string_view>

#include "common/AnalysisSettings.h"

namespace hystrel {

// Numbers joined by a character that the format does not split at are the
// usual sign of a file exported with other settings. For the line of a field
// that is no number, read with `format`, says which whole setting (delimiter
// and decimal mark together) reads the line better ("; the line reads as
// numbers with semicolons between the fields and decimal commas: set the
// delimiter to semicolon and tick the decimal comma ..."), or nothing. Better
// is fewer fields that are text and no fewer numbers, in the reader's own
// field rules; so a setting the hint names never hints back at the one it
// came from, and a header or a stray word hints nothing. The reader never
// guesses on its own.
std::string FormatHint(std::string_view line, const TextFormat& format);

// The line of the file that holds a field: the text of `lines` from the line
// end before `field` to the one after it, without its carriage return.
// `field` must lie within `lines`.
std::string_view LineAround(std::string_view lines, std::string_view field);

}  // namespace hystrel
