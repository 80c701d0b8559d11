#pragma once
// The notated contents of one bar of one voice layer: the note items (heads,
// rests and whole-bar symbols with notated ticks, note-value codes and tie
// flags), the rhythmic marks of the bar (TBarStructObject) and the ordered
// item list with its bar context and reading cursor (TBarNoteObject), filled
// from a part's note-on and note-off events tick by tick.
//
// Sources:
//   u_BarNotes.cpp           items, marks, set-up, beat context, cursor and
//                            the voice-layer lookups
//   u_BarNotes_add.cpp       starting and ending notes, carried notes,
//                            whole-bar symbols
//   u_BarNotes_rests.cpp     quantisation of starts and ends, rests
//   u_BarNotes_complete.cpp  closing a note into tied note values, closing
//                            the bar
//   u_BarNotes_classify.cpp  how the drawing groups the items (single,
//                            beamed, tuplet), beam spans, chord heads
//
// Ticks are absolute song ticks; every length comes from the tick resolution
// (TickerRes) and the note-value duration table (layout/u_Spacing), so the
// rules hold at any resolution. Tick arithmetic is checked (zor::ZorError).
//
// Beat and group marks are read and written through the bar layout's grid
// (TBarInfoObject::BeatAt, GroupAt). A meter without a beat or group grid
// (x/16, x/1, 13/8, the groups of 5/2 or 12/4, ...) answers an index past
// the grid: such an index reads no marks, writes none and stands for the
// whole bar (its start is the bar start, its length and unit the bar's), so
// a bar of any meter the meter map holds can be notated.
//
// Calling order for one bar: constructor, Setup, optional SetUpbeatStart and
// AddContinuedNote; for each event in tick order SetBeatContext(tick), then
// AddNote or EndNotes; at the end CloseAtBarEnd, FillRestsToEnd, the view's
// chord pass and PlaceChordHeads. The drawing reads the items through the
// cursor. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Zor_Lib/Zor_tool.h"

class TBarInfoObject;
class TBogenAttribut;
class TMainAttribut;
class TMidiCounterColl;
class TMidiMsg;
class TNotenArtikulationAttribut;
class TNotenAttribut;
class TPrintSectionData;

// Flags of a note item.
namespace nif {
inline constexpr std::uint16_t Sounding = 0x0001;
inline constexpr std::uint16_t Continuation = 0x0004; // tied from the previous piece
inline constexpr std::uint16_t BeforeBar = 0x0008;    // began before this bar
inline constexpr std::uint16_t TiedOn = 0x0010;       // tied to the next piece or bar
inline constexpr std::uint16_t LastPiece = 0x0020;
inline constexpr std::uint16_t Rest = 0x0040;
inline constexpr std::uint16_t BarSymbol = 0x0080;   // whole-bar rest or repeat sign
inline constexpr std::uint16_t RestMark = 0x0100;    // set by the rest builder
inline constexpr std::uint16_t Carried = 0x0200;     // carried over from the previous bar
inline constexpr std::uint16_t Restated = 0x0400;    // tied into a system's first bar, its sign shown again
} // namespace nif

// Note-value codes the notation names (indexes of the duration table).
namespace nvn {
inline constexpr int DottedWhole = 0, Whole = 1, DoubleDottedHalf = 2, DottedHalf = 3, Half = 4,
                     DoubleDottedQuarter = 5, DottedQuarter = 6, HalfTriplet = 7, Quarter = 8, DottedEighth = 10,
                     QuarterTriplet = 11, Eighth = 13, DottedSixteenth = 16, EighthTriplet = 18, Sixteenth = 19,
                     DottedThirtySecond = 20, SixteenthTriplet = 21, ThirtySecond = 22, WholeBarRest = 25;
inline constexpr int NoValue = 99;
} // namespace nvn

// The note-value code whose duration equals the length (codes 22 down to 1,
// the first match); 99 when none does.
[[nodiscard]] int DurationCode(std::int32_t length);

// One notated note head, rest or whole-bar symbol. Owned by its list.
class TNoteItem {
public:
    TNoteItem(std::uint8_t key, std::int32_t tick, std::int32_t sourceTick, std::int32_t endTick,
              std::uint8_t valueCode, std::uint16_t flags, std::uint8_t spare, std::uint8_t headCode);

    // Items, bar lists and bar marks are made and freed by the tens of
    // thousands in every layout pass: their blocks come from a pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Looks up the five attributes of the note-on message for the score part
    // (each falling back to the all-parts attribute); all nil without one.
    void LoadAttributes(std::int32_t partNr);

