#pragma once
// Score layout actions and the score undo items: margins, header and footer
// heights, staff distances of print tracks, stored system values (indents,
// staff distances, bar-count difference and lock), bar-line offsets, printed
// bars shown and hidden, and the display switches of a print track. Each
// action changes the layout at once and records what it changed; the
// appliers of item kind 11 (score items) and 14 (print-section items)
// exchange the recorded state with the song's, so one record serves undo and
// redo. Qt-free.
//
// A score item names its layout by index in the song's register list (the
// item's first value). Deleting a layout shifts those indexes; its record
// puts the layout back at its index before any older record is replayed, so
// the older records find their layouts where they left them.
//
// RegisterScoreUndoAppliers registers the appliers of kinds 11 and 14 and
// installs the bar-range query of the replay (ScoreAction_FindUndoBarRange).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"

class TTapeSong;
class TScoreData;
class TPrintSectionData;
class TLineInfoList;
class TPrintTrackList;
class TPrintTrackObject;
class TGraficCharCounter;
class TFieldCollection;
class TGraficCollection;
class TStrCounterColl;
class TTrackHeader;
class TBarInfoAttribut;

// Sub-kinds of a score item (its Code).
namespace scoresub {
inline constexpr std::uint8_t Group = 0, Margin = 1, LayoutValue = 2, SystemBars = 3, Symbols = 4, ShowHideBars = 5,
                              PageFirst = 6, PageLast = 11, TimeShift = 12, PrintTrackShift = 13,
                              LineInfos = 14;
}

// Value kinds of the margin and layout value items.
namespace scorevalue {
inline constexpr std::uint8_t TopMargin = 1, BottomMargin = 2, LeftMargin = 3, RightMargin = 4, FirstHeader = 5,
                              NextHeader = 6, Footer = 7, ToNextSystem = 8, yFirst = 9, ySec = 10, yNext = 11,
                              yChord = 12, yText = 13, xLeft = 14, BarLineOffset = 15, xRight = 16,
                              BarLineOffset2 = 17, MoreBars = 18, FewerBars = 19, Lock = 20, LEyFirst = 21,
                              LEySec = 22, LEyNext = 23, LeyChord = 24, LEyText = 25;
}

// Symbol code of the bar-line symbol whose x offset the layout values move.
inline constexpr std::uint8_t BarLineSymbolCode = 137;

// The bar-line symbol of a layout value item that was inserted or deleted:
// Copy is the symbol while the song lacks it (with the list index it held),
// empty while the song holds it; each application moves it across.
class TSavedBarLineSymbol : public TUndoItem {
public:
    TSavedBarLineSymbol();
    ~TSavedBarLineSymbol() override;
    std::unique_ptr<TGraficCharCounter> Copy;
    int Index = -1;
};

// Bars shown or hidden (Value1 first bar, Value2 last bar, Byte 1 when
// shown). Bars shown again come back as one printed-bar field, which need
// not be the fields they were taken from; so the item keeps the fields of
// the other side whole and exchanges them.
class TUndoShowHideBarsItem : public TUndoShowHideBarObject {
public:
    TUndoShowHideBarsItem(int textNumber, int layoutIndex, std::int32_t firstBar, std::int32_t lastBar, bool show);
    ~TUndoShowHideBarsItem() override;
    int LayoutIndex = -1;
    std::unique_ptr<TFieldCollection> OtherFields;
};

// The layout at the register index; nullptr when there is none.
[[nodiscard]] TScoreData* ScoreAction_Layout(TTapeSong& song, int layoutIndex);
// The layout's print-track list; nullptr without a layout, print section
// or list.
[[nodiscard]] TPrintTrackList* ScoreAction_PrintTracks(const TScoreData* layout);

// Sets a margin or distance value (kinds 1 to 13, 21 to 25) and recomputes
// the page geometry. Nullptr when the layout does not exist; an empty record
// when the print-track index is outside the print-track list (print-track
// kinds). A "yNext" below the print track's "yText" brings "yText" down to
// it in a second item (text 13237). "yFirst", "ySec" and "yNext" set the
// print track's height ("TrackH") with them.
std::unique_ptr<TUndoBasisObject> ScoreAction_SetMarginValue(TTapeSong& song, std::uint8_t valueKind,
                                                             int layoutIndex, std::int32_t value,
                                                             int printTrackIndex);
