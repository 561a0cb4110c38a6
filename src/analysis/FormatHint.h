#pragma once

#include <string>
#include <string_view>

#include "common/AnalysisSettings.h"

namespace hystrel {

// Numbers joined by a character that the format does not split at are the
// usual sign of a file exported with other settings. For the text of a field
// that is no number, says which setting would read it ("; the fields seem to
// be separated by semicolons: ..."), or nothing. The reader never guesses on
// its own.
std::string FormatHint(std::string_view text, const TextFormat& format);

}  // namespace hystrel
