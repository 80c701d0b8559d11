#pragma once
// Chord symbols: the parsed chord record RChordRec, parsing a symbol
// ("Am7", "F#7b9", "Bb/D", "Hmoll"), writing its suffix in the notation of
// settings 1720-1725, transposing it with enharmonic spelling, the XF
// chord-name data of Standard MIDI Files both ways, and the small helpers
// for the "@" suffix that carries a guitar grip. Every operation works on
// the text before the first "@".
//
// The harmonic analysis of chord sequences is u_ChordAnalysis.
//
// Parsing never raises: a symbol it cannot read gives false and an invalid
// record. Chord texts go through this unit for every chord the score draws
// and for every MIDI file read or written, so parsing and formatting do not
// allocate beyond the texts they return.

#include <cstdint>
#include <string>
#include <string_view>

class TAttributeList;
class TStrCounterColl;

// A parsed chord symbol (copied by value).
struct RChordRec {
    std::string Text;     // the symbol as given (first 20 characters)
    std::string BassText; // the bass letter after "/"; empty: no bass
    bool Invalid = false; // no chord ("x", empty, or a parse error)
    // Pitch class of the root (0 = C) with its accidental added: -1 for
    // "Cb", 12 for a sharpened "H".
    std::int32_t Root = 0;
    std::int32_t Bass = 0;      // pitch class of the bass with its accidental
    std::int32_t BassSign = 0;  // -1, 0, +1
    std::int32_t Fifth = 0;     // -1 flat fifth, +1 sharp fifth
    std::int32_t NinthAlt = 0, EleventhAlt = 0, ThirteenthAlt = 0; // -1, 0, +1
    bool Sus4 = false, MajorSeventh = false, Diminished = false, Minor = false, Sixth = false, Seventh = false,
         Ninth = false, Five = false, Eleventh = false, Thirteenth = false;
    // Extensions (sixth, seventh, major seventh, ninth, eleventh,
    // thirteenth), at most 4.
    std::uint8_t Count = 0;
    // Chord class of the analysis (0 when not classified).
    std::uint8_t Class = 0;
};

// The written notation of chord suffixes: settings 1720 (major seventh),
// 1721 (minor), 1722 (suspended fourth), 1723 (diminished), 1724
// (augmented fifth), 1725 ("add" before an added ninth).
struct TChordNotation {
    std::int32_t MajorSeventh = 0, Minor = 0, Sus = 0, Diminished = 0, Augmented = 0, AddNine = 0;
    [[nodiscard]] static TChordNotation FromSettings();
};

// Parses a symbol into rec. On success text becomes the root's name ("G",
// "F#", "Bb"; B/H named "H" in German, "B" in English notation), or "x" or
// empty for no chord; false on a parse error (text then empty, rec invalid).
bool ParseChordSymbol(RChordRec& rec, std::string& text, bool german);
// Appends the written suffix and bass to text (the caller writes the root
// name first). Chord-font text writes "$" and "%" for the accidentals.
void FormatChordSuffix(const RChordRec& rec, std::string& text, bool chordFont);
void FormatChordSuffix(const RChordRec& rec, std::string& text, bool chordFont, const TChordNotation& notation);

// Respells a parsed chord for a transposition: the root moves by the row
// (the row of the interval: semitones mod 12, plus 1 above 6) from base;
// the bass keeps its interval below the root. rec.Text and rootName become
// the new root's name.
void TransposeChordRoot(RChordRec& rec, std::string& rootName, std::int32_t base, bool enharmonic,
                        std::int32_t semitones, std::int32_t key, bool sharpKey, bool german, int row);
// The text a chord symbol is shown with in a score: the chord before its
// "@" transposed (in the song's key; the chord attribute's enharmonic switch
// for the score number flips the spelling side) and written with its
// suffix; a text that does not parse is shown as it is. The score's
// measuring, drawing and hit boxes all use it, so that what is clicked is
// what is shown.
[[nodiscard]] std::string ChordDisplayText(const std::string& text, const TAttributeList* attributes,
                                           std::int32_t scoreNumber, std::int32_t songKey,
                                           std::int32_t transposition, bool chordFont, bool sharpKey, bool german);
// The transposition row of an interval in semitones (any sign).
[[nodiscard]] int TranspositionRow(std::int32_t semitones);

// The seven data bytes of an XF chord-name meta event (67, 123, 1, root,
// chord type, bass, bass chord type) for a chord text; empty for no chord
// or a text that does not parse.
[[nodiscard]] std::string ChordToXFEvent(std::string_view text, bool german);
// The chord text of XF chord-name data (root, type, bass, bass type); a text
// shorter than 4 bytes is returned as it is.
[[nodiscard]] std::string ChordSymbolText(std::string_view data);

// Table lookups.
[[nodiscard]] std::uint8_t ChordTypeOfSuffix(std::string_view suffix);
// The suffix of an XF chord type 0-34; empty for any other type.
[[nodiscard]] std::string_view ChordSuffixName(int type);
// The name of an XF root or bass byte ("C", "Eb", "F##" ...).
[[nodiscard]] std::string ChordRootName(std::uint8_t code);
// XF root byte of an upper-cased root name: letter in the low nibble,
// accidental of the second character ("#", "B") in the high one.
[[nodiscard]] std::uint8_t XFRootCode(std::string_view upperName);
// Pitch class of a root or bass letter (A-H, any case); -1 for any other
// character.
[[nodiscard]] int ParseChordRoot(char letter);
// The name of a pitch class (wrapped to 0..11) as a bass is written.
[[nodiscard]] std::string_view PitchClassName(std::int32_t pitch, bool german);
// The spelling index of the note h semitones above the row's root, respelt
// for the key (see the source); english turns "H" into "B".
[[nodiscard]] int SpellNoteInRow(int row, int h, bool enharmonic, bool sharpKey, std::int32_t newKey, bool german);
// Spelling index 0..20 to its name and pitch class.
[[nodiscard]] std::string_view SpelledNoteName(int index);
[[nodiscard]] std::int32_t SpelledNotePitch(int index);

// The text before the first "@" (the whole text without one).
[[nodiscard]] std::string TextBeforeAt(std::string_view text);
// The text after the first "@"; hasAt tells whether there is one.
[[nodiscard]] std::string TextAfterAt(std::string_view text, bool& hasAt);

// (b - a) mod 12, 0..11.
[[nodiscard]] std::int32_t IntervalMod12(std::int32_t a, std::int32_t b);
// -12..267 to 0..11 by one step of 12; other values raise zor::ZorError.
[[nodiscard]] std::int32_t WrapPitchClass(std::int32_t v);

// False as soon as a chord with a tick in [fromTick, toTick] does not parse
// (English notation); else true when at least one chord lies there.
[[nodiscard]] bool ChordsInRangeValid(const TStrCounterColl& chords, std::int32_t fromTick, std::int32_t toTick);

// A lyric syllable as MIDI files and memos take it: "" gives " "; a
// trailing "-" goes without keepHyphen; "-" alone gets a blank with it.
[[nodiscard]] std::string LyricSyllableText(const std::string& text, bool keepHyphen);
