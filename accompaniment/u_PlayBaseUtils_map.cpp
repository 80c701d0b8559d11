// The play-time chord mapping of pattern notes (see u_PlayBaseUtils.h).
#include "accompaniment/u_PlayBaseUtils.h"

#include "accompaniment/u_SinglePartGenerator.h"

// Turns a pattern key into a sounding key in the caller's variables. Unless kind is 4 only key is
// touched, so the other outputs keep what the caller put in.
void PlayMapNote(int& key, int& third, int& fifth, int kind, const RChordRec& nextChord,
                 const RChordRec& currentChord, std::uint16_t flags, int& addedNinth, int& upper)
{
    const bool asksChord = ((flags >> 10) & 1u) != 0;
    const RChordRec& chord = ((flags >> 11) & 1u) != 0 ? nextChord : currentChord;
    const int mode = asksChord ? chord.Count : -1;
    const bool chromatic = ((flags >> 13) & 1u) != 0;
    // A chromatic note is just moved by the root; others pass DiatonicMap first. Minor chord, root
    // 7: 64 becomes 63, then 70.
    key = (chromatic ? key : DiatonicMap(key, chord)) + chord.Root;
    if (kind != 4)
        return;
    third = fifth = addedNinth = upper = 0;
    if (mode < 0 || mode > 2)
        return;
    const bool noUpperTensions = !chord.Eleventh && !chord.Thirteenth;
    const bool playFifth = mode == 0 || noUpperTensions;
    third = key + (chord.Sus4 ? 5 : chord.Minor ? 3 : 4);
    if (playFifth)
        fifth = key + 7 + chord.Fifth;
    if (mode >= 1) {
        // These tests overwrite upper, so the last that holds wins: major seventh, then seventh,
        // sixth, ninth.
        if (chord.Ninth)
            upper = key + 14 + chord.NinthAlt;
        if (chord.Sixth)
            upper = key + 9;
        if (chord.Seventh)
            upper = key + 10;
        if (chord.MajorSeventh)
            upper = key + 11;
    }
    // Here upper already holds the major seventh, so the ninth needs its own output.
    if (mode == 2 && !playFifth && chord.MajorSeventh)
        addedNinth = key + 14 + chord.NinthAlt;
}
