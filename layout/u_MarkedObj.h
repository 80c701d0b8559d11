#pragma once
// Unit u_MarkedObj: the entries of a selection of score objects. An entry
// refers to what is marked (a free drawing, a MIDI event, a chord name, a
// lyric, a karaoke or track text, a macro symbol, a graphic symbol) without
// owning it, remembers its tick, and knows the frame the editor draws round
// it, how the mouse hits it and how its frame looks while it is resized.
// TSymbolMsgInfos is the record the score editor's hit tests fill and the
// selection copies into its entries; TSubSelectMode the sub-select codes
// both share; TScreenWorkMode and TSubInsertMode the editor's work modes
// and insert tools. Qt-free.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

class TAttributeList;
class TCounter;
class TFreeDrawMainObject;
class TMidiMsg;
class TNoteItem;
class TStrCounter;
class TZor_Canvas;

// Marked types (the Kind byte of every entry).
namespace mk {
inline constexpr std::uint8_t FreeObject = 1, MidiNote = 2, Note = 3, Chord = 4, Lyric = 5, Karaoke = 6,
                              PartSymbol = 7, TrackSymbol = 8, TrackText = 9, MacroSymbol = 10, GlobalSymbol = 11,
                              Controller = 12, PitchBend = 13, Aftertouch = 14, ProgramChange = 15, Tempo = 16;
}

// Sub-select codes: frame hot spots 1-8 (1 top-left, 2 top-right, 3
// bottom-right, 4 bottom-left, 5 left, 6 top, 7 right, 8 bottom middle),
// slur and tie control points 9-16, object kinds 17-30.
enum TSubSelectMode : std::uint8_t {
    ssm_None,
    ssm_GHotSpot_lt,
    ssm_GHotSpot_rt,
    ssm_GHotSpot_lb,
    ssm_GHotSpot_rb,
    ssm_GHotSpot_lm,
    ssm_GHotSpot_tm,
    ssm_GHotSpot_rm,
    ssm_GHotSpot_bm,
    ssm_BowHotSpot0,
    ssm_BowHotSpot1,
    ssm_BowHotSpot2,
    ssm_BowHotSpot3,
    ssm_Bow2HotSpot0,
    ssm_Bow2HotSpot1,
    ssm_Bow2HotSpot2,
    ssm_Bow2HotSpot3,
    ssm_Global,
    ssm_Bars,
    ssm_SystemBars,
    ssm_Chord,
    ssm_Karaoke,
    ssm_Lyric,
    ssm_FreePartText,
    ssm_PartSymbol,
    ssm_TrackSymbol,
    ssm_MacroSymbol,
    ssm_TrackText,
    ssm_GlobalSymbol,
    ssm_Noten,
    ssm_BarHeader,
};
// Work modes of a score editor view.
enum TScreenWorkMode : std::uint8_t {
    swm_NoWorkMode,
    swm_SelectMode,
    swm_DeleteMode,
    swm_InsertMode,
    swm_AttributMode,
    swm_MarginMode,
    swm_TextMode,
    swm_MoveMode,
    swm_FrameMode,
    swm_StepMode,
};

// What a click inserts in swm_InsertMode: notes, note and staff symbols,
// arrangement and bar symbols, free text, symbols drawn over a length, the
// page view's page objects (6-10), a free text preset, a graphic macro.
enum TSubInsertMode : std::uint8_t {
    sum_None,
    sum_Noten,
    sum_GraficSymbole,
    sum_ArrangeSymbole,
    sum_FreeTextMode,
    sum_GraficInsertSymbole,
    sum_GlobalGraficSymbole,
    sum_GlobalInsertSymbole,
    sum_GlobalTextSymbole,
    sum_GlobalChordSymbole,
    sum_GlobalPianoSymbole,
    sum_FreeTrackText,
    sum_MacroGrafic,
};

// The marked type a sub-select code marks (any code without its own: 7).
[[nodiscard]] std::uint8_t MarkedTypeOfSubSelect(TSubSelectMode mode);

// What the hit tests hand over when something is to be marked, and the
// object the score editor places or holds under the pointer. The editor's
// names of the fields it shares with the hit tests: Item is Target, DeltaX
// and DeltaY are OffsetX and OffsetY, NoteItem is Note, Velocity is
// NoteValue1, PrintTrackIndex is Staff, ItemList is NoteList, LineLeft and
// StaffTop are ScreenX and ScreenY (the system's left and the staff's top
// as the hit tests fill them), ExtraY is ExtraHeight.
struct TSymbolMsgInfos {
    TSymbolMsgInfos() = default;
    // Copies every field; the tied-note list is copied as a list (the notes
    // are not the record's).
    TSymbolMsgInfos(const TSymbolMsgInfos& other);
    TSymbolMsgInfos& operator=(const TSymbolMsgInfos& other);
    TSymbolMsgInfos(TSymbolMsgInfos&&) noexcept = default;
    TSymbolMsgInfos& operator=(TSymbolMsgInfos&&) noexcept = default;

