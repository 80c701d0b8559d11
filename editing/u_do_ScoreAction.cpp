// Score layout actions, the applier of score items (kind 11) and of
// print-section items (kind 14), and the bar range of a record.
#include "editing/u_do_ScoreAction.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_NoteAction.h"
#include "layout/u_LineInfo.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounterColl.h"
#include "model/u_StrCounter.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

// Values of a margin item: layout, saved value, system, object or tick, and
// two more saved values.
enum : int { mvLayout = 0, mvSaved = 1, mvSystem = 2, mvObject = 3, mvData = 4, mvSecond = 5 };

// The caption of a layout deletion's record.
constexpr int TextDeleteLayout = 1191;

// Short local names for the redraw masks; the appliers below return one of them to tell the caller
// which views an edit or a replay has touched.
constexpr std::uint32_t scoreRefresh = redraw::ScoreRefresh1, scoreTextRefresh = redraw::ScoreRefresh2,
                        scoreGeometry = redraw::ScoreRefresh3, scoreViews = redraw::ScoreViews;

// The outer record of a score edit. Its items are added to Saved by the actions, and a record
// whose Saved is still empty means that nothing changed; withLineInfos relies on that.
std::unique_ptr<TUndoBasisObject> newScoreRecord(int textNumber)
{
    return std::make_unique<TUndoBasisObject>(textNumber, 0, ukind::Compound);
}

// The value kind ends up in the item's Type and the sub kind in its Code: applyScoreItem chooses
// the handler by Code, and the handler then chooses the field by Type. The six values are read by
// the mv indices above, though a slot's meaning varies with the sub kind, so mvObject is a print
// track, a staff or a tick.
std::unique_ptr<TUndoMarginObject> newMarginItem(std::uint8_t subKind, std::uint8_t valueKind,
                                                 const std::int32_t (&values)[6], int textNumber = 13236)
{
    return std::make_unique<TUndoMarginObject>(textNumber, valueKind, values, subKind, ukind::Layout);
}

// Two ranges of kinds, the plain distances and the LE ones. The test relies on the constants
// between first and text having consecutive values, so a new kind placed between them counts as a
// print-track value at once.
bool isPrintTrackValue(std::uint8_t kind)
{
    return (kind >= scorevalue::yFirst && kind <= scorevalue::yText) ||
           (kind >= scorevalue::LEyFirst && kind <= scorevalue::LEyText);
}

// Left and right margin ask for the geometry redraw, the chord and text distances for the text
// redraw. The rest, top and bottom margin included, falls to the general refresh.
std::uint32_t marginRedraw(std::uint8_t kind)
{
    switch (kind) {
    case scorevalue::LeftMargin:
    case scorevalue::RightMargin:
        return scoreGeometry;
    case scorevalue::yChord:
    case scorevalue::yText:
    case scorevalue::LeyChord:
    case scorevalue::LEyText:
        return scoreTextRefresh;
    default:
        return scoreRefresh;
    }
}

// The stored value and, for the page distances of a print track, the
// working value that the view uses; nullptr for other kinds.
struct TMarginSlot {
    // Both pointers lead into the layout itself, so a slot must not be kept across anything that
    // replaces the print section or its tracks.
    std::int32_t* Stored = nullptr;
    std::int32_t* Working = nullptr;
};

// The staff distances of the page set that make up the print track's height.
bool isStaffHeightValue(std::uint8_t kind)
{
    // The LE distances are left out on purpose of the case list: changing one of them leaves
    // TrackH alone, and marginSlot gives them no working value either.
    return kind == scorevalue::yFirst || kind == scorevalue::ySec || kind == scorevalue::yNext;
}

// Resolves a value kind to the field that holds it. The lookup goes from the layout's own margins
// to the print section and then to one print track, and each stage is entered only when its owner
// exists, so a layout without a print section still has its four margins.
TMarginSlot marginSlot(TScoreData& layout, std::uint8_t kind, int printTrackIndex)
{
    TPrintSectionData* section = layout.PrintSection.get();
    switch (kind) {
    case scorevalue::TopMargin:
        return {&layout.TM, nullptr};
    case scorevalue::BottomMargin:
        return {&layout.BM, nullptr};
    case scorevalue::LeftMargin:
        return {&layout.LM, nullptr};
    case scorevalue::RightMargin:
        return {&layout.RM, nullptr};
    default:
        break;
    }
    if (!section)
        return {};
    switch (kind) {
    case scorevalue::FirstHeader:
        return {&section->FirstHH, nullptr};
    case scorevalue::NextHeader:
        return {&section->NextHH, nullptr};
    case scorevalue::Footer:
        return {&section->FoodHigh, nullptr};
    case scorevalue::ToNextSystem:
        return {&section->yToNextSys, nullptr};
    default:
        break;
    }
    // From here on the kind needs a print track; any kind outside the two ranges yields an empty
    // slot, which the callers take as nothing to change.
    if (!isPrintTrackValue(kind) || !section->PrintTracks)
        return {};
    TPrintTrackObject* t = section->PrintTracks->GetAt(printTrackIndex);
    if (!t)
        return {};
    switch (kind) {
    case scorevalue::yFirst:
        return {&t->yFirst, &t->DistTop};
    case scorevalue::ySec:
        return {&t->ySec, &t->DistSplit};
    case scorevalue::yNext:
        return {&t->yNext, &t->DistBottom};
    case scorevalue::yChord:
        return {&t->yChord, &t->DistChord};
    case scorevalue::yText:
        return {&t->yText, &t->DistText};
    case scorevalue::LEyFirst:
        return {&t->LEyFirst, nullptr};
    case scorevalue::LEySec:
        return {&t->LEySec, nullptr};
    case scorevalue::LEyNext:
        return {&t->LEyNext, nullptr};
    case scorevalue::LeyChord:
        return {&t->LeyChord, nullptr};
    case scorevalue::LEyText:
        return {&t->LEyText, nullptr};
    default:
        return {};
    }
}

// Exchanges the margin value with the item's saved values (the working
// value of a print-track distance is kept in the item too, so undo gives
// back both exactly) and recomputes the page geometry.
std::uint32_t exchangeMargin(TTapeSong& song, TUndoMarginObject& item)
{
    // One swap serves the first edit, undo and redo alike. With a top margin of 50 and an item
    // holding 70, the first call leaves 70 in the layout and 50 in the item, the next call
    // reverses that. This is why no undo flag is needed, and why the item must hold the new value
    // before the first call.
    TScoreData* layout = ScoreAction_Layout(song, item.Values[mvLayout]);
    if (!layout)
        return scoreRefresh;
    const TMarginSlot slot = marginSlot(*layout, item.Type, item.Values[mvObject]);
    if (!slot.Stored)
        return scoreRefresh;
    std::swap(*slot.Stored, item.Values[mvSaved]);
    if (slot.Working)
        std::swap(*slot.Working, item.Values[mvData]);
    // The page distances of a staff carry the print track's height along.
    if (isStaffHeightValue(item.Type))
        if (TPrintTrackObject* t = layout->PrintTracks().GetAt(item.Values[mvObject]))
            std::swap(t->TrackH, item.Values[mvSecond]);
    // Must follow the swaps, since the geometry is computed from the values just put in place.
    layout->ApplyPageGeometry();
    song.Modified = true;
    return marginRedraw(item.Type);
}

