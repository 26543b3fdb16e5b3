#pragma once
// Whether bytes are a text at all: SQLite keeps whatever bytes a text cell
// was given, and a reader turning them into a QString would write U+FFFD for
// each it cannot read, so a copy asks first.
#include <string_view>

namespace wy::text {

// Well-formed UTF-8 (the shortest form of each character, no surrogate, none
// past U+10FFFF), as Unicode defines it.
bool isUtf8(std::string_view bytes);

} // namespace wy::text
