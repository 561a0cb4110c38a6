#pragma once

#include <cstddef>

namespace hystrel {

// Old Mac exports end their lines with a carriage return alone. When the
// first line of a text ends that way, every carriage return that no line
// feed follows is turned into a line feed, in place, so that such a file
// reads as the same file ending its lines in CR LF or LF would. Any other
// text is left as it is; finding that out costs a look at its first line.
void ReadLoneCarriageReturnsAsLineFeeds(char* text, std::size_t size);

}  // namespace hystrel