// Covers stored layouts only. A system can be laid out and yet have no entry here, so an edit
// calls makeLineInfos first to fill the gap.
TLineInfoObject* systemAt(TScoreData& layout, int index)
{
    return index >= 0 && index < layout.LineInfos.Count() ? layout.LineInfos[index] : nullptr;
}

// The stored layouts missing up to a laid-out system, made with no change;
// the item's undo takes them out again, its redo makes them anew. Nullptr
// when the system has its stored layout or is not laid out.
std::unique_ptr<TUndoMarginObject> makeLineInfos(TScoreData& layout, int layoutIndex, int systemIndex)
{
    // With 2 stored layouts and system 4 of 6 laid-out systems, before is 2 and the wanted count
    // is 5. The item keeps both: undo deletes from the end down to 2, redo asks for 5 again. A
    // negative index is below before and gives nullptr as well.
    const int before = layout.LineInfos.Count();
    if (systemIndex < before || systemIndex >= layout.SystemCount())
        return nullptr;
    const std::int32_t values[6] = {layoutIndex, before, zor::checkedAdd(systemIndex, 1), 0, 0, 0};
    // The callers run themselves again after this. That second run ends because the system now
    // lies within the stored count and this function returns nullptr for it.
    layout.AddLineInfos(values[mvSystem]);
    return newMarginItem(scoresub::LineInfos, 0, values);
}

std::uint32_t applyLineInfos(TTapeSong& song, const TUndoMarginObject& item, bool undo, std::uint32_t result)
{
    // The redraw result is handed through unchanged, because adding or dropping stored layouts
    // asks for no redraw of its own; the edit recorded with it does that.
    TScoreData* layout = ScoreAction_Layout(song, item.Values[mvLayout]);
    if (!layout)
        return result;
    if (!undo) {
        layout->AddLineInfos(item.Values[mvSystem]);
        return result;
    }
    // Deletes from the end, so the indices of the layouts that stay do not move. The lower bound
    // of 0 keeps a negative saved count from making the loop run past an empty list.
    while (layout->LineInfos.Count() > std::max(item.Values[mvSaved], 0))
        layout->LineInfos.DeleteAndFree(layout->LineInfos.Count() - 1);
    return result;
}

// The record of an edit that needed the stored layouts just made: they go
// first, so undo takes them out last; an edit that changed nothing takes
// them out at once.
std::unique_ptr<TUndoBasisObject> withLineInfos(TTapeSong& song, std::unique_ptr<TUndoMarginObject> made,
                                                std::unique_ptr<TUndoBasisObject> record)
{
    // The item made must not be null here. Applying it as an undo drops the layouts just added,
    // and the item itself is then discarded with this call, so a failed or empty edit leaves
    // neither layouts nor a record entry behind.
    if (!record || record->Saved.Empty()) {
        (void)applyLineInfos(song, *made, true, 0);
        return record;
    }
    record->Saved.Insert(0, std::move(made));
    return record;
}

// The per-system counterpart of marginSlot. It knows the five plain staff distances; for another
// kind, or a staff index outside the list, it gives nullptr and the caller leaves the system as it
// is.
std::int32_t* staffValue(TLineInfoObject& system, std::uint8_t kind, int staff)
{
    if (staff < 0 || staff >= system.Staffs.Count())
        return nullptr;
    TSingleLineInfoObject* s = system.Staffs[staff];
    switch (kind) {
    case scorevalue::yFirst:
        return &s->yFirst;
    case scorevalue::ySec:
        return &s->ySec;
    case scorevalue::yNext:
        return &s->yNext;
    case scorevalue::yChord:
        return &s->yChord;
    case scorevalue::yText:
        return &s->yText;
    default:
        return nullptr;
    }
}

// The index of the bar-line symbol at the tick among the score-wide
// symbols; -1 when there is none.
int barLineSymbolIndex(const TScoreData& layout, std::int32_t tick)
{
    // Relies on the list being sorted by tick: the search stops at the first symbol past the tick.
    // Of several bar-line symbols on one tick, the first is taken.
    const TGraficCollection& list = layout.GlobalGrafics;
    for (int i = 0; i < list.Count(); ++i) {
        const TGraficCharCounter* s = list[i];
        if (s->Tick == tick && s->Char == BarLineSymbolCode)
            return i;
        if (s->Tick > tick)
            break;
    }
    return -1;
}

// Whether this slot exists tells two sorts of bar-line item apart. With a slot the edit added or
// deleted a whole symbol; without one it changed the values of a symbol that stays in the list.
TSavedBarLineSymbol* savedBarLine(TUndoBasisObject& item)
{
    return item.Saved.Empty() ? nullptr : dynamic_cast<TSavedBarLineSymbol*>(item.Saved[0]);
}

// Takes the bar-line symbol out of the list into the slot, or puts the
// slot's symbol back at the index it held.
void moveBarLineAcross(TScoreData& layout, TSavedBarLineSymbol& slot, std::int32_t tick)
{
    // The slot's content gives the direction: a filled slot puts its symbol into the list, an
    // empty one takes a symbol out. Each replay thus reverses the one before it, with no undo
    // flag.
    TGraficCollection& list = layout.GlobalGrafics;
    if (slot.Copy) {
        const int at = std::clamp(slot.Index, 0, list.Count());
        // The saved index is used only if the neighbours' ticks still enclose the symbol's tick,
        // since barLineSymbolIndex needs the sorted order. Going back to the exact index also
        // keeps the old order among symbols on the same tick; when the index no longer fits, the
        // list chooses the place.
        const bool fits = (at == 0 || list[at - 1]->Tick <= slot.Copy->Tick) &&
                          (at == list.Count() || list[at]->Tick >= slot.Copy->Tick);
        if (fits)
            list.Insert(at, std::move(slot.Copy));
        else
            list.InsertCopy(*slot.Copy);
        // Leaves the slot empty on both paths, the copying one included; a slot left full would
        // insert the symbol a second time at the next replay instead of taking it out.
        slot.Copy.reset();
        return;
    }
    const int i = barLineSymbolIndex(layout, tick);
    if (i < 0)
        return;
    // The index is noted before the symbol leaves, so a later replay can put it back in the same
    // place.
    slot.Index = i;
    slot.Copy = list.Extract(i);
}

std::uint32_t exchangeLayoutValue(TTapeSong& song, TUndoMarginObject& item)
{
    // Exchanges the saved value of a system with the current one, for undo and redo alike. The
    // system must still have a stored layout; without one the item stays as it is and can be
    // replayed later.
    TScoreData* layout = ScoreAction_Layout(song, item.Values[mvLayout]);
    TLineInfoObject* system = layout ? systemAt(*layout, item.Values[mvSystem]) : nullptr;
    if (!system)
        return scoreRefresh;
    song.Modified = true;
    switch (item.Type) {
    case scorevalue::xLeft:
        std::swap(system->xLeft, item.Values[mvSaved]);
        return scoreGeometry;
    case scorevalue::xRight:
        std::swap(system->xRight, item.Values[mvSaved]);
        return scoreGeometry;
    case scorevalue::BarLineOffset:
    case scorevalue::BarLineOffset2: {
        const std::int32_t tick = item.Values[mvObject];
        // An item with a slot moves the whole symbol, so its saved values are left unused here.
        if (TSavedBarLineSymbol* slot = savedBarLine(item)) {
            moveBarLineAcross(*layout, *slot, tick);
            return scoreGeometry;
        }
        // The symbol is found by tick rather than by a stored index, so other symbols added or
        // removed before it do no harm. All three values go across together, which gives back the
        // full state that ChangeLayoutValue noted.
        const int i = barLineSymbolIndex(*layout, tick);
        if (i >= 0) {
            TGraficCharCounter* s = layout->GlobalGrafics[i];
            std::swap(s->xDelta, item.Values[mvSaved]);
            std::swap(s->Data, item.Values[mvData]);
            std::swap(s->Val2, item.Values[mvSecond]);
        }
        return scoreGeometry;
    }
    default:
        // For the staff distances the object value is a staff index, where the bar-line kinds
        // above use it as a tick.
        if (std::int32_t* v = staffValue(*system, item.Type, item.Values[mvObject]))
            std::swap(*v, item.Values[mvSaved]);
        return scoreRefresh;
    }
}

