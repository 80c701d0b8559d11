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
// item's first value). Deleting a layout would shift those indexes under
// older records, so ScoreAction_DeleteScoreLayout empties the song's undo and
// redo lists.
//
// RegisterScoreUndoAppliers registers the appliers of kinds 11 and 14 and
// installs the bar-range query of the replay (ScoreAction_FindUndoBarRange).

#include <cstdint>
#include <memory>
#include <string>

#include "editing/u_UndoReplay.h"
#include "song/u_Undo.h"

class TTapeSong;
class TScoreData;
class TGraficCharCounter;
class TFieldCollection;

// Sub-kinds of a score item (its Code).
namespace scoresub {
inline constexpr std::uint8_t Group = 0, Margin = 1, LayoutValue = 2, SystemBars = 3, Symbols = 4, ShowHideBars = 5,
                              PageFirst = 6, PageLast = 11, TimeShift = 12, PrintTrackShift = 13;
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

// Sets a margin or distance value (kinds 1 to 13, 21 to 25) and recomputes
// the page geometry. Nullptr when the layout does not exist; an empty record
// when the print-track index is outside the print-track list (print-track
// kinds).
std::unique_ptr<TUndoBasisObject> ScoreAction_SetMarginValue(TTapeSong& song, std::uint8_t valueKind,
                                                             int layoutIndex, std::int32_t value,
                                                             int printTrackIndex);
// Adds the delta to a stored system value (9 to 13 of the staff, 14 xLeft
// kept at 0 or above, 16 xRight kept at 0 or below) or to the x offset of
// the bar-line symbol at the tick (15, 17; a zero delta resets it: xDelta 0
// when its data is set, else the symbol is deleted). The record is empty
// when the layout, the system or the staff does not exist.
std::unique_ptr<TUndoBasisObject> ScoreAction_ChangeLayoutValue(TTapeSong& song, std::uint8_t valueKind,
                                                                int layoutIndex, std::int32_t delta,
                                                                std::int32_t staffOrTick, int systemIndex);
// 18 one bar more, 19 one bar fewer (both nothing while the system is
// locked), 20 the lock value. The item is recorded even when nothing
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
// otherwise nullptr.
std::unique_ptr<TUndoPrintSectionObject> ScoreAction_SetPrintTrackSwitches(TTapeSong& song, bool apply,
                                                                           int layoutIndex, const std::string& name,
                                                                           int mode, std::uint8_t byte,
                                                                           int printTrackIndex);
// Deletes the layout's register and the score-part attributes of that
// number, and empties the song's undo and redo lists: older records name
// layouts by index. False when the index is outside the register list.
bool ScoreAction_DeleteScoreLayout(TTapeSong& song, int layoutIndex);

// The appliers of kinds 11 and 14.
std::uint32_t ScoreAction_ApplyUndoRecord(TUndoApplyArgs& args);
std::uint32_t ScoreAction_ApplyPrintSectionUndo(TUndoApplyArgs& args);
// The bars a record touches: 0 none found, 1 redraw everything, 2 the bars.
[[nodiscard]] TUndoBarRange ScoreAction_FindUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record);

void RegisterScoreUndoAppliers();