// Adds the delta to a stored system value (9 to 13 of the staff, 14 xLeft
// kept at 0 or above, 16 xRight kept at 0 or below) or to the x offset of
// the bar-line symbol at the tick (15, 17; a zero delta resets it: xDelta 0
// when its data is set, else the symbol is deleted). A laid-out system that
// has no stored layout yet gets one (and those before it) in the same
// record. The record is empty when the layout, the system or the staff
// does not exist.
std::unique_ptr<TUndoBasisObject> ScoreAction_ChangeLayoutValue(TTapeSong& song, std::uint8_t valueKind,
                                                                int layoutIndex, std::int32_t delta,
                                                                std::int32_t staffOrTick, int systemIndex);
// 18 one bar more, 19 one bar fewer (both nothing while the system is
// locked), 20 the lock value; a laid-out system without a stored layout
// gets one in the same record. The item is recorded even when nothing
// changed. Nullptr when the layout does not exist.
std::unique_ptr<TUndoBasisObject> ScoreAction_SetSystemBarCount(TTapeSong& song, std::uint8_t valueKind,
                                                                int layoutIndex, std::int32_t value,
                                                                int systemIndex);
// Hides or shows the bars first..last; creates the record when it is null
// and appends the item to it.
void ScoreAction_ShowHideBars(TTapeSong& song, std::unique_ptr<TUndoBasisObject>& record, int layoutIndex,
                              bool show, std::int32_t firstBar, std::int32_t lastBar);
// The display mode of the print track (0 score-wide symbols off, 1 on, 2 on
// and taken from meta texts) as a kind-14 item, applied, when apply is set;
// otherwise nullptr. The item keeps the two switches of the other side as
// bits in D (printSwitch), so each application gives them back exactly.
namespace printSwitch {
inline constexpr std::int32_t GlobSymb = 1, FromMeta = 2;
}
std::unique_ptr<TUndoPrintSectionObject> ScoreAction_SetPrintTrackSwitches(TTapeSong& song, bool apply,
                                                                           int layoutIndex, const std::string& name,
                                                                           int mode, std::uint8_t byte,
                                                                           int printTrackIndex);
// A saved copy of the print track (kind-14 item, code 2) before the caller
// changes it; undo and redo exchange the copy with the staff in place.
// Nullptr when the layout or the print track does not exist.
class TUndoPrintTrackItem : public TUndoPrintSectionObject {
public:
    TUndoPrintTrackItem(int textNumber, int layoutIndex, int printTrackIndex);
    ~TUndoPrintTrackItem() override;
    std::unique_ptr<TPrintTrackObject> Other;
};
std::unique_ptr<TUndoPrintTrackItem> ScoreAction_SavePrintTrack(TTapeSong& song, int layoutIndex,
                                                                int printTrackIndex);
// A saved copy of the layout's first lyric font name (kind-14 item, code 3)
// before the caller changes it; undo and redo exchange it with the
// layout's. Nullptr when the layout or its print section does not exist.
class TUndoLyricFontItem : public TUndoPrintSectionObject {
public:
    TUndoLyricFontItem(int textNumber, int layoutIndex);
    ~TUndoLyricFontItem() override;
    std::string Other;
};
std::unique_ptr<TUndoLyricFontItem> ScoreAction_SaveLyricFont(TTapeSong& song, int layoutIndex);
// The options of a layout as they stood before the score options dialog
// replaced them (kind-14 item, code 4): its print section, stored system
// layouts and page values. Undo and redo exchange them with the layout's.
// The layout is named by its index for TTapeSong::FindScoreData (-1 the
// sequencer's layout). Nullptr when the layout does not exist.
class TUndoScoreOptionsItem : public TUndoPrintSectionObject {
public:
    TUndoScoreOptionsItem(int textNumber, int layoutIndex);
    ~TUndoScoreOptionsItem() override;
    std::unique_ptr<TPrintSectionData> Section;
    std::unique_ptr<TLineInfoList> LineInfos;
    std::int32_t PT = 0, PWith = 0, PHeight = 0;
    std::uint8_t Layout = 0;
    bool Portrait = true;
    std::int32_t TM = 0, BM = 0, LM = 0, RM = 0;
};
std::unique_ptr<TUndoScoreOptionsItem> ScoreAction_SaveScoreOptions(TTapeSong& song, int layoutIndex);
// Gives every note-on of every part of the track whose key lies below the
// split key the voice (for the main score, score part 0). No undo item.
void ScoreAction_SetVoiceBelowKey(TTrackHeader& track, int voice, int splitKey);
// The same as note change items in the record, for the score part: every
// note of the track's parts whose key lies below the split key takes the
// voice; undo gives each note back as it was.
void ScoreAction_RecordVoiceBelowKey(TUndoBasisObject& record, TTapeSong& song, int track, int voice, int splitKey,
                                     std::int32_t scorePart);