std::uint32_t applySystemBars(TTapeSong& song, TUndoMarginObject& item, bool undo)
{
    // Unlike the margin items, a bar count item records a step and not a state, so the direction
    // matters here. The lock is the exception: its old state is exchanged with the item's value
    // and needs no direction.
    TScoreData* layout = ScoreAction_Layout(song, item.Values[mvLayout]);
    TLineInfoObject* system = layout ? systemAt(*layout, item.Values[mvSystem]) : nullptr;
    if (!system)
        return scoreViews;
    song.Modified = true;
    if (item.Type == scorevalue::Lock) {
        std::swap(system->Locked, item.Values[mvSaved]);
        return scoreViews;
    }
    // A locked system keeps its bar count in both directions; the lock is tested at every replay,
    // not stored with the step.
    if (system->Locked != 0)
        return scoreViews;
    // With a BarDif of 2, a more-bars item makes it 3 and its undo 2 again. A kind other than the
    // two gives step 0 and leaves the number alone.
    std::int32_t step = item.Type == scorevalue::MoreBars ? 1 : item.Type == scorevalue::FewerBars ? -1 : 0;
    if (undo)
        step = -step;
    system->BarDif = zor::checkedAdd(system->BarDif, step);
    return scoreViews;
}

std::uint32_t applyShowHide(TTapeSong& song, TUndoShowHideBarsItem& item)
{
    // The complete field list is exchanged, so the item's bar numbers play no part in a replay. An
    // item whose OtherFields was not filled, as when its layout did not exist, is passed over.
    TScoreData* layout = ScoreAction_Layout(song, item.LayoutIndex);
    if (!layout || !item.OtherFields)
        return scoreViews;
    std::swap(layout->Fields, *item.OtherFields);
    song.Modified = true;
    return scoreViews;
}

} // namespace

TSavedBarLineSymbol::TSavedBarLineSymbol() = default;
TSavedBarLineSymbol::~TSavedBarLineSymbol() = default;

// An index outside the arrange list gives nullptr instead of reaching GetScoreData. Items keep
// layouts by index and not by pointer, so each replay looks the layout up anew here and must be
// ready for nullptr.
TScoreData* ScoreAction_Layout(TTapeSong& song, int layoutIndex)
{
    if (layoutIndex < 0 || layoutIndex >= song.ArrangeList.Count())
        return nullptr;
    return song.GetScoreData(layoutIndex);
}

// Accepts nullptr, so it can be wrapped straight around ScoreAction_Layout. A single test of the
// result then covers a missing layout, a missing print section and a missing track list.
TPrintTrackList* ScoreAction_PrintTracks(const TScoreData* layout)
{
    if (!layout || !layout->PrintSection || !layout->PrintSection->PrintTracks)
        return nullptr;
    return &layout->PrintTracks();
}

// The item starts without a field list; ScoreAction_ShowHideBars fills OtherFields with the state
// before the change, and applyShowHide needs it.
TUndoShowHideBarsItem::TUndoShowHideBarsItem(int textNumber, int layoutIndex, std::int32_t firstBar,
                                             std::int32_t lastBar, bool show)
    : TUndoShowHideBarObject(textNumber, nullptr, firstBar, lastBar, show ? 1 : 0, scoresub::ShowHideBars,
                             ukind::Layout),
      LayoutIndex(layoutIndex)
{
}
TUndoShowHideBarsItem::~TUndoShowHideBarsItem() = default;

// ---------------------------------------------------------------- actions

std::unique_ptr<TUndoBasisObject> ScoreAction_SetMarginValue(TTapeSong& song, std::uint8_t valueKind,
                                                             int layoutIndex, std::int32_t value,
                                                             int printTrackIndex)
{
    // Two kinds of failure are kept apart: no layout gives nullptr, while a kind or a print track
    // without a slot gives an empty record.
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout)
        return nullptr;
    auto record = newScoreRecord(13234);
    const TMarginSlot slot = marginSlot(*layout, valueKind, printTrackIndex);
    if (!slot.Stored)
        return record;
    // The item is first loaded with the new values; exchangeMargin then swaps them in and leaves
    // the old ones behind for undo. The system is -1 because a margin belongs to the layout as a
    // whole, and a working value is supplied just for kinds that have one.
    std::int32_t values[6] = {layoutIndex, value, -1, printTrackIndex, slot.Working ? value : 0, 0};
    if (isStaffHeightValue(valueKind)) {
        // The height the staff takes with the new distance: first plus
        // next, plus the second staff's distance on two-staff kinds.
        const TPrintTrackObject& t = *layout->PrintTracks()[printTrackIndex];
        // Exactly one of the three distances is replaced by the new value, the other two come from
        // the track as it stands. Setting yFirst to 60 with a yNext of 50 gives a height of 110;
        // on a two-staff kind with a ySec of 30 it becomes 140.
        const std::int32_t first = valueKind == scorevalue::yFirst ? value : t.yFirst;
        const std::int32_t next = valueKind == scorevalue::yNext ? value : t.yNext;
        const std::int32_t second = valueKind == scorevalue::ySec ? value : t.ySec;
        values[mvSecond] = zor::checkedAdd(first, next);
        if (IsTwoStaffKind(t.KeyType))
            values[mvSecond] = zor::checkedAdd(values[mvSecond], second);
    }
    auto item = newMarginItem(scoresub::Margin, valueKind, values);
    (void)exchangeMargin(song, *item);
    record->Saved.Add(std::move(item));
    // The text line stays above the next staff: a distance to the next
    // staff below the text distance takes the text distance along.
    if (valueKind == scorevalue::yNext) {
        // Looked up after the first exchange. Example: with a text distance of 80, setting the
        // next-staff distance to 60 brings the text to 60 in a second item, while a text distance
        // of 60 or less stays. The second item lets undo give back the 80 too.
        const TMarginSlot text = marginSlot(*layout, scorevalue::yText, printTrackIndex);
        if (text.Stored && *text.Stored > value) {
            const std::int32_t textValues[6] = {layoutIndex, value, -1, printTrackIndex, value, 0};
            auto second = newMarginItem(scoresub::Margin, scorevalue::yText, textValues, 13237);
            (void)exchangeMargin(song, *second);
            record->Saved.Add(std::move(second));
        }
    }
    return record;
}