    std::int32_t Tick = 0;
    std::int32_t Info = 0;
    std::int32_t Length = 0;
    TCounter* Target = nullptr;    // the text event or graphic symbol (not owned)
    std::string Text;
    std::int32_t Verse = 0;
    TNoteItem* Note = nullptr;     // the notated note of a note entry (not owned)
    std::int32_t NoteValue1 = 0, Channel = 0;
    std::int32_t Track = 0;
    std::int32_t Voice = 0;
    std::int32_t NoteKey2 = 0;
    const void* NoteList = nullptr;   // the list the object stands in (not owned)
    std::int32_t ItemIndex = 0;
    std::int32_t OffsetX = 0, OffsetY = 0;
    std::int32_t Staff = 0;
    std::unique_ptr<std::vector<TNoteItem*>> TiedNotes;   // the notes marked with the note
    std::int32_t ScreenX = 0, ScreenY = 0;
    std::int32_t ExtraHeight = 0;
    bool WithGrips = false;
    plat::TPoint BowPoints[4]{};
    std::int32_t BowTick = -1, BowValue = -1, BowPitch = -1, BowValue2 = -1;
    plat::TPoint Bow2Points[4]{};
    std::int32_t Further[4] = {-1, -1, -1, -1};
    // What only the score editor keeps: the tick before a move, the
    // note-off velocity, the part's index in its track, the x of the tick's
    // column, the point (page units) and the system's index on its page.
    std::int32_t PrevTick = 0;
    std::int32_t OffVelocity = 0;
    std::int32_t PartIndex = 0;
    std::int32_t BarLeft = 0;
    std::int32_t PosX = 0, PosY = 0;
    std::int32_t LineIndex = 0;
    // The object's caption (at most CaptionLength characters).
    std::string Caption;
    static constexpr std::size_t CaptionLength = 100;
};

// The record as the score editor starts it: tick, item index, track, print
// track, part index and system index -1, no item and no list, everything
// else cleared.
void ClearHitRecord(TSymbolMsgInfos& infos);

// The object under the mouse in the score editor.
class TSymbolObject {
public:
    std::uint8_t Kind = 0;   // a TSubSelectMode value
    TSymbolMsgInfos Infos;
};

// A frame (left, top, width, height).
struct TMarkRect {
    std::int32_t Left = 10, Top = 10, Width = 10, Height = 10;
    friend bool operator==(const TMarkRect&, const TMarkRect&) = default;
};

// The offsets a text event's position attribute gives it for the score
// (part key), at the zoom; false and nothing written when it has none.
[[nodiscard]] bool ScaledTextDeltas(const TStrCounter* event, std::int32_t partKey, double zoom, std::int32_t& dx,
                                    std::int32_t& dy);
// Room for the grip diagram under a chord name whose frame starts at left:
// d = round(zoom x 80) - left; the width becomes at least d and, when d is
// positive, the height grows by d.
void AddGripRoom(std::int32_t left, std::int32_t& width, std::int32_t& height, double zoom);

class TMarkedObjBase {
public:
    TMarkedObjBase(std::uint8_t kind, std::int32_t tick) : Kind(kind), Tick(tick) {}
    virtual ~TMarkedObjBase() = default;
    TMarkedObjBase(const TMarkedObjBase&) = default;
    TMarkedObjBase& operator=(const TMarkedObjBase&) = delete;

    // The base draws nothing, has no bounds and is never hit.
    virtual void DrawFrame(plat::Canvas& c, int offsetX, double zoom, int offsetY) const;
    virtual void DrawScaledFrame(plat::Canvas& c, int offsetX, double zoom, double factorX, double factorY,
                                 int originX, int originY, int offsetY) const;
    [[nodiscard]] virtual bool GetBounds(plat::TRect& r) const;
    [[nodiscard]] virtual bool HitTest(int x, int y) const;

    std::uint8_t Kind;
    std::int32_t Tick;
    std::int32_t ListIndex = -1, TrackNo = -1, PartIndex = -1;
    std::int32_t Group = -1;
    bool FrameValid = false;
};

class TMarkedFreeGlobalObj : public TMarkedObjBase {
public:
    explicit TMarkedFreeGlobalObj(TFreeDrawMainObject* object) : TMarkedObjBase(mk::FreeObject, 0), FreeObject(object) {}
    void DrawFrame(plat::Canvas& c, int offsetX, double zoom, int offsetY) const override;
    void DrawScaledFrame(plat::Canvas& c, int offsetX, double zoom, double factorX, double factorY, int originX,
                         int originY, int offsetY) const override;
    // (X, Y, X + Width, Y + Height) in page units.
    [[nodiscard]] bool GetBounds(plat::TRect& r) const override;
    // One page unit of tolerance on every side.
    [[nodiscard]] bool HitTest(int x, int y) const override;