// A deleted layout (kind-14 item, code 5; A the register index). While the
// song lacks the layout the item holds its register and the attribute lists
// the deletion changed, as they were; each application moves them across, so
// undo gives the song back as it was and redo deletes again.
class TRegisterObject;
class TUndoDeletedLayoutItem : public TUndoPrintSectionObject {
public:
    TUndoDeletedLayoutItem(int textNumber, int layoutIndex);
    ~TUndoDeletedLayoutItem() override;
    std::unique_ptr<TRegisterObject> Register;
};
// Deletes the layout's register and the score-part attributes of that
// number (higher numbers move down by one) and answers the record that
// undoes it (one TUndoDeletedLayoutItem). Nullptr when the index is outside
// the register list or names no score register.
std::unique_ptr<TUndoBasisObject> ScoreAction_DeleteScoreLayout(TTapeSong& song, int layoutIndex);

// ---------------------------------------------------------------- symbols and texts
// (u_do_ScoreAction_symbols.cpp)
//
// Entry items: a TUndoNotenObject of kind 11, Code 4; SubKind the entry
// kind, TrackNr the print-track index (-1 the layout's score-wide
// symbols), Third the voice (-1 none), Value1 the layout index, Value2 the
// tick delta of moved texts. Its saved copies are placed copies
// (TUndoPlacedCopy) that keep the list index the object held, so undo puts
// an object back exactly where it was among the objects of its tick. An
// entry item usually sits in a group (Code 0).
namespace scoreentry {
inline constexpr std::uint8_t SymbolsInserted = 6, SymbolsDeleted = 7, SymbolChanged = 8, TextsInserted = 13,
                              TextsDeleted = 14, TextChanged = 15, TextMoved = 16;
}

class TPrintTrackClip;
class TMarkedStringObj;
class TStrCounter;
class TTapeClip;

// A text moved by a tick delta with the list index it held before the move
// and the one it holds after.
class TMovedLineText : public TUndoItem {
public:
    TMovedLineText(std::unique_ptr<TStrCounter> text, int before);
    ~TMovedLineText() override;
    std::unique_ptr<TStrCounter> Text; // as it stood before the move
    int Before = -1, After = -1;
};

// The text an edit gave an event (entry kind 15): the event as it stands,
// by which a replay finds it among the texts of its tick, the text it takes
// on the next application, and the list index it held.
class TChangedLineText : public TUndoItem {
public:
    TChangedLineText(std::unique_ptr<TStrCounter> event, std::string other, int index);
    ~TChangedLineText() override;
    std::unique_ptr<TStrCounter> Event;
    std::string Other;
    int Index = -1;
};

// The index of the text event at the tick that bears the text and xDelta
// and, with a verse above 0, belongs to that lyric verse (its line code;
// codes outside 1 .. LyricLines count as the nearest verse, as the verses
// are drawn); the hinted index is tried first. -1 when none.
[[nodiscard]] int ScoreAction_FindText(const TStrCounterColl& list, std::int32_t tick, const std::string& text,
                                       std::int32_t xDelta, int verse, int hint);

// A score item holding the whole list of score-wide symbols (time shifts
// of one layout, Code 12) or a print track's symbols and texts (Code 13) as
// they stand on the other side; each application exchanges them. Time
// removal moves symbols of the removed span to the position, which no
// inverse shift could tell from those that were there; keeping the lists
// gives undo the exact earlier state.
class TUndoLayoutTimeItem : public TUndoBasisObject {
public:
    TUndoLayoutTimeItem(int textNumber, std::uint8_t subKind);
    ~TUndoLayoutTimeItem() override;
    int LayoutIndex = -1, PrintTrack = -1;
    std::int32_t Position = 0, Amount = 0;
    std::unique_ptr<TGraficCollection> Symbols;
    std::unique_ptr<TStrCounterColl> Texts;
};