std::unique_ptr<TUndoBasisObject> ScoreAction_ChangeLayoutValue(TTapeSong& song, std::uint8_t valueKind,
                                                                int layoutIndex, std::int32_t delta,
                                                                std::int32_t staffOrTick, int systemIndex)
{
    // A missing layout or system gives an empty record here, not nullptr. The change is a delta on
    // the current value, and the old value is saved before the field is written, so the item holds
    // the undo state from the start.
    auto record = newScoreRecord(13236);
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout)
        return record;
    // Stored layouts are made first when the system has none, then the same call runs again and
    // finds the system. If that inner edit records nothing, withLineInfos takes the new layouts
    // out again.
    if (auto made = makeLineInfos(*layout, layoutIndex, systemIndex))
        return withLineInfos(song, std::move(made),
                             ScoreAction_ChangeLayoutValue(song, valueKind, layoutIndex, delta, staffOrTick,
                                                           systemIndex));
    TLineInfoObject* system = systemAt(*layout, systemIndex);
    if (!system)
        return record;
    std::int32_t values[6] = {layoutIndex, 0, systemIndex, staffOrTick, 0, 0};
    switch (valueKind) {
    case scorevalue::xLeft:
        values[mvSaved] = system->xLeft;
        // The left indent does not go below 0: from 10 a delta of -25 would give -15 and is held
        // at 0. The item has the old 10, so undo gives 10 and not a value worked back from the
        // delta.
        system->xLeft = std::max<std::int32_t>(0, zor::checkedAdd(system->xLeft, delta));
        break;
    case scorevalue::xRight:
        values[mvSaved] = system->xRight;
        // The mirror case: the right offset does not rise above 0, so -5 with a delta of 8 ends at
        // 0 instead of 3.
        system->xRight = std::min<std::int32_t>(0, zor::checkedAdd(system->xRight, delta));
        break;
    case scorevalue::BarLineOffset:
    case scorevalue::BarLineOffset2: {
        // The bar-line offset lives in a score-wide symbol at the tick, not in the system. Three
        // outcomes follow: a missing symbol is made, an existing one is moved, and a delta of 0
        // resets or deletes it.
        const int i = barLineSymbolIndex(*layout, staffOrTick);
        auto item = newMarginItem(scoresub::LayoutValue, valueKind, values);
        if (i < 0) {
            // Resetting an offset that does not exist changes nothing; the record stays empty and
            // the item is dropped.
            if (delta == 0)
                return record;
            // A new symbol: undo takes it out again whole.
            layout->GlobalGrafics.InsertSymbol(staffOrTick, 0, 0, BarLineSymbolCode, 0, 0, delta, 0, nullptr);
            // The slot is left empty because the symbol now stands in the list. The first undo
            // finds it empty, takes the symbol out into it, and redo puts it back.
            item->Saved.Add(std::make_unique<TSavedBarLineSymbol>());
        } else {
            TGraficCharCounter* s = layout->GlobalGrafics[i];
            // All three values are noted before any of them changes, since exchangeLayoutValue
            // later swaps all three.
            item->Values[mvSaved] = s->xDelta;
            item->Values[mvData] = s->Data;
            item->Values[mvSecond] = s->Val2;
            // A delta other than 0 is added to the offset. A delta of 0 means reset: a symbol
            // whose Data is not 0 stays in the list with offset 0, so that its Data is kept, and a
            // symbol with Data 0 goes altogether.
            if (delta != 0) {
                s->xDelta = zor::checkedAdd(s->xDelta, delta);
            } else if (s->Data != 0) {
                s->xDelta = 0;
            } else {
                // Deleted: undo puts the very symbol back at its place.
                auto slot = std::make_unique<TSavedBarLineSymbol>();
                moveBarLineAcross(*layout, *slot, staffOrTick);
                item->Saved.Add(std::move(slot));
            }
        }
        song.Modified = true;
        record->Saved.Add(std::move(item));
        return record;
    }
    default: {
        // Every other kind is tried as a staff distance, with staffOrTick as the staff index. No
        // match leaves the record empty and the song unmodified.
        std::int32_t* v = staffValue(*system, valueKind, staffOrTick);
        if (!v)
            return record;
        values[mvSaved] = *v;
        *v = zor::checkedAdd(*v, delta);
        break;
    }
    }
    song.Modified = true;
    record->Saved.Add(newMarginItem(scoresub::LayoutValue, valueKind, values));
    return record;
}

std::unique_ptr<TUndoBasisObject> ScoreAction_SetSystemBarCount(TTapeSong& song, std::uint8_t valueKind,
                                                                int layoutIndex, std::int32_t value,
                                                                int systemIndex)
{
    // The value counts for the lock alone, where it is the new lock state; for more or fewer bars
    // the kind itself gives the step of one.
    TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout)
        return nullptr;
    if (auto made = makeLineInfos(*layout, layoutIndex, systemIndex))
        return withLineInfos(song, std::move(made),
                             ScoreAction_SetSystemBarCount(song, valueKind, layoutIndex, value, systemIndex));
    auto record = newScoreRecord(13234);
    const std::int32_t values[6] = {layoutIndex, value, systemIndex, 0, 0, 0};
    // The edit runs through the same function as its replay, so the two cannot drift apart. For
    // the lock this call also swaps the old state into the item. The item is added even if a
    // locked system kept its count.
    auto item = newMarginItem(scoresub::SystemBars, valueKind, values);
    (void)applySystemBars(song, *item, false);
    record->Saved.Add(std::move(item));
    return record;
}

void ScoreAction_ShowHideBars(TTapeSong& song, std::unique_ptr<TUndoBasisObject>& record, int layoutIndex,
                              bool show, std::int32_t firstBar, std::int32_t lastBar)
{
    // A caller may pass the same record for several layouts or bar ranges: the first call makes it
    // and gives it its caption, later calls just add their item.
    const int text = show ? 13239 : 13238;
    if (!record)
        record = newScoreRecord(text);
    auto item = std::make_unique<TUndoShowHideBarsItem>(text, layoutIndex, firstBar, lastBar, show);
    if (TScoreData* layout = ScoreAction_Layout(song, layoutIndex)) {
        // The copy must be taken before the fields change, because it is the state that undo swaps
        // back in.
        item->OtherFields = TFieldCollection::CreateCopy(layout->Fields);
        // The two calls take their end differently: for bars 5 to 8, showing passes 5 and 9, the
        // end being one past the last bar, while hiding passes 5 and 8.
        if (show)
            layout->Fields.MergeRange(firstBar, zor::checkedAdd(lastBar, 1));
        else
            layout->Fields.ExcludeBars(firstBar, lastBar);
    }
    song.Modified = true;
    record->Saved.Add(std::move(item));
}

std::unique_ptr<TUndoPrintSectionObject> ScoreAction_SetPrintTrackSwitches(TTapeSong& song, bool apply,
                                                                           int layoutIndex, const std::string& name,
                                                                           int mode, std::uint8_t byte,
                                                                           int printTrackIndex)
{
    // With apply off there is neither a change nor an item.
    if (!apply)
        return nullptr;
    auto item = std::make_unique<TUndoPrintSectionObject>(13400, 1, ukind::PrintSection);
    item->A = layoutIndex;
    item->B = printTrackIndex;
    item->C = byte;
    // A mode of 0 or less clears both switches, 1 sets GlobSymb alone, and a higher mode sets
    // GlobSymb and FromMeta.
    item->D = mode <= 0 ? 0 : mode == 1 ? printSwitch::GlobSymb : printSwitch::GlobSymb | printSwitch::FromMeta;
    item->Text = name;
    int layoutOut = -1;
    // The item goes in with the new switches and comes back holding the old ones, since the
    // applier exchanges them. The layout index it reports is not needed here and ends in a local
    // variable.
    TUndoApplyArgs args{song, *item, false, false, layoutOut};
    (void)ScoreAction_ApplyPrintSectionUndo(args);
    return item;
}