    TFreeDrawMainObject* FreeObject;   // not owned
};

class TMarkedMidiObj : public TMarkedObjBase {
public:
    // Kind 2; status and data bytes from the message when there is one.
    TMarkedMidiObj(std::int32_t tick, TMidiMsg* offMessage, TMidiMsg* message, std::int32_t absTick);

    std::uint8_t Status = 0, Data1 = 0, Data2 = 0;
    TMidiMsg* Message = nullptr;      // not owned
    TMidiMsg* OffMessage = nullptr;   // the matching note-off, not owned
    std::int32_t Values[5] = {-1, -1, -1, -1, -1};
    std::int32_t AbsTick = -1;
    // The handles the controller lane drew for the entry at its last paint
    // (the top of the value bar, and the bar's foot on the zero line).
    bool HasValueHandle = false, HasTimeHandle = false;
    plat::TPoint ValueHandle, TimeHandle;
};

// A note of a staff. It owns the list of the notes tied to it (the list,
// not the notes).
class TMarkedNotenObj : public TMarkedObjBase {
public:
    // Kind 3 at the record's tick; takes the record's tied-note list (the
    // record's own is cleared).
    explicit TMarkedNotenObj(TSymbolMsgInfos& infos);
    ~TMarkedNotenObj() override;

    // Bounds once the note's message is stored; notes are found by the
    // score editor's own hit test, never here.
    [[nodiscard]] bool GetBounds(plat::TRect& r) const override;

    const TMidiMsg* Message = nullptr;   // set when the marked notes are copied; not owned
    std::int32_t Key = 0;                // the note's key (0 without a message)
    std::int32_t NoteValue1 = 100;
    std::int32_t Channel = 0;
    const void* Second = nullptr;
    std::int32_t Counter = 0;
    TSymbolMsgInfos Infos;   // slur and tie points cleared, their values -1
    std::unique_ptr<std::vector<TNoteItem*>> TiedNotes;
    plat::TRect Bounds;      // the score editor fills it
    std::int32_t Info = 0;
    std::uint16_t Word = 0;
    // What the moves of marked notes keep and change: the tick and key the
    // note had when it was marked, its key before the last pitch move, and
    // the stored note's values (velocities, length, flag word, a copy of
    // its attributes while it is moved).
    std::int32_t MarkTick = 0;
    std::int32_t KeyBefore = 0;
    std::uint8_t Velocity = 100, Release = 0;
    std::int32_t Length = 0;
    std::uint16_t Flags = 0;
    std::unique_ptr<TAttributeList> Attributes;
};

// Clears the marked flag of the entry's note and of every note tied to it.
void ClearNoteMark(TMarkedNotenObj& entry);
// Whether the record describes the entry's note: the same key, tick and
// note value in the same list at the same index; for the entry's own note
// also the same second key; else any of its tied notes.
[[nodiscard]] bool IsSameNote(const TMarkedNotenObj& entry, const TSymbolMsgInfos& infos);

// Chord names, lyrics, karaoke texts, track texts and macro symbols.
class TMarkedStringObj : public TMarkedObjBase {
public:
    TMarkedStringObj(std::uint8_t kind, const TSymbolMsgInfos& infos);
    [[nodiscard]] static std::unique_ptr<TMarkedStringObj> CreateCopy(const TMarkedStringObj& entry);

    // MarkRect scaled by the zoom as a blue inverting outline.
    void DrawFrame(plat::Canvas& c, int offsetX, double zoom, int offsetY) const override;
    [[nodiscard]] bool GetBounds(plat::TRect& r) const override;
    // left <= x <= left + width and top <= y < top + height.
    [[nodiscard]] bool HitTest(int x, int y) const override;
    // Measures (or, without measure, restores) the frame on the canvas that
    // carries the caller's font, then moves it to the object's place.
    void DrawMark(TZor_Canvas& c, std::int32_t partKey, bool measure, double zoom);

    TSymbolMsgInfos Infos;
    TMarkRect MarkRect;
    TMarkRect SavedMarkRect;
};

// Part, track and global symbols.
class TMarkedSymbolObj : public TMarkedStringObj {
public:
    // Kind 7 until the list sets the kind.
    explicit TMarkedSymbolObj(const TSymbolMsgInfos& infos) : TMarkedStringObj(mk::PartSymbol, infos) {}
    [[nodiscard]] static std::unique_ptr<TMarkedSymbolObj> CreateCopy(const TMarkedSymbolObj& entry);

    // MarkRect scaled about the origin as a free drawing scales its box.
    [[nodiscard]] plat::TRect ScaleRect(double factorX, double factorY, int originX, int originY) const;
    void DrawScaledFrame(plat::Canvas& c, int offsetX, double zoom, double factorX, double factorY, int originX,
                         int originY, int offsetY) const override;
    // MarkRect := the symbol's glyph box at the zoom, moved to its place.
    void UpdateBounds(double zoom);
};
