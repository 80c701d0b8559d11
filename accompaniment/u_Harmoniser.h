#pragma once
// The harmoniser: adds one, two or three harmony voices below the notes of
// a melody part, chosen from the song's chord symbols.
//
// Use: HarmonisePart(song, part, voices, variant, firstBar, lastBar) adds
// the harmony to the notes of the part that start in song bars firstBar to
// lastBar (0-based, inclusive); the new notes join the part's note list
// once the whole melody has been read. It reads the chord list itself
// (ParseChordList) and changes nothing else. A caller that wants undo saves
// the part's notes before (the song window's harmonise command does).
//
// Voices 1, 2 or 3 (other values: nothing happens); variant 1, 2 or 3:
//   1 voice:  1 a third below; 2 a third, a sixth after an upward leap of
//             more than two semitones (back to a third after a fall of more
//             than one); 3 nothing.
//   2 voices: two chord notes below; 3 also the octave below.
//   3 voices: three chord notes below; 2 the first an octave lower; 3 the
//             first and the third an octave lower.
// Notes without a chord in force at their tick get no harmony.

#include <cstdint>
#include <vector>

class TPart;
class TStrCounterColl;
class TTapeSong;

// A chord of the song's chord list as the harmoniser reads it: its tick,
// band chord type (0 to 16; 99 not a chord) and root pitch class.
struct THarmonyChord {
    std::int32_t Tick = 0;
    int Type = 99;
    int Root = 0;
};
inline constexpr int NoHarmonyChord = 99;

// The type and root of every entry of a chord list, in list order.
[[nodiscard]] std::vector<THarmonyChord> ParseChordList(const TStrCounterColl& chords);
// The chord in force at tick: false without one.
bool ChordAt(const std::vector<THarmonyChord>& chords, std::int32_t tick, int& root, int& type);
// The degree d (1 root .. 7 seventh) of a melody key over a chord root and
// band chord type, with the adjustment j (-1, 0, +1) when the key lies a
// semitone off the chord's own degree.
void MelodyDegree(int key, int root, int type, int& d, int& j);
// Adds the harmony; the number of harmony notes added.
int HarmonisePart(TTapeSong& song, TPart& part, int voices, int variant, std::int32_t firstBar,
                  std::int32_t lastBar);