TUndoPrintTrackItem::TUndoPrintTrackItem(int textNumber, int layoutIndex, int printTrackIndex)
    : TUndoPrintSectionObject(textNumber, 2, ukind::PrintSection)
{
    A = layoutIndex;
    B = printTrackIndex;
}
TUndoPrintTrackItem::~TUndoPrintTrackItem() = default;

std::unique_ptr<TUndoPrintTrackItem> ScoreAction_SavePrintTrack(TTapeSong& song, int layoutIndex,
                                                                int printTrackIndex)
{
    // Takes the state before an edit and changes nothing itself, so it has to be called before the
    // print track is altered. The item becomes the undo state once the caller has made its change.
    TPrintTrackList* printTracks = ScoreAction_PrintTracks(ScoreAction_Layout(song, layoutIndex));
    const TPrintTrackObject* t = printTracks ? printTracks->GetAt(printTrackIndex) : nullptr;
    if (!t)
        return nullptr;
    auto item = std::make_unique<TUndoPrintTrackItem>(13400, layoutIndex, printTrackIndex);
    item->Other = TPrintTrackObject::CreateCopy(*t);
    // These two are set by hand because the copy resets them; without this an undo would swap a
    // print track with reset values into the layout.
    item->Other->AbsTrans = t->AbsTrans;
    item->Other->ShowTrack = t->ShowTrack;
    return item;
}

TUndoLyricFontItem::TUndoLyricFontItem(int textNumber, int layoutIndex)
    : TUndoPrintSectionObject(textNumber, 3, ukind::PrintSection)
{
    A = layoutIndex;
}
TUndoLyricFontItem::~TUndoLyricFontItem() = default;

std::unique_ptr<TUndoLyricFontItem> ScoreAction_SaveLyricFont(TTapeSong& song, int layoutIndex)
{
    // Saves the one font entry at index 0, the same entry that the print-section applier
    // exchanges. As with the print track, the call must come before the change.
    const TScoreData* layout = ScoreAction_Layout(song, layoutIndex);
    if (!layout || !layout->PrintSection)
        return nullptr;
    auto item = std::make_unique<TUndoLyricFontItem>(13400, layoutIndex);
    item->Other = layout->PrintSection->SLFontNameArray[0];
    return item;
}

// Works directly on the stored note-on messages (kind 144) and records nothing; it sets the voice
// for score part 0. The split key itself stays out: with a split at 60, key 59 is changed and key
// 60 is not.
void ScoreAction_SetVoiceBelowKey(TTrackHeader& track, int voice, int splitKey)
{
    for (const auto& part : track.Parts)
        for (const auto& entry : part->NoteList)
            for (TMidiMsg& m : entry->Messages)
                if (GetMsgKind(m) == 144 && m.Data1 < splitKey)
                    m.SetVoice(0, voice, true);
}

void ScoreAction_RecordVoiceBelowKey(TUndoBasisObject& record, TTapeSong& song, int track, int voice, int splitKey,
                                     std::int32_t scorePart)
{
    // Tracks count from 1 to 64 here; another number leaves the record untouched.
    if (track < 1 || track > 64)
        return;
    TTrackHeader& header = song.Track(track);
    for (int p = 0; p < header.Parts.Count(); ++p) {
        TPart& part = *header.Parts.Items(p);
        // Changed copies of the notes are gathered part by part, for the given score part, while
        // the loop only reads the stored messages. The copies then go to the record through
        // BuildNoteChangeUndo.
        TNoteMsgList notes;
        for (const auto& entry : part.NoteList)
            for (const TMidiMsg& m : entry->Messages) {
                if (GetMsgKind(m) != 144 || m.Data1 >= splitKey)
                    continue;
                // Skips a note that cannot be read back and one already in the wanted voice, so
                // the record holds real changes only.
                TNoteMsg note;
                if (!ReadStoredNote(part, entry->Tick, m.Data1, note) || note.GetVoice(scorePart) == voice)
                    continue;
                // A note may have no attribute list yet; the voice needs one to be stored in.
                if (!note.Attributes)
                    note.Attributes = std::make_unique<TAttributeList>();
                note.Attributes->SetVoice(scorePart, voice, true);
                notes.Add(std::make_unique<TNoteMsg>(std::move(note)));
            }
        // A part without changed notes adds no item to the record.
        if (notes.Count() > 0)
            BuildNoteChangeUndo(record, notes, song, part, p, track);
    }
}