// Score-wide symbols: 6 inserts a copy, 7 deletes the symbol, 8 exchanges
// LengthT, Val2 and the bar info of the stored symbol at the given one's
// tick, code and yPos with the given symbol's; with a bar-info attribute
// and a given symbol that has bar info, the attribute's set values are
// merged into the given symbol's bar info first, so the stored symbol takes
// them. The group item, or nullptr when the layout does not exist or
// nothing was done.
std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeSymbol(TTapeSong& song, std::uint8_t entryKind,
                                                           int layoutIndex, const TBarInfoAttribut* barInfo,
                                                           TGraficCharCounter& symbol);
// After a change of the symbol at the index of the layout's score-wide
// symbols (the record's first item is the group of that change): the
// multi-bar rest marks (code 111) that follow it one a bar, the first
// before the start of the second bar after the bar whose start is nearest
// the symbol's tick, are deleted and recorded in that group. Nothing for an
// index of -1 or the last one, or a record whose first item is no such
// group.
void ScoreAction_SpreadBarSymbols(TTapeSong& song, TUndoBasisObject& record, TGraficCollection& list,
                                  const TGraficCharCounter& symbol, int index);
// The same walk from the symbol at index first on: for a symbol taken out
// of the list, whose followers now begin at its old index (also 0).
void ScoreAction_SpreadBarSymbolsFrom(TTapeSong& song, TUndoBasisObject& record, TGraficCollection& list,
                                      const TGraficCharCounter& symbol, int first);
// The same on a print track's symbol list (6 and 7).
std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeTrackSymbol(TTapeSong& song, std::uint8_t entryKind,
                                                                int layoutIndex, const TGraficCharCounter& symbol,
                                                                int printTrackIndex);
// A print track's texts: 13 inserts a copy, 14 deletes the text, 15
// gives the edited event the given text (the caller passes the text the
// event is to take, at the event's tick, and the event's list index; with
// no index that lies at the tick, the first event of the tick with the
// text's xDelta is edited), 16 moves the text by the delta. Nullptr when
// the layout or print track does not exist or the text is not found.
std::unique_ptr<TUndoNotenObject> ScoreAction_ChangeLyricEntry(TTapeSong& song, std::uint8_t entryKind,
                                                               int layoutIndex, std::int32_t delta,
                                                               const TStrCounter& text, int printTrackIndex,
                                                               int textIndex = -1);
// Records a copy of a symbol the caller has inserted, deleted or changed
// already; changes nothing. With a print-track index and a voice (neither
// -1) the symbol is one of a part: the index is the song track and the
// voice the part index, and the item is replayed by the part-symbol
// applier. The index is the symbol's place in its list (before it was
// deleted), where the replay puts it back or finds it first; -1 when not
// known.
std::unique_ptr<TUndoNotenObject> ScoreAction_NewSymbolUndo(std::uint8_t entryKind, int layoutIndex,
                                                            const TGraficCharCounter& symbol, int voice,
                                                            int printTrackIndex, int index = -1);
// Copy k (0 .. n - 1) of each of the clip's symbols and texts of the print
// track goes to start + k x step + its tick; one group appended to the
// record when it holds something. A clip holding one print track (one
// staff's bars) gives that track to whichever print track is pasted on.
void ScoreAction_PasteClipRepeated(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, int n,
                                   std::int32_t step, std::int32_t start, int printTrackIndex,
                                   const TTapeClip& clip);
// The same with the clip's score-wide symbols into the layout's.
void ScoreAction_PasteClipSymbols(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, int n,
                                  std::int32_t step, std::int32_t start, const TTapeClip& clip);
// Copies or moves the marked print-track symbols (marked kind 8) or texts
// (kinds 9 and 10) of the layout; entries are read by content: the song
// track (TrackNo), the absolute tick, the symbol code as a one-character
// text or the text (Infos.Text), the symbol's yPos (Infos.Info) or the
// text's xDelta (Infos.OffsetX). An entry whose new tick would be negative,
// a symbol of codes 110 to 115 and an object not found are left alone and
// record nothing. With snap, the vertical offset (and for symbols the
// horizontal one, which then changes xDelta instead of the tick) is
// corrected so the value lands on the nearest multiple of the grid. One
// group appended to the record when it holds something; the entries take
// the new tick, vertical value and list and forget their object.
void ScoreAction_CopyMoveSymbols(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t grid,
                                 std::int32_t verticalDelta, std::int32_t tickOrHorizontalDelta, bool copy,
                                 bool snap, const std::vector<TMarkedStringObj*>& marked);