    // Readers of the note attribute; 0 without one.
    [[nodiscard]] int StemChange() const;
    [[nodiscard]] int ArtDirChange() const;
    [[nodiscard]] int TripletDirChange() const;
    [[nodiscard]] int SignKind() const;
    [[nodiscard]] int IsSingle() const;
    [[nodiscard]] int InClamp() const;
    [[nodiscard]] std::int32_t XDelta() const;
    [[nodiscard]] std::int32_t TabValue() const;
    [[nodiscard]] int TabNumber() const;
    [[nodiscard]] int TabZone(int n) const; // 1 without an attribute
    [[nodiscard]] int ArtKind() const;
    [[nodiscard]] int HeadKind() const;
    [[nodiscard]] int ShownSign() const;
    [[nodiscard]] int GraceKind() const;
    [[nodiscard]] bool HasTie() const;
    [[nodiscard]] bool HasFreeType3() const;

    [[nodiscard]] bool isRest() const { return (Flags & nif::Rest) != 0; }
    [[nodiscard]] bool isBarSymbol() const { return (Flags & nif::BarSymbol) != 0; }
    [[nodiscard]] bool isNote() const { return !isRest() && !isBarSymbol(); }
    // "tick end code flags key", the flags as four hex digits: one line of a
    // bar's notation for tests and dumps.
    [[nodiscard]] std::string dumpLine() const;

    // The small fields stand together: a layout holds tens of thousands of
    // items, and an item without gaps takes fewer cache lines.
    std::uint8_t Key = 0;
    std::uint8_t Step = 0;
    std::uint8_t Marked = 0;
    std::uint8_t Spare2 = 0;
    std::int32_t Tick = 0;
    std::int32_t SourceTick = 0;
    std::int32_t EndTick = 0; // inclusive; 0 while the note sounds
    std::uint16_t Flags = 0;
    std::uint8_t ValueCode = 0;
    std::uint8_t Spare = 0;
    std::uint8_t HeadCode = 0;
    std::uint8_t StemMode = 0;
    // Not drawn: the note's moved copies stand in for it while marked notes
    // are dragged. A new layout pass makes fresh items without it.
    bool Hidden = false;
    const TNotenAttribut* NoteAttr = nullptr;
    const TNotenArtikulationAttribut* ArtAttr = nullptr;
    const TMainAttribut* BowAttr = nullptr;
    const TMainAttribut* Bow2Attr = nullptr;
    const TMainAttribut* Type3Attr = nullptr;
    const TMidiMsg* Msg = nullptr; // the note-on, not owned
    std::int32_t Aux1 = 0;
    std::int32_t HeadOffset = 0;
    std::int32_t Aux2 = 0, Aux3 = 0;
};

// The rhythmic marks of one bar of one voice layer (bit n = mark n).
class TBarStructObject {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    std::uint32_t BeatMarks[12] = {};
    std::uint32_t GroupMarks[5] = {};
    std::uint32_t BarMarks = 0;
    std::uint8_t MeterNum = 0;
    std::uint8_t MeterDen = 0;
};

// Mark bits.
namespace bmk {
[[nodiscard]] constexpr std::uint32_t bit(int mark) { return 1u << mark; }
} // namespace bmk

class TBarNoteObject : public TZorList<TNoteItem> {
public:
    // An empty list; grids and lengths from the current resolution.
    TBarNoteObject(const TMidiCounterColl* events, std::int32_t barStart, std::int32_t barEnd,
                   std::int32_t barNumber);
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // ---- set-up, context and cursor (u_BarNotes.cpp)
    // meter: numerator in the low byte, denominator in the high byte.
    // gridKind: 0 an eighth in x/8 bars, else a quarter; 1 an eighth; 3 a
    // thirty-second; any other a sixteenth.
    void Setup(bool swing, bool beamRests, TBarStructObject* barStruct, const TBarInfoObject* barInfo,
               std::int32_t minGrid, int gridKind, std::uint16_t meter);
    void SetBeatContext(std::int32_t tick);
    void SetUpbeatStart(const TPrintSectionData& section);

    void Reset();
    [[nodiscard]] std::int32_t CurrentTick();
    void Next();
    std::int32_t Prev();
    bool Seek(int index);
    [[nodiscard]] int CursorIndex() const { return m_cursor; }
    [[nodiscard]] TNoteItem* Current() const;
    [[nodiscard]] int CurrentValueCode() const;
    [[nodiscard]] std::int32_t CurrentLength() const;
    [[nodiscard]] std::int32_t CurrentSpan() const;
    [[nodiscard]] std::int32_t CurrentEnd() const;
    [[nodiscard]] int CurrentTiedFlag() const;
    [[nodiscard]] bool CurrentTiesOn() const;
    [[nodiscard]] std::int32_t NextStartAfterChord() const;
    // Number of further items at the current tick (-1 past the end);
    // headOffset the first non-zero offset among them (for notation kind
    // 12 the tablature value).
    int CurrentChordExtent(std::int32_t& headOffset, int notationKind) const;