namespace {

// Where an attribute list of the song hangs: a message of a part's notes
// (Track the index in the song's track list), or a text event of the
// karaoke or the chord list.
struct TAttributePlace {
    // Negative, so that they cannot collide with an index in the song's track list, which starts
    // at 0.
    enum : int { Karaoke = -1, Chords = -2 };
    int Track = Karaoke, Part = 0, Entry = 0, Message = 0;
};

// An attribute list as it stood before a layout was deleted, with its place.
class TSavedAttributeList : public TUndoItem {
public:
    // Owns the list while the layout is deleted. The place consists of indices, not pointers, so
    // it can be looked up again even if the objects were replaced meanwhile.
    TSavedAttributeList(const TAttributePlace& place, std::unique_ptr<TAttributeList> list)
        : Place(place), List(std::move(list))
    {
    }
    TAttributePlace Place;
    std::unique_ptr<TAttributeList> List;
};

// Every attribute list slot of the song that a score-part deletion walks
// (the notes of every part, the karaoke and the chord texts).
template <class Visit>
void forEachAttributeSlot(TTapeSong& song, Visit visit)
{
    // The visitor gets the owning pointer by reference, and may replace the list in place as
    // takeLayout does. Empty slots are visited too, so it must test for null. The place built here
    // has to match the way attributeSlotAt reads it.
    for (int t = 0; t < static_cast<int>(song.Tracks.size()); ++t) {
        TPartList& parts = song.Tracks[static_cast<std::size_t>(t)]->Parts;
        for (int p = 0; p < parts.Count(); ++p) {
            TNoteCounterColl& notes = parts[p]->NoteList;
            for (int e = 0; e < notes.Count(); ++e) {
                TMidiList& messages = notes[e]->Messages;
                for (int m = 0; m < messages.Count(); ++m)
                    visit(messages[m]->Attributes, TAttributePlace{t, p, e, m});
            }
        }
    }
    for (const int which : {TAttributePlace::Karaoke, TAttributePlace::Chords}) {
        TStrCounterColl& texts = which == TAttributePlace::Karaoke ? song.KaraokeList : song.ChordList;
        for (int e = 0; e < texts.Count(); ++e)
            visit(texts[e]->Attributes, TAttributePlace{which, 0, e, 0});
    }
}

// The slot at the place; nullptr when the song no longer has it.
std::unique_ptr<TAttributeList>* attributeSlotAt(TTapeSong& song, const TAttributePlace& at)
{
    // Reads the place backwards, level by level, with a bounds test at each. For the two text
    // lists the part and message numbers are unused. A place that no longer exists gives nullptr,
    // and restoreLayout then drops that list.
    if (at.Track < 0) {
        TStrCounterColl& texts = at.Track == TAttributePlace::Karaoke ? song.KaraokeList : song.ChordList;
        return at.Entry >= 0 && at.Entry < texts.Count() ? &texts[at.Entry]->Attributes : nullptr;
    }
    if (at.Track >= static_cast<int>(song.Tracks.size()))
        return nullptr;
    TPartList& parts = song.Tracks[static_cast<std::size_t>(at.Track)]->Parts;
    if (at.Part < 0 || at.Part >= parts.Count())
        return nullptr;
    TNoteCounterColl& notes = parts[at.Part]->NoteList;
    if (at.Entry < 0 || at.Entry >= notes.Count())
        return nullptr;
    TMidiList& messages = notes[at.Entry]->Messages;
    return at.Message >= 0 && at.Message < messages.Count() ? &messages[at.Message]->Attributes : nullptr;
}

// Looks for parts at or above the number, not just equal to it. For part 2, a list with parts 0
// and 1 does not count, one with part 3 does.
bool holdsPartFrom(const TAttributeList& list, std::int32_t part)
{
    for (const auto& a : list)
        if (a->PartNr >= part)
            return true;
    return false;
}

// Takes the layout out of the song into the item: the lists the deletion
// changes go into the item as they stand (the song keeps copies, which the
// deletion then changes), and the register with its layout.
bool takeLayout(TTapeSong& song, TUndoDeletedLayoutItem& item)
{
    // Used both for the first deletion and for its redo. All checks stand before the first change,
    // so a false result leaves song and item as they were; a register that is not a score is
    // refused.
    const int index = item.A;
    if (index < 0 || index >= song.ArrangeList.Count() || song.ArrangeList[index]->RegTyp != ScoreRegister)
        return false;
    // A redo uses the same item again, so lists left from an earlier run must not mix with the new
    // ones.
    item.Saved.ClearAndFree();
    forEachAttributeSlot(song, [&](std::unique_ptr<TAttributeList>& slot, const TAttributePlace& at) {
        if (!slot || !holdsPartFrom(*slot, index))
            return;
        // The copy has to be made before the original is moved out, as the slot is empty
        // afterwards. The original goes to the item untouched and the song goes on with the copy.
        std::unique_ptr<TAttributeList> copy = TAttributeList::CreateCopy(slot.get());
        item.Saved.Add(std::make_unique<TSavedAttributeList>(at, std::move(slot)));
        slot = std::move(copy);
    });
    // Runs after the loop has put the originals aside; the other way round, the item would hold
    // lists already changed.
    song.DeleteScorePartAttributes(index);
    // A filled Register also marks the item as holding a deleted layout; the applier reads the
    // direction from it.
    item.Register = song.ArrangeList.Extract(index);
    song.Modified = true;
    return true;
}

// Gives the song the layout back from the item.
void restoreLayout(TTapeSong& song, TUndoDeletedLayoutItem& item)
{
    // The index is held within the list, so a list that has become shorter takes the layout at its
    // end.
    const int index = std::clamp(item.A, 0, song.ArrangeList.Count());
    (void)song.ArrangeList.Insert(index, std::move(item.Register));
    // Each saved original replaces the copy that the deletion changed, which brings back the
    // attributes as they stood without working out the reverse change.
    for (int i = 0; i < item.Saved.Count(); ++i)
        if (auto* saved = dynamic_cast<TSavedAttributeList*>(item.Saved[i]))
            if (std::unique_ptr<TAttributeList>* slot = attributeSlotAt(song, saved->Place))
                *slot = std::move(saved->List);
    // With the lists cleared and the register handed over, the item is empty again and the next
    // replay deletes the layout anew.
    item.Saved.ClearAndFree();
    song.Modified = true;
}

} // namespace

TUndoDeletedLayoutItem::TUndoDeletedLayoutItem(int textNumber, int layoutIndex)
    : TUndoPrintSectionObject(textNumber, 5, ukind::PrintSection)
{
    A = layoutIndex;
}
TUndoDeletedLayoutItem::~TUndoDeletedLayoutItem() = default;

std::unique_ptr<TUndoBasisObject> ScoreAction_DeleteScoreLayout(TTapeSong& song, int layoutIndex)
{
    // Gives nullptr when the index is no score layout, so no empty record reaches the undo list.
    // The single item is wrapped in a compound record like the other score edits.
    auto item = std::make_unique<TUndoDeletedLayoutItem>(TextDeleteLayout, layoutIndex);
    if (!takeLayout(song, *item))
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(TextDeleteLayout, 0, ukind::Compound);
    record->Saved.Add(std::move(item));
    return record;
}

// ---------------------------------------------------------------- replay

namespace {

// A group: an item with nested items; the saved bar-line symbol of a
// layout value is no nested item.
bool isGroup(const TUndoBasisObject& item)
{
    for (int i = 0; i < item.Saved.Count(); ++i)
        if (dynamic_cast<const TUndoBasisObject*>(item.Saved[i]))
            return true;
    return false;
}

std::uint32_t applyScoreItem(TTapeSong& song, TUndoBasisObject& item, bool undo, std::uint32_t result)
{
    // Items of other kinds in a score group (moved part symbols) go to the
    // applier of their kind.
    if (item.Kind != ukind::Layout) {
        const TUndoApplier* applier = FindUndoApplier(item.Kind);
        if (!applier)
            return result;
        int layoutOut = -1;
        TUndoApplyArgs args{song, item, undo, false, layoutOut};
        const std::uint32_t r = (*applier)(args);
        // An applier that reports nothing to redraw keeps the result so far; otherwise its answer
        // replaces the earlier one. Masks are not combined, so the last item with an answer
        // decides.
        return (r & redraw::Nothing) != 0 ? result : r;
    }
    if (isGroup(item)) {
        // Undo walks the nested items from the last to the first, redo from
        // the first to the last, so each meets the layout as it was
        // recorded; groups may nest groups (per-layout groups in a
        // caller's).
        const int n = item.Saved.Count();
        // With three nested items, undo takes 2, 1, 0 and redo 0, 1, 2. Entries that are no undo
        // records themselves are passed over.
        for (int k = 0; k < n; ++k)
            if (auto* nested = dynamic_cast<TUndoBasisObject*>(item.Saved[undo ? n - 1 - k : k]))
                result = applyScoreItem(song, *nested, undo, result);
        return result;
    }
    // The direction goes only to handlers that need it. Margins, layout values and bar fields
    // exchange states and work the same both ways, while bar steps, stored layouts, symbols and
    // pages must know undo from redo. An item whose class does not suit its code leaves the result
    // as it was.
    switch (item.Code) {
    case scoresub::Margin:
        if (auto* m = dynamic_cast<TUndoMarginObject*>(&item))
            return exchangeMargin(song, *m);
        return result;
    case scoresub::LayoutValue:
        if (auto* m = dynamic_cast<TUndoMarginObject*>(&item))
            return exchangeLayoutValue(song, *m);
        return result;
    case scoresub::SystemBars:
        if (auto* m = dynamic_cast<TUndoMarginObject*>(&item))
            return applySystemBars(song, *m, undo);
        return result;
    case scoresub::LineInfos:
        if (auto* m = dynamic_cast<TUndoMarginObject*>(&item))
            return applyLineInfos(song, *m, undo, result);
        return result;
    case scoresub::ShowHideBars:
        if (auto* s = dynamic_cast<TUndoShowHideBarsItem*>(&item))
            return applyShowHide(song, *s);
        return result;
    case scoresub::Symbols:
        if (auto* n = dynamic_cast<TUndoNotenObject*>(&item))
            return ScoreAction_ApplyEntryItem(song, *n, undo);
        return result;
    case scoresub::TimeShift:
    case scoresub::PrintTrackShift:
        // A time item is applied without a redraw answer of its own; the result so far is passed
        // on.
        if (auto* t = dynamic_cast<TUndoLayoutTimeItem*>(&item))
            ScoreAction_ApplyTimeItem(song, *t);
        return result;
    default:
        if (item.Code >= scoresub::PageFirst && item.Code <= scoresub::PageLast)
            if (auto* p = dynamic_cast<TUndoPageObject*>(&item))
                return ScoreAction_ApplyPageItem(song, *p, undo);
        return result;
    }
}

} // namespace

