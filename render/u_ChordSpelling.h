#pragma once
// Pitch spelling and accidentals of a chord column: the notes of one staff
// and voice layer that start at one tick. Every note item gets its staff step
// (Step, a diatonic step, seven per octave, key 60 = 28) and the accidental
// code to print (Spare: 0 none, 1 sharp, 2 flat, 3 natural; +3 when the sign
// stands one column further left, +6 two columns), from the key, the
// accidentals already in force in the bar (the running table of the staff),
// ties, the enharmonic attribute and forced accidentals. Accordion columns
// also agree on one bellows direction.
//
// The unit takes explicit inputs (TSpellContext, the column record and the
// staff's running table) and never changes the song: the row and bellows
// direction that an accordion column chooses for a note are handed back as
// TAccordionChoice records, which StoreAccordionChoices writes into the
// notes' attributes (the one layout step that changes the song).
//
// Tables are sized for every staff a layout can hold (64 print tracks); the
// column records for 65. Indexes are checked (zor::ZorError).
// User-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

class TBarNoteObject;
class TMidiCounterColl;
class TMidiMsg;
class TNoteItem;
class TPrintTrackObject;
class THarmonicaLayout;
class TTonartListe;

// Staffs with a key table and running accidentals, and chord-column records.
inline constexpr int KeyTableStaffs = 64;
inline constexpr int ChordColumnStaffs = 65;
// Notes one chord column holds; later notes at the tick stay unspelled.
inline constexpr int ChordColumnMax = 40;
// Diatonic steps of a table: 7 per octave, 10 octaves.
inline constexpr int StaffStepCount = 70;

// Accidental codes of a step in a key table or running table.
namespace acc {
inline constexpr std::uint8_t None = 0, Sharp = 1, Flat = 2, Natural = 3;
}

// Per diatonic step (octave x 7 + step, C = 0 .. B = 6): 0 none, 1 sharp,
// 2 flat (and 3 natural in a running table).
using TStaffStepTable = std::array<std::uint8_t, StaffStepCount>;

// Fills a key-signature table for a key code (0-15; 14 gives the five sharps
// of 13): the sharps F C G D A E B or flats B E A D G C F of the key in every
// octave. noSignature (drum maps, tablature, accordion, "NoSign") and a code
// outside 0-15 leave it all 0.
void FillKeySignatureTable(TStaffStepTable& table, int keyCode, bool noSignature);

// The chord-column record of one staff: the note items collected at one
// tick and, per position, the key and spelling side each note remembered.
struct TChordColumn {
    int Count = 0;
    std::array<TNoteItem*, ChordColumnMax> Items{};
    std::array<std::uint8_t, ChordColumnMax> Keys{};  // 255 unset
    std::array<std::uint8_t, ChordColumnMax> Sides{}; // 0 sharp side, 1 flat side

    TChordColumn() { Reset(); }
    // Count 0, keys 255, sides 0.
    void Reset();
    // Appends a note item; false (and nothing added) when the column is full.
    bool Add(TNoteItem* item);
};

// What the spelling of one column reads besides the column itself.
struct TSpellContext {
    // The staff kind in force (the print track's KeyType unless a staff-kind
    // symbol changed it).
    int StaffKind = 0;
    // The staff's print track: AbsTrans, Enharm, NoSign, the accordion
    // layout and its alternate score (required).
    const TPrintTrackObject* Track = nullptr;
    // The song's key map and the song bar (no map: key 0).
    const TTonartListe* KeyMap = nullptr;
    std::int32_t BarNr = 1;
    // The bar is the first of its system (carried notes show their sign).
    bool FirstBarOfSystem = false;
    // Score register whose attributes count (0 every score).
    std::int32_t ScoreNr = 0;
    // Song tick of the part's start (event-list ticks are relative to it).
    std::int32_t PartStart = 0;
};

// A row and bellows direction an accordion column chose for a note that has
// no note attribute or stores another direction.
struct TAccordionChoice {
    const TMidiMsg* Msg = nullptr; // the note-on, inside the part's event list
    std::int32_t Tick = 0;         // where it is expected in the event list
    std::uint8_t Row = 0;          // 0-4
    std::uint8_t Press = 0;        // 1 push, 0 pull
};

// The key code of the bar for the staff: the key map's key at the bar
// transposed by the track's AbsTrans with its Enharm spelling; 0 without a
// key map.
[[nodiscard]] int StaffKeyCode(const TSpellContext& ctx);

// Spells the column's notes in order and updates the running table of the
// staff. Accordion columns (kind 12) first agree on the bellows direction of
// the first note; choices to be stored in the song are appended to choices
// (may be null: then nothing is remembered).
void SpellChordColumn(const TSpellContext& ctx, TChordColumn& column, TStaffStepTable& running,
                      std::vector<TAccordionChoice>* choices);

// Spells every chord column of a bar's finished note list: the column
// record is reset, then the notes that start at one tick are collected (a
// rest or whole-bar symbol closes a column, a note at a later tick opens the
// next; notes past the fortieth of a tick stay unspelled) and each column is
// spelled as it closes.
void SpellBarColumns(const TSpellContext& ctx, TBarNoteObject& notes, TChordColumn& column, TStaffStepTable& running,
                     std::vector<TAccordionChoice>* choices);

// Tablature grace notes: the key offset of a grace note standing at
// graceStep before a main key (grace kinds 9-16; the running accidental of
// the step counts for kinds 9 and 13; the step is raised an octave unless
// the staff kind is 9).
[[nodiscard]] int GraceNoteKeyOffset(int mainKey, int graceStep, int graceKind, int runningAccidental,
                                     int staffKind);

// Accordion notes: the tablature pitch and note head of a MIDI key in the
// row and bellows direction asked (row 0-4, press 1 push); the layout may
// choose another row or direction. A key without a button keeps the key.
struct TAccordionNote {
    std::uint8_t Pitch = 0;
    std::uint8_t Head = 0;
    std::uint8_t Row = 0;
    std::uint8_t Press = 0;
    // Whether the layout chose for the note asked in that row and direction:
    // another row, or the push where no direction was stored. Such a choice
    // is stored on the note.
    [[nodiscard]] bool Chosen(int row, int press) const { return Row != row || (press == 0 && Press != 0); }
};
[[nodiscard]] TAccordionNote AccordionNote(const THarmonicaLayout* layout, std::uint8_t key, int row, int press);

// The accordion layout a print track lays out with (its own copy, else the
// library entry it refers to); null for none.
[[nodiscard]] const THarmonicaLayout* TrackAccordionLayout(const TPrintTrackObject& track);

// Writes the chosen rows and directions into the note-ons' attributes for
// the score register (creating the attribute list of a note without one).
// A message not at its tick is looked for in the whole list; one that is no
// longer there is skipped.
void StoreAccordionChoices(TMidiCounterColl& events, std::int32_t scoreNr,
                           const std::vector<TAccordionChoice>& choices);
// The same for one note-on.
void StoreAccordionChoice(TMidiMsg& noteOn, std::int32_t scoreNr, std::uint8_t row, std::uint8_t press);