// Texts also move their horizontal offset (xDelta) by horizontalDelta.
void ScoreAction_CopyMoveLyrics(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t grid,
                                std::int32_t verticalDelta, std::int32_t tickDelta, bool copy, bool snap,
                                const std::vector<TMarkedStringObj*>& marked, std::int32_t horizontalDelta = 0);
// Deletes the print-track symbols and texts of [start, start + ticks) in
// every layout, one group per deleted object.
void ScoreAction_DeleteTrackRange(TUndoBasisObject& record, TTapeSong& song, std::int32_t start,
                                  std::int32_t ticks);
// Deletes the score-wide symbols of [start, end) of the layout into the
// group, from the last to the first.
void ScoreAction_DeleteScoreSymbolsRange(TUndoNotenObject& group, TTapeSong& song, std::int32_t endTick,
                                         std::int32_t startTick, int layoutIndex);
// Of one layout, or of every layout that has score-wide symbols (-1): one
// group per layout appended to the record when it holds something.
void GlobalAction_DeleteScoreSymbols(TTapeSong& song, TUndoBasisObject& record, std::int32_t startTick,
                                     int layoutIndex, std::int32_t endTick);

// Layout time without undo of its own. One layout: its score-wide symbols
// at or after the position move by the ticks; removal moves the symbols of
// the removed span to the position. All layouts (-1): also the printed-bar
// fields and every print track's symbols and texts.
void ScoreAction_InsertLayoutTime(TTapeSong& song, std::int32_t position, std::int32_t ticks, int layoutIndex);
void ScoreAction_RemoveLayoutTime(TTapeSong& song, std::int32_t position, std::int32_t ticks, int layoutIndex);
// Undoable time shifts of a layout's score-wide symbols (only when it has
// some) and of a print track's texts and symbols.
void ScoreAction_InsertTime(TUndoBasisObject& record, TTapeSong& song, std::int32_t ticks, std::int32_t position,
                            int layoutIndex);
void ScoreAction_RemoveTime(TUndoBasisObject& record, TTapeSong& song, std::int32_t ticks, std::int32_t position,
                            int layoutIndex);
void ScoreAction_ShiftTrackTexts(TUndoBasisObject& record, TTapeSong& song, int layoutIndex, std::int32_t amount,
                                 std::int32_t position, int printTrackIndex);

// The branches of the score item applier for entry items and time shifts.
std::uint32_t ScoreAction_ApplyEntryItem(TTapeSong& song, TUndoNotenObject& item, bool undo);
void ScoreAction_ApplyTimeItem(TTapeSong& song, TUndoLayoutTimeItem& item);

// ---------------------------------------------------------------- page objects
// (u_do_ScoreAction_pages.cpp)
//
// Page object items (TUndoPageObject, Code 6 to 11): Value3 the layout,
// Page and ObjectIndex where the object stands, DrawObject the object while
// the page lacks it (a TUndoCopy<TFreeDrawMainObject>). A move (9) also
// keeps the other page in Value1 and the index to take there in Value2, and
// its deltas (TUndoPageMoveItem). An
// object put back (undone delete, move back from another page) takes the
// index it held, so the drawing order and the indexes of later items hold.

class TFreeDrawMainObject;
class TZor_Canvas;

// A page object the page view has marked, with the page it is on (the
// moves set it to the target page).
struct TPageObjectRef {
    int Page = -1;
    TFreeDrawMainObject* Object = nullptr;
};

class TUndoPageMoveItem : public TUndoPageObject {
public:
    using TUndoPageObject::TUndoPageObject;
    std::int32_t DeltaX = 0, DeltaY = 0;
};

// Primitives: -1 (or nullptr) and nothing done when the layout, page or
// index does not exist.
int ScoreAction_AddPageObjectAt(TTapeSong& song, int layoutIndex, int page,
                                std::unique_ptr<TFreeDrawMainObject> object);