    // ---- notes (u_BarNotes_add.cpp)
    void AddNote(std::uint8_t key, std::int32_t tick, bool singleNote, const TPrintSectionData* section,
                 std::int32_t partNr, std::int32_t barLength, std::uint8_t headCode, const TMidiMsg* msg);
    // Ends the notes of the layer at the tick. key: with byKey the note-off's
    // key; without it the key of the note that starts at the tick (which
    // replaces a note of its key struck there, other keys form its chord).
    void EndNotes(std::int32_t tick, bool quantise, bool singleNote, const TPrintSectionData* section,
                  std::int32_t barLength, std::uint8_t key, bool quantiseEnd, bool byKey);
    bool FindOpenNote(std::int32_t tick, std::uint8_t key, bool byMsgKey, TNoteItem*& item) const;
    void AddContinuedNote(std::uint8_t key, std::int32_t tick, const TPrintSectionData* section,
                          std::uint8_t headCode, const TMidiMsg* msg, std::uint16_t flags, std::int32_t endTick,
                          std::int32_t sourceTick);
    void DropTieOfKey(std::uint8_t key, std::int32_t tick);
    void AddBarSymbol(int symbol, std::uint16_t meter);

    // ---- quantisation and rests (u_BarNotes_rests.cpp)
    [[nodiscard]] std::int32_t QuantiseStart(std::int32_t tick) const;
    [[nodiscard]] std::int32_t QuantiseEnd(std::int32_t barStart, std::int32_t noteStart, std::int32_t endTick) const;
    [[nodiscard]] std::int32_t UnitStart(std::int32_t tick, bool& inside) const;
    void AddRests(bool noWholeBarRest, std::int32_t start, const TPrintSectionData* section, bool markFirst,
                  bool markShort, std::int32_t length, std::int32_t endLimit);
    void FillRestsToEnd(bool noWholeBarRest, std::int32_t endTick, const TPrintSectionData* section);
    void FillUpbeatRests(const TPrintSectionData* section, std::int32_t tick, bool wholeBar);
    void ChooseRestValue(std::int32_t& remaining, int& code, std::int32_t& length) const;
    void ChooseRestPiece(std::int32_t start, std::int32_t end, int& code, std::int32_t& length,
                         std::int32_t& remaining) const;

    // ---- closing notes (u_BarNotes_complete.cpp)
    void EndNote(std::uint8_t key, std::int32_t endTick, bool continueBar, bool singleNote,
                 const TPrintSectionData* section, std::int32_t barLength, std::uint16_t flags, bool quantise);
    // Reads the single-note switch, the section and the meter's bar length of
    // the last EndNote (before any: off, none and the bar's length).
    void ChooseFirstPiece(std::int32_t start, std::int32_t end, int& code, std::int32_t& length,
                          std::int32_t& remaining);
    void CloseAtBarEnd(std::int32_t barLength, const TPrintSectionData* section, bool singleNote);

    // ---- drawing classification (u_BarNotes_classify.cpp)
    [[nodiscard]] int TupletKindAt(std::int32_t tick) const;
    int ClassifyCurrent(int& tupletKind, const TPrintSectionData* section, bool singleNote) const;
    [[nodiscard]] std::int32_t BeamSpan(int beat, std::int32_t unit, bool restsInBeams, std::int32_t tick) const;
    bool ChordHasArtDir(int& artKind, bool& artDir) const;
    [[nodiscard]] static int CountGroupNotes(const TBarNoteObject& items, std::int32_t from, std::int32_t to,
                                             int minCode, bool stopAtSingle, bool countRests);
    [[nodiscard]] int NextValueInSpan(std::int32_t from, std::int32_t to) const;
    void PlaceChordHeads(std::int32_t partNr, int staffKind, bool restsInBeams, bool twoBeatBeams, bool singleNote,
                         const TPrintSectionData* section, std::uint16_t meter, int staffOffset, int layer);

    // ---- voice-layer lookups (u_BarNotes.cpp)
    [[nodiscard]] static TNoteItem* FindRestInLayer(const TBarNoteObject& items, std::int32_t tick, int valueCode);
    [[nodiscard]] static int HighestStepInSpan(const TBarNoteObject& items, std::int32_t tick, std::int32_t length);
    [[nodiscard]] static int LowestStepInSpan(const TBarNoteObject& items, std::int32_t tick, std::int32_t length);
    [[nodiscard]] static bool PrevBreaksBeam(const TBarNoteObject& items, int index);

