#pragma once
// The horizontal layout of one printed bar: its meter grid, its rooms, the
// note columns of every staff of the line merged into one tick-ordered list
// of spacing points, the text points of the lyric or chord line being fitted,
// and the bar attributes the drawing needs. From these it knows where every
// tick of the bar stands.
//
// Sources:
//   u_BarInfo.cpp          spacing points, set-up and meter grid, note
//                          columns, bar and column symbols, column widths
//   u_BarInfo_text.cpp     text points and text room (AddTextColumn,
//                          ColumnX, FitTextColumns)
//   u_BarInfo_place.cpp    placing and width changes (PlaceAt,
//                          DistributeWidth, Stretch, Compress)
//   u_BarInfo_convert.cpp  ticks to positions and back, beat lookups
//
// Widths and positions are layout units, ticks song ticks; durations and
// widths come from the process-wide spacing state (layout/u_Spacing).
// Arithmetic is checked: a value code above 30 reaching the width table, or
// a result outside 32 bits, raises zor::ZorError.
//
// TotalWidth is the width the bar was last set up or placed with: set-up,
// placing and the width changes recompute it, the measuring operations (the
// columns, symbols, widths and text room) leave it, so that a line that
// keeps its layout can re-measure its bars and give each its old width back
// (TBarInfoColl::KeepBarWidths).
//
// Speed: column lookups by tick are binary searches over the tick-ordered
// columns; lookups by position are binary searches over the columns' X as
// the placing operations left them (ascending whenever no column width is
// negative; otherwise the plain walk is used).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"

class TGraficCharCounter;
class TBarInfoAttribut;

// A spacing point: a note column of a bar, or a text point of a text line.
class TSpaceObject {
public:
    // Length = lengthMinusOne + 1; a negative offset goes to ShiftLeft, any
    // other to ShiftRight; Extra 0.
    TSpaceObject(std::int32_t tick, std::int32_t x, std::int32_t lengthMinusOne, std::uint8_t valueCode,
                 std::int32_t width, std::uint8_t accidentals, std::int32_t leadIn, std::int32_t afterMarks,
                 std::int32_t offset);
    // Every layout pass makes a column for each note, rest and text of
    // every bar: their blocks come from a pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    std::int32_t Tick = 0;
    std::int32_t Length = 0;      // column: shortest note length there, or the distance to the next column; text: 1
    std::int32_t X = 0;           // column: from the start of the notes area; text: its anchor
    std::uint8_t ValueCode = 0;   // column: code of the shortest value (50 a text split); text: its kind
    std::uint8_t Accidentals = 0; // accidental class 0 to 3
    std::int32_t LeadIn = 0;      // column: lead-in class; text: left part
    std::int32_t AfterMarks = 0;  // column: marks needing room after it; text: right part
    std::int32_t Width = 0;
    std::int32_t ShiftLeft = 0;   // last negative head offset
    std::int32_t ShiftRight = 0;  // last positive head offset
    std::int32_t Extra = 0;       // signed extra room of symbol 155
};

// The note columns of a bar: ascending ticks, at most one column per tick.
class TSpaceList : public TZorList<TSpaceObject> {
public:
    // The last column at or before the tick; nullptr when all lie after it.
    [[nodiscard]] TSpaceObject* FindAtOrBefore(std::int32_t tick) const;
    // The first column at or after the tick; nullptr when all lie before it.
    [[nodiscard]] TSpaceObject* FindAtOrAfter(std::int32_t tick) const;
    // Index of the first column at or after the tick; Count() when none.
    [[nodiscard]] int indexAtOrAfter(std::int32_t tick) const;
};

class TBarInfoObject {
public:
    TBarInfoObject(std::int32_t printedNr, std::int32_t barNumber);
    TBarInfoObject(const TBarInfoObject&) = delete;
    TBarInfoObject& operator=(const TBarInfoObject&) = delete;

    // ---- set-up and measuring (u_BarInfo.cpp)
    // meter: numerator in the low byte, denominator in the high byte (as the
    // meter map keeps it). Never raises for a meter the map can hold: meters
    // of more than twelve beats get no beat and no group grid.
    void SetupBar(std::int32_t startRoom, std::int32_t endRoom, std::int32_t endChangeRoom, std::int32_t grouping,
                  bool givenRooms, bool linear, std::int32_t prevBarNumber, std::int32_t nextBarNumber,
                  std::uint16_t meter, std::int32_t startTick, bool showMeter, bool endChange, bool showKey,
                  bool showClef);
    void SetGroups(std::int32_t g0, std::int32_t g1, std::int32_t g2, std::int32_t g3, std::uint8_t lastGroup);
    // One notated note or rest of any staff and voice; value code 99 counts
    // as a quarter.
    void AddNoteColumn(std::int32_t tick, int valueCode, int stemMode, int endMark, std::int32_t headOffset,
                       int graceKind, std::uint8_t accidentalClass, std::int32_t lengthMinusOne);
    void MarkColumnExtra(std::int32_t tick);
    // Bar symbols.
    void AddStartRoom();    // 126
    void AddEndRoom();      // 127, 153
    void AddEndRoomSmall(); // 130
    void SetBarLineValue(const TGraficCharCounter& symbol); // 137
    void ReadBarAttributes(const TGraficCharCounter& symbol, bool firstInLine, bool firstOfList); // 138
    // Symbols 155, 157, 158, 180, 181, 183 on the column exactly at the tick.
    void ApplyColumnSymbol(std::int32_t tick, int code, std::int32_t xDelta, std::int32_t value);
    // Column widths and LeadRoom; staffKind is that of the line's last staff
    // (12, accordion tablature, changes the left-shift rule).
    void ComputeColumnWidths(int staffKind);
    [[nodiscard]] std::int32_t ContentRight() const;

