#pragma once
// The guitar picking generator: for every chord of the song's chord list it
// takes the chord's standard grip from a grip table and plays a picking or
// strumming pattern of a guitar style on the grip's six strings, writing
// the notes into a part.
//
// Pattern lengths count 48ths of a whole note (one unit = the 32nd-triplet
// length). String slots 1 to 6 hold the strings from the lowest (slot 1,
// sixth string) to the highest (slot 6, first string). Staccato plays each
// string for its step less a 64th; legato lets a string sound on until its
// slot is played again or the grip changes it. A missing grip table, a
// chord without a standard grip, a text that is no chord and a style
// without a fitting pattern all give silence for their stretch.

#include <array>
#include <cstdint>
#include <string>

class TGitiStyle;
class TGripTable;
class TPart;
class TTapeSong;

// One string slot in legato mode: the pitch sounding (-1 none), its start
// tick and velocity.
struct TGuitarSlot {
    int Pitch = -1;
    std::int32_t Start = 0;
    int Velocity = 100;
};
using TGuitarSlots = std::array<TGuitarSlot, 6>;

// Writes the guitar notes into the part for the song bars fromBar to
// toBar - 1 (0-based, clipped to the part). grips null: nothing is written.
void GenerateGuitarPart(TTapeSong& song, TPart& part, std::int32_t fromBar, bool staccato,
                        const TGitiStyle& guitarStyle, std::int32_t toBar, const TGripTable* grips);

// Plays one pattern for the chord text from tick (inside the part) and
// answers the pattern's length in ticks, or available when nothing was
// played. patternPosition and available count 48ths of a whole note and
// ticks; a pattern of length 0 is never chosen.
std::int32_t PlayChordStep(TTapeSong& song, TPart& part, const std::string& chordText, std::int32_t tick,
                           bool staccato, const TGitiStyle& guitarStyle, const TGripTable& grips,
                           TGuitarSlots& slots, std::int32_t patternPosition, std::int32_t available);
