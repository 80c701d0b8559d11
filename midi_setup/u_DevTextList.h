#pragma once
// The text lists of an output device: the instruments of a family, the
// sounds of a drum set, the controllers of a controller family ("// name",
// then "name=n,n,n,n,n,n;" per entry) and SysEx messages ("<Sysex name>"
// blocks). Reading never touches a family: it answers the entries read, or
// the line that stopped it, so that the caller changes nothing on an error.

#include <memory>
#include <string>
#include <vector>

#include "model/u_Instrument.h"

namespace devtext {
inline constexpr int Instruments = 1, Drums = 2, Controllers = 3;
}

// "// " + the family's name, then one line per entry (kinds 1 and 2:
// instruments and drum sounds; kind 3: controllers).
[[nodiscard]] TTextLines DevListLines(const TInstrFamily& family);
// Every message of the SysEx family, one block each.
[[nodiscard]] TTextLines SysexListLines(const TInstrFamily& family);

struct TDevListRead {
    std::vector<std::unique_ptr<TInstrObj>> Entries;
    int ErrorLine = 0; // 1-based line that stopped the reading; 0: read whole
    std::string Error; // what was wrong in that line
    [[nodiscard]] bool Ok() const { return ErrorLine == 0; }
};

// The entries of a list of the kind (devtext::Instruments, Drums,
// Controllers). A bank byte of 256 or more or a number pair above 65535 is
// an error of its line.
[[nodiscard]] TDevListRead ReadDevList(const TTextLines& lines, int kind);
// The messages of SysEx blocks (TSysex entries). A byte value that is not
// hexadecimal is an error of its line; a block opened inside another ends
// the reading with the messages completed before it.
[[nodiscard]] TDevListRead ReadSysexList(const TTextLines& lines);

// A number as the list fields hold it: leading blanks skipped, an optional
// sign, "$", "x" or "0x" for hexadecimal; reading stops at the first other
// character; an empty field reads 0.
[[nodiscard]] long long DevListNumber(const std::string& field);