    // Every item's dumpLine, one per line.
    [[nodiscard]] std::string dump() const;

    // Pointers, then numbers, then bytes: no gaps between them, as every
    // bar of every voice layer of a layout has a list of its own.
    const TBarInfoObject* BarInfo = nullptr;
    TBarStructObject* BarStruct = nullptr;
    const TMidiCounterColl* Events = nullptr;
    std::int32_t BarNumber = 0;
    std::int32_t BarStart = 0;
    std::int32_t BarEnd = 0;
    std::int32_t UpbeatStart = 0;
    std::int32_t GroupStartTick = 0;
    int BeatIndex = 0;
    int GroupIndex = 0;
    std::int32_t Unit = 0;
    std::int32_t MinGrid = 0;
    std::int32_t MinLength = 0;
    std::int32_t MainGrid = 0;
    std::int32_t TripletGrid = 0;
    std::int32_t Remainder = 0;
    std::uint8_t Spare = 0;
    std::uint8_t Swing = 0;
    std::uint8_t BeamRests = 0;

    // ---- the bar's grid as the rules read it (u_BarNotes.cpp)
    [[nodiscard]] bool beatInGrid(int beat) const;
    [[nodiscard]] bool groupInGrid(int group) const;
    [[nodiscard]] std::uint32_t beatMarks(int beat) const;
    [[nodiscard]] bool beatHas(int beat, int mark) const { return (beatMarks(beat) & bmk::bit(mark)) != 0; }
    void setBeatMarks(int beat, std::uint32_t marks);
    [[nodiscard]] std::uint32_t groupMarks(int group) const;
    [[nodiscard]] bool groupHas(int group, int mark) const { return (groupMarks(group) & bmk::bit(mark)) != 0; }
    void addGroupMark(int group, int mark);
    [[nodiscard]] bool barHas(int mark) const;
    [[nodiscard]] std::int32_t barLength() const;
    // Offsets in the bar: the start and length of a beat or group; an index
    // past the grid is the whole bar.
    [[nodiscard]] std::int32_t beatStartOffset(int beat) const;
    [[nodiscard]] std::int32_t beatEndOffset(int beat) const;
    [[nodiscard]] std::int32_t beatLength(int beat) const;
    [[nodiscard]] std::int32_t groupStartOffset(int group) const;
    [[nodiscard]] std::int32_t groupLength(int group) const;
    [[nodiscard]] int beatAt(std::int32_t tick) const;
    [[nodiscard]] int groupAt(std::int32_t tick) const;
    // The end of the current beat by the unit: BarStart + (BeatIndex + 1) x
    // Unit, the bar end past the grid.
    [[nodiscard]] std::int32_t unitBeatEnd() const;
    [[nodiscard]] std::uint8_t meterNum() const;
    [[nodiscard]] std::uint8_t meterDen() const;

private:
    // Index at which a note of the key starting at the tick goes: before the
    // first later item or the first item of the tick with a lower key; -1
    // when it is appended.
    [[nodiscard]] int noteInsertIndex(std::int32_t tick, std::uint8_t key) const;
    TNoteItem* insertRest(std::int32_t tick, std::int32_t length, int code, std::uint16_t extraFlags);
    // The longest plain value (no tuplet) not longer than the length; -1
    // when even the shortest is longer.
    [[nodiscard]] static int largestPlainValue(std::int32_t length);
    [[nodiscard]] bool upbeatBar(const TPrintSectionData* section) const;
    void legatoExtension(std::int32_t q, const TPrintSectionData* section);
    void splitSounding(std::int32_t q, bool singleNote, const TPrintSectionData* section);
    [[nodiscard]] std::int32_t roundToGrid(std::int32_t tick, std::int32_t grid, std::int32_t base) const;
    [[nodiscard]] int eighthOfBeat(std::int32_t tick) const;
    [[nodiscard]] bool insideUnit(std::int32_t tick) const;
    void addPiece(const TNoteItem& s, std::int32_t start, std::int32_t length, std::uint16_t flags);
    void placeChord(int first, int count, int staffKind, int preference, std::int32_t partNr);

    // Context of the last EndNote, read by ChooseFirstPiece.
    const TPrintSectionData* m_pieceSection = nullptr;
    // Section of the AddRests running, read by ChooseRestPiece.
    const TPrintSectionData* m_restSection = nullptr;
    int m_cursor = -1;
    std::int32_t m_pieceBarLength = -1;
    bool m_pieceSingle = false;
    // NoWholeBarRest of the AddRests running, read by ChooseRestPiece.
    bool m_noWholeBarRest = false;
};