TUndoScoreOptionsItem::TUndoScoreOptionsItem(int textNumber, int layoutIndex)
    : TUndoPrintSectionObject(textNumber, 4, ukind::PrintSection)
{
    A = layoutIndex;
}
TUndoScoreOptionsItem::~TUndoScoreOptionsItem() = default;

namespace {

// The nine page values of a layout and of a saved item, by reference.
template <class T>
auto scorePageFields(T& v)
{
    // A tuple of references, so assigning or swapping it writes the fields themselves. The same
    // template serves layout and item, which keeps both sides in the same order; a new page value
    // has to exist under the same name in both classes.
    return std::tie(v.PT, v.PWith, v.PHeight, v.Layout, v.Portrait, v.TM, v.BM, v.LM, v.RM);
}

} // namespace

std::unique_ptr<TUndoScoreOptionsItem> ScoreAction_SaveScoreOptions(TTapeSong& song, int layoutIndex)
{
    // Takes a full snapshot before the options are edited: print section, stored system layouts
    // and page values. A layout without a print section gives an item without one, and the
    // exchange then carries that state too.
    TScoreData* layout = song.FindScoreData(layoutIndex);
    if (!layout)
        return nullptr;
    auto item = std::make_unique<TUndoScoreOptionsItem>(13400, layoutIndex);
    if (layout->PrintSection) {
        item->Section = TPrintSectionData::CreateCopy(*layout->PrintSection);
        // The copy resets what the layout derives; the saved state keeps it.
        const TPrintTrackList* from = layout->PrintSection->PrintTracks.get();
        TPrintTrackList* to = item->Section->PrintTracks.get();
        // Runs to the shorter of the two lists, so both indices stay valid.
        if (from && to)
            for (int i = 0; i < std::min(from->Count(), to->Count()); ++i) {
                to->Items(i)->AbsTrans = from->Items(i)->AbsTrans;
                to->Items(i)->ShowTrack = from->Items(i)->ShowTrack;
            }
    }
    item->LineInfos = TLineInfoList::CreateCopy(layout->LineInfos);
    scorePageFields(*item) = scorePageFields(*layout);
    return item;
}

namespace {

void exchangeScoreOptions(TScoreData& layout, TUndoScoreOptionsItem& saved)
{
    // The whole section changes owner here, so pointers into its print tracks taken earlier now
    // lead into the saved item's section.
    std::swap(layout.PrintSection, saved.Section);
    if (saved.LineInfos)
        std::swap(layout.LineInfos, *saved.LineInfos);
    // Named variables are needed because the tuple's swap takes a modifiable object; it exchanges
    // the values behind the references.
    auto mine = scorePageFields(layout);
    auto other = scorePageFields(saved);
    mine.swap(other);
}

} // namespace

std::uint32_t ScoreAction_ApplyUndoRecord(TUndoApplyArgs& args)
{
    // Score items do not single out one layout, so the index is reported as -1. The walk starts
    // with nothing to redraw, and that stays the answer if no item asks for more.
    args.LayoutIndex = -1;
    return applyScoreItem(args.Song, args.Item, args.Undo, redraw::Nothing);
}

std::uint32_t ScoreAction_ApplyPrintSectionUndo(TUndoApplyArgs& args)
{
    // The item's class decides what is replayed. The special classes derive from
    // TUndoPrintSectionObject, so they have to be tested before the general case at the end, which
    // would match them as well.
    if (auto* saved = dynamic_cast<TUndoPrintTrackItem*>(&args.Item)) {
        TPrintTrackList* printTracks = ScoreAction_PrintTracks(ScoreAction_Layout(args.Song, saved->A));
        TPrintTrackObject* t = printTracks ? printTracks->GetAt(saved->B) : nullptr;
        // Set before the checks, so the caller learns the layout even when its print track is
        // gone.
        args.LayoutIndex = saved->A;
        if (!t || !saved->Other)
            return redraw::ScoreChanged;
        // The complete print track is exchanged, not single fields; the item then holds the state
        // for the opposite direction.
        std::swap(*t, *saved->Other);
        args.Song.Modified = true;
        return redraw::ScoreChanged;
    }
    if (auto* deleted = dynamic_cast<TUndoDeletedLayoutItem*>(&args.Item)) {
        // The pane keeps the layout it shows: a layout given back stands
        // after it, a layout deleted again is not the one it shows.
        if (deleted->Register)
            restoreLayout(args.Song, *deleted);
        else
            (void)takeLayout(args.Song, *deleted);
        return redraw::ScoreChanged | redraw::ScoreMenu;
    }
    if (auto* saved = dynamic_cast<TUndoScoreOptionsItem*>(&args.Item)) {
        TScoreData* layout = args.Song.FindScoreData(saved->A);
        args.LayoutIndex = saved->A;
        if (!layout)
            return redraw::ScoreChanged;
        exchangeScoreOptions(*layout, *saved);
        args.Song.Modified = true;
        return redraw::ScoreChanged;
    }
    if (auto* saved = dynamic_cast<TUndoLyricFontItem*>(&args.Item)) {
        TScoreData* layout = ScoreAction_Layout(args.Song, saved->A);
        args.LayoutIndex = saved->A;
        if (!layout || !layout->PrintSection)
            return redraw::ScoreChanged;
        std::swap(layout->PrintSection->SLFontNameArray[0], saved->Other);
        args.Song.Modified = true;
        return redraw::ScoreChanged;
    }
    // The general case handles code 1, the print track switches; any other item is left alone with
    // nothing to redraw.
    auto* item = dynamic_cast<TUndoPrintSectionObject*>(&args.Item);
    if (!item || item->Code != 1)
        return redraw::Nothing;
    args.LayoutIndex = item->A;
    TScoreData* layout = ScoreAction_Layout(args.Song, item->A);
    TPrintTrackList* printTracks = ScoreAction_PrintTracks(layout);
    TPrintTrackObject* t = printTracks ? printTracks->GetAt(item->B) : nullptr;
    if (!t)
        return redraw::ScoreChanged;
    // The present switches are packed before they are overwritten and then stored in the item. If
    // GlobSymb alone was on and the item holds both, both are on afterwards and the item keeps
    // GlobSymb alone.
    const std::int32_t before = (t->GlobSymb ? printSwitch::GlobSymb : 0) | (t->FromMeta ? printSwitch::FromMeta : 0);
    t->GlobSymb = (item->D & printSwitch::GlobSymb) != 0;
    t->FromMeta = (item->D & printSwitch::FromMeta) != 0;
    item->D = before;
    args.Song.Modified = true;
    return redraw::ScoreChanged;
}

// ---------------------------------------------------------------- bar range