    // ---- text room (u_BarInfo_text.cpp)
    void AddTextColumn(std::int32_t tick, std::int32_t width, std::uint8_t kind);
    void FitTextColumns();
    // Position of a tick from the bar's left edge through the column widths,
    // before the bar is placed.
    [[nodiscard]] std::int32_t ColumnX(std::int32_t tick) const;

    // ---- placing (u_BarInfo_place.cpp); each returns the new right edge
    std::int32_t PlaceAt(std::int32_t x, bool linear);
    std::int32_t DistributeWidth(std::int32_t extra);
    std::int32_t Stretch(std::int32_t x, std::int32_t targetWidth, double factor);
    std::int32_t Compress(std::int32_t x, std::int32_t targetWidth, double factor);

    // ---- conversions (u_BarInfo_convert.cpp). TickToX may raise BarLength
    // (to the last column's length, or to a quarter for an empty bar): the
    // one change a query makes.
    std::int32_t TickToX(std::int32_t tick, bool linear);
    // grid 999: the nearest note column.
    [[nodiscard]] std::int32_t XToTick(std::int32_t x, std::int32_t grid) const;
    std::int32_t SnapXToTick(std::int32_t x, std::int32_t& tick);
    [[nodiscard]] int BeatAt(std::int32_t offset) const;
    [[nodiscard]] int GroupAt(std::int32_t offset) const;
    [[nodiscard]] std::int32_t BeatStart(int index) const;
    [[nodiscard]] std::int32_t GroupStart(int index) const;

    // Screen rectangle at the current zoom, set when the bar is placed.
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::int32_t BarLineShift = 0;
    std::int32_t ExtraWidth = 0;
    std::int32_t PrintedNr = 0;
    std::int32_t BarNumber = 0;
    std::int32_t NextBarNumber = -1;
    std::int32_t PrevBarNumber = -1;
    std::int32_t X = 0;
    std::int32_t NotesWidth = 0;
    std::int32_t StartRoom = 0;
    std::int32_t SavedStartRoom = 0;
    std::int32_t LeadRoom = 0;
    std::int32_t EndRoom = 0;
    std::int32_t SavedEndRoom = 0;
    std::int32_t TotalWidth = 0;
    std::int32_t EndChangeRoom = 0;
    TSpaceList Columns;
    TZorList<TSpaceObject> Texts;
    std::array<std::int32_t, 12> BeatLengths{};
    std::array<std::int32_t, 12> GroupLengths{};
    std::int32_t StartTick = 0;
    std::int32_t BarLength = 0;
    std::uint8_t LastBeat = 0;
    std::uint8_t LastGroup = 0;
    std::uint8_t Fold = 0;
    bool GroupEnd = true;
    TBarInfoObject* GroupHead = nullptr;
    std::int32_t StartBarNr = 0;
    bool ShowClef = false, ShowMeter = false, ShowKey = false;
    bool EndChange = false;
    std::int32_t NextKey = 0;
    const TBarInfoAttribut* BarInfo = nullptr; // not owned
    bool ShowBarNr = false;
    bool TakeNewStartBarNr = false;
    std::int32_t DeltaToNextBar = -1;
    bool TakeDeltaToNextBar = false;
    bool BarEndOpen = false;

    // StartRoom + LeadRoom + NotesWidth + EndRoom + ExtraWidth.
    void updateTotalWidth();

private:
    void setMeterGrid(std::uint16_t meter, std::int32_t grouping);
    [[nodiscard]] std::int32_t sumColumnLengths() const;
    // Column X as running sums of the widths from the first column's X.
    void layOutColumns(std::int32_t firstX);
    std::int32_t changeWidth(std::int32_t x, std::int32_t targetWidth, double factor, bool stretch);
    [[nodiscard]] int lastColumnLeftOf(std::int32_t p) const;  // last X < p, -1 none
    [[nodiscard]] int firstColumnAtOrRightOf(std::int32_t p) const; // first X >= p, Count() none
    [[nodiscard]] int columnAtX(std::int32_t p) const;              // a column with X = p, -1 none
    [[nodiscard]] std::int32_t notesStart() const;
    [[nodiscard]] std::int32_t toGrid(std::int32_t t, std::int32_t grid) const;
    [[nodiscard]] std::int32_t quarterGridTick(std::int32_t g) const;

    bool m_xAscending = true; // the columns' X never decrease
};
