#pragma once
// The numbered texts of the picture library: the public General MIDI names.
// Qt-free; the core reads them through LoadResText of unit PICTARN.
//
//   10500-10515  the 16 families:   name "=" instrument count "," first program
//   10001-10128  the instruments:   name "=" program number (0-127)
//   10201-10248  the drums:         name "=" key number
//   10300-10315  controllers:       name "=" controller number
//   10400        one SysEx entry:   name "=" hex text

#include <string>

namespace pictarn {

// The text with the number; empty when the library has none.
[[nodiscard]] std::string Text(int id);

} // namespace pictarn