namespace {

// The start values lie the wrong way round so that the first tick sets them: ticks 960 and then
// 480 give Low 480 and High 960. High stays at least 1, so a lone tick 0 gives 0 to 1. Found tells
// whether a tick came in at all.
struct TTickSpan {
    std::int32_t Low = 1658880000, High = 1;
    bool Found = false;
    void Widen(std::int32_t tick)
    {
        Low = std::min(Low, tick);
        High = std::max(High, tick);
        Found = true;
    }
};

// The flag is needed because 0 is a valid tick and cannot stand for an entry of another class.
std::int32_t savedTextTick(const TUndoItem* e, bool& ok)
{
    ok = true;
    if (const auto* c = dynamic_cast<const TUndoCopy<TStrCounter>*>(e))
        return c->Item->Tick;
    if (const auto* c = dynamic_cast<const TChangedStrCounter*>(e))
        return c->Event->Tick;
    ok = false;
    return 0;
}

// Walks nested items first, as the given item may be a mere group. Notes are stored relative to
// their part: with the part at 3840, a Start of 480 and a Second of 240, the span is widened by
// 4320 and 4560. If the part no longer exists, its notes add nothing.
void widenByNotes(const TTapeSong& song, const TUndoBasisObject& item, TTickSpan& span)
{
    const auto* notes = dynamic_cast<const TUndoNotenObject*>(&item);
    for (int i = item.Saved.Count() - 1; i >= 0; --i)
        if (const auto* nested = dynamic_cast<const TUndoBasisObject*>(item.Saved[i]))
            widenByNotes(song, *nested, span);
    if (!notes)
        return;
    const TPart* part = UndoItemPart(song, notes->TrackNr, notes->PartIndex);
    if (!part)
        return;
    for (int i = 0; i < item.Saved.Count(); ++i)
        if (const auto* c = dynamic_cast<const TUndoCopy<TNoteMsg>*>(item.Saved[i])) {
            const std::int32_t on = zor::checkedAdd(part->StartTick, c->Item->Start);
            span.Widen(on);
            span.Widen(zor::checkedAdd(on, c->Item->Second));
        }
}

// The codes of score-wide symbols that count for the bar range; the others leave the span alone.
bool listedScoreWideSymbol(std::uint8_t code)
{
    static const std::uint8_t codes[] = {110, 111, 126, 127, 130, 131, 138, 153, 160};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

void widenBySymbols(const TUndoNotenObject& item, TTickSpan& span)
{
    for (int i = 0; i < item.Saved.Count(); ++i) {
        const TUndoItem* e = item.Saved[i];
        if (const auto* s = dynamic_cast<const TUndoCopy<TGraficCharCounter>*>(e)) {
            // A track number of -1 marks score-wide symbols, and just the listed codes among them
            // count. Symbols of a track count whatever their code.
            if (item.TrackNr != -1 || listedScoreWideSymbol(s->Item->Char))
                span.Widen(s->Item->Tick);
            continue;
        }
        bool ok = false;
        const std::int32_t tick = savedTextTick(e, ok);
        if (ok)
            span.Widen(tick);
    }
}

} // namespace

TUndoBarRange ScoreAction_FindUndoBarRange(const TTapeSong& song, const TUndoBasisObject& record)
{
    TUndoBarRange out;
    TTickSpan span;
    // Gathers one tick span over all items of the record. Result 1 from a single item outweighs
    // the span: it is not taken back by later items, and the bars are then not worked out.
    for (int k = 0; k < record.Saved.Count(); ++k) {
        const auto* item = dynamic_cast<const TUndoBasisObject*>(record.Saved[k]);
        if (!item)
            continue;
        const std::uint8_t sub = item->Code;
        switch (item->Kind) {
        case ukind::Global:
            if (sub < 5) {
                out.Result = 1;
            } else if ((sub >= 10 && sub <= 14) || (sub >= 16 && sub <= 20)) {
                for (int i = 0; i < item->Saved.Count(); ++i) {
                    bool ok = false;
                    const std::int32_t tick = savedTextTick(item->Saved[i], ok);
                    if (ok)
                        span.Widen(tick);
                }
            } else if (sub >= 25 && sub <= 27) {
                // These codes touch the song as a whole, so the span runs from tick 0 to the end
                // of the last part.
                span.Widen(0);
                span.Widen(song.GetLastPartEnd());
            }
            break;
        case ukind::Part: {
            const auto* p = dynamic_cast<const TUndoPartObject*>(item);
            // An item without saved parts answers to a smaller set of codes: code 1 counts only
            // when parts are saved, code 3 in both cases.
            const bool empty = !p || p->Parts.Empty();
            if (empty ? (sub == 3 || sub == 13 || sub == 14)
                      : ((sub >= 1 && sub <= 5) || sub == 10 || sub == 11 || sub == 13 || sub == 14))
                out.Result = 1;
            break;
        }
        case ukind::Notes:
            widenByNotes(song, *item, span);
            break;
        case ukind::Texts: {
            const auto* n = dynamic_cast<const TUndoNotenObject*>(item);
            // Text ticks are relative to their part, so the part's start is added below; without
            // the part they cannot be placed and are left out. The texts of the global items above
            // are used as they stand.
            const TPart* part = n ? UndoItemPart(song, n->TrackNr, n->PartIndex) : nullptr;
            if (!part)
                break;
            for (int i = 0; i < item->Saved.Count(); ++i) {
                bool ok = false;
                const std::int32_t tick = savedTextTick(item->Saved[i], ok);
                if (ok)
                    span.Widen(zor::checkedAdd(part->StartTick, tick));
            }
            break;
        }
        case ukind::Layout:
            // A margin has no tick to give a bar range from, so it yields result 1 directly.
            if (sub == scoresub::Margin) {
                out.Result = 1;
                break;
            }
            if (sub == scoresub::Symbols)
                if (const auto* n = dynamic_cast<const TUndoNotenObject*>(item))
                    widenBySymbols(*n, span);
            // Symbol items may also lie one level down in a group, so the nested items are looked
            // at too, but no deeper.
            for (int i = 0; i < item->Saved.Count(); ++i) {
                const auto* n = dynamic_cast<const TUndoNotenObject*>(item->Saved[i]);
                if (n && n->Kind == ukind::Layout && n->Code == scoresub::Symbols)
                    widenBySymbols(*n, span);
            }
            break;
        default:
            break;
        }
    }
    // Without a tick, with result 1, or without a time signature list there are no bars to name,
    // and the result so far goes back.
    if (!span.Found || out.Result == 1 || !song.TaktArtList)
        return out;
    std::int32_t low = span.Low, high = span.High, barStart = 0;
    if (low > high)
        std::swap(low, high);
    // Both ends are turned into bar numbers; the bar start the call also gives is not needed and
    // is overwritten by the second call.
    song.TaktArtList->TickToBar(low, out.FirstBar, barStart);
    song.TaktArtList->TickToBar(high, out.LastBar, barStart);
    out.Result = 2;
    return out;
}

void RegisterScoreUndoAppliers()
{
    // Has to run before score items are replayed through the registry; applyScoreItem itself uses
    // that registry for nested items of other kinds.
    RegisterUndoApplier(ukind::Layout, ScoreAction_ApplyUndoRecord);
    RegisterUndoApplier(ukind::PrintSection, ScoreAction_ApplyPrintSectionUndo);
    SetUndoBarRangeQuery(ScoreAction_FindUndoBarRange);
}