int ScoreAction_DeletePageObjectAt(TTapeSong& song, int layoutIndex, int page, int index);
// Moves the object to the end of the target page's list when the pages
// differ, adds dx and dy; the new index.
int ScoreAction_MovePageObjectTo(TTapeSong& song, int layoutIndex, int page, std::int32_t dy, std::int32_t dx,
                                 int index, int targetPage);
// Puts the object at the index and hands back the one that was there.
std::unique_ptr<TFreeDrawMainObject> ScoreAction_SwapPageObject(TTapeSong& song, int layoutIndex, int page,
                                                                std::unique_ptr<TFreeDrawMainObject> object,
                                                                int index);
// Exchanges the objects at index and index + step when both exist.
bool ScoreAction_ExchangePageObjects(TTapeSong& song, int layoutIndex, int page, int step, int index);
[[nodiscard]] TFreeDrawMainObject* ScoreAction_GetPageObject(TTapeSong& song, int layoutIndex, int page, int index);
[[nodiscard]] std::unique_ptr<TFreeDrawMainObject> ScoreAction_CopyPageObject(const TFreeDrawMainObject* object);
// The delta that takes the value to the multiple of the grid nearest to
// value + delta (halves to the even multiple): round((value + delta) /
// grid) x grid - value; the delta itself for a grid of 0.
[[nodiscard]] std::int32_t ScoreAction_GridDelta(std::int32_t value, std::int32_t delta, std::int32_t grid);
// round((position + delta) / delta) x delta - position; 0 for delta 0.
[[nodiscard]] std::int32_t ScoreAction_SnapDelta(std::int32_t position, std::int32_t delta);

// Actions: nullptr when nothing was done.
std::unique_ptr<TUndoBasisObject> ScoreAction_AddPageObject(TTapeSong& song, int layoutIndex, int page,
                                                            std::unique_ptr<TFreeDrawMainObject> object);
std::unique_ptr<TUndoBasisObject> ScoreAction_DeletePageObjects(TTapeSong& song, int layoutIndex, int page,
                                                                const std::vector<TFreeDrawMainObject*>& objects);
std::unique_ptr<TUndoBasisObject> ScoreAction_MovePageObjects(TTapeSong& song, int layoutIndex, int pageDelta,
                                                              std::int32_t dy, std::int32_t dx, bool snap,
                                                              std::vector<TPageObjectRef>& objects, int lastPage);
std::unique_ptr<TUndoBasisObject> ScoreAction_InsertPageObjectCopies(TTapeSong& song, int layoutIndex,
                                                                     int pageDelta, std::int32_t dy,
                                                                     std::int32_t dx,
                                                                     const std::vector<TPageObjectRef>& objects);
// The caller has changed the object in place; before is its copy from
// before the edit.
std::unique_ptr<TUndoBasisObject> ScoreAction_ReplacePageObject(TTapeSong& song, int layoutIndex, int page,
                                                                const TFreeDrawMainObject* object,
                                                                std::unique_ptr<TFreeDrawMainObject> before);
// Scales each object's rectangle about the origin (a factor of 0 leaves
// that axis) and wraps texts again on the canvas.
std::unique_ptr<TUndoBasisObject> ScoreAction_ResizePageObjects(TTapeSong& song, TZor_Canvas& canvas,
                                                                int layoutIndex, double factorX, double factorY,
                                                                int originX, int originY,
                                                                const std::vector<TFreeDrawMainObject*>& objects,
                                                                int page);
// Step +1 brings each object one place forward, 0 or less one back.
std::unique_ptr<TUndoBasisObject> ScoreAction_ChangePageObjects(TTapeSong& song, int layoutIndex, int page,
                                                                int step,
                                                                const std::vector<TFreeDrawMainObject*>& objects);
// The branch of the score item applier for page object items.
std::uint32_t ScoreAction_ApplyPageItem(TTapeSong& song, TUndoPageObject& item, bool undo);

// The appliers of kinds 11 and 14.
std::uint32_t ScoreAction_ApplyUndoRecord(TUndoApplyArgs& args);
std::uint32_t ScoreAction_ApplyPrintSectionUndo(TUndoApplyArgs& args);
// The bars a record touches: 0 none found, 1 redraw everything, 2 the bars.
[[nodiscard]] TUndoBarRange ScoreAction_FindUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record);

void RegisterScoreUndoAppliers();
