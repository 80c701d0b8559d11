#pragma once
// The single-part generator: writes one bar of one style instrument into a
// part from the instrument's patterns and the chords of the bar. Drum
// instruments copy a chosen pattern; bass and single-note instruments map
// each pattern note to the chord and keep the bass line near the previous
// note; chord instruments voice the chord on each pattern note with voice
// leading from the previous voicing. The band arranger (u_BandGenerator)
// drives it bar by bar and owns the per-track state TGenInfo.
//
// Patterns are stored at 96 ticks per quarter over a C chord; the song's
// ticks per quarter divided by 96 scales them (song resolutions are
// multiples of 96, so the scale is exact). Note rules are bits of a pattern
// note-on's flag word: bit 10 chord (else single note), bit 11 next chord
// (else current chord), bit 13 chromatic (else diatonic).
//
// Random choices (pattern among equals, open or close voicing) use
// zor::Random, so tests seed or script them. Tick arithmetic is checked.

#include <array>
#include <cstdint>
#include <vector>

#include "model/u_ChordSymbol.h"

class TBandBar;
class TPart;
class TPattern;
class TStyleInstr;
class TTapeSong;
template <class T>
class TZorList;

// The generator state of one style track, kept across bars and parts.
class TGenInfo {
public:
    // Every field 0 except SectionCode 1.
    TGenInfo() = default;

    std::uint8_t CloseVoicing = 0; // 1 close, 0 open (chord instruments)
    std::array<std::uint8_t, 4> SavedCloseVoicing{}; // per section code 1, 6, 8, 23
    // The last bass root offset (bass and single-note instruments) or the
    // lowest note of the last voicing (chord instruments).
    std::int32_t Position = 0;
    std::array<std::int32_t, 4> SavedPosition{};
    std::int32_t LowKey = 0, HighKey = 0;
    std::uint8_t SectionCode = 1;
    std::uint8_t BassDirection = 0;
    std::uint8_t Disabled = 0;
    std::int32_t BassStartKey = 0;
    std::uint8_t BassMode = 0;
};

// A chord as the generator uses it: the parsed symbol with its band chord
// type (RChordRec::Class), the span it lasts in beats, whether it is held
// over from an earlier slot, and the bass roots placed for it in a span.
struct TGenChord {
    RChordRec Rec;
    bool Empty = true;
    bool HeldOver = false;
    int SpanLength = 0;
    bool RootPlaced = false;
    std::int32_t PlacedRoot = 0, PlacedBass = 0;
    [[nodiscard]] bool HasBass() const { return !Rec.BassText.empty(); }
};

// The chord records GenerateMelodicBar carries from bar to bar of one part
// (all start empty): whether a chord was met yet, the previous chord, and
// the scratch records of the current and the next chord.
struct TMelodicChords {
    bool ChordSeen = false;
    TGenChord Previous, Current, Next;
};

// The bar's rhythm from its 0-based index in the part: 4, 2, 1, 3, 4 ...
[[nodiscard]] int BarRhythm(int barIndex);
// The rhythm to try when none matched: 4 -> 1, 3 -> 2, 2 -> 1, 1 -> 0, 0 -> 5.
[[nodiscard]] int FallbackRhythm(int rhythm);
// The weighted choice among candidates (their Priority): one is taken
// alone; with a priority sum below 2 the first; else r = zor::Random(sum - 1)
// and the first whose running sum reaches r. Null for none.
[[nodiscard]] const TPattern* WeightedChoice(const std::vector<const TPattern*>& candidates);
// The drum pattern for a bar code, pass and bar index (null without
// patterns).
[[nodiscard]] const TPattern* SelectDrumPattern(const TStyleInstr& instrument, int barCode, int pass, int barIndex);
// The melodic pattern for a chord-length class (0 whole bar, 1 half bar,
// 2 one beat; + 3 when held over), bar code, pass and bar index; null when
// none fits.
[[nodiscard]] const TPattern* SelectMelodicPattern(const TStyleInstr& instrument, int lengthClass, int barCode,
                                                   int pass, int barIndex);

// Writes one bar of a drum instrument: barOffset is the bar's start tick in
// the part, scale the song's ticks per quarter div 96, noteSettings the
// instrument's per-key velocity offsets, ticksPerQuarter the song's.
void GenerateDrumBar(TPart& part, std::int32_t barOffset, int barCode, int scale,
                     const std::array<std::int8_t, 128>& noteSettings, const TStyleInstr& instrument, int pass,
                     int barIndex, int ticksPerQuarter);

// The bar being written by GenerateMelodicBar.
struct TMelodicBar {
    std::int32_t BarOffset = 0; // start tick in the part
    int Slots = 4;              // chord slots: the bar's whole quarter notes, 1 to 4
    int Pass = 1;               // 1 first pass, 2 repeat pass
    int BarIndex = 0;           // 0-based in the part
    int SectionCode = 6;        // 1 intro, 6 first pass, 8 repeat pass, 23 ending
    int BarCode = 6;            // the bar's role in its section
};

// Writes one bar of a bass, single-note or chord instrument (index in the
// style: its switch bit in the chord slots) over the chords of thisBar,
// looking ahead into nextBar.
void GenerateMelodicBar(TTapeSong& song, TPart& part, const TMelodicBar& bar, TGenInfo& genInfo,
                        TMelodicChords& chords, const TStyleInstr& instrument, int instrumentIndex,
                        const TBandBar& nextBar, const TBandBar& thisBar);

// Stores the band chord type of every chord slot 1 to slots (at most 4) of
// the bars, up to and including the first bar with the Fine mark.
void ClassifyBandChords(const TZorList<TBandBar>& bars, int slots);

// The diatonic mapping of a pattern key over C to the chord's degrees.
[[nodiscard]] int DiatonicMap(int key, const RChordRec& chord);
