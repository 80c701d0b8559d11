// Selection at the pointer: what a click finds on the staffs around it, how
// the marks follow (mark, toggle with Ctrl, prepare a move of a marked
// object), the rubber band, the bar selection a click on empty staff space
// makes, hiding and showing bars, the markers at hidden bars, breaks and
// bar infos, and the queries of the window's bar commands.

#include "score_editor/K_ScoreEditorBase.h"
#include "score_editor/u_ScoreFindTool.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_EngineLink.h"
#include "model/u_GraficCollection.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editorselect {

// Half-size of the square the pointer leaves before a rubber band starts.
constexpr std::int32_t FrameThreshold = 3;
// Cursor of the rubber band.
constexpr int FrameCursor = 11;
// Drag code of a move of the marked objects.
constexpr std::uint8_t MoveDrag = 29;

// SelectAtPoint skips the whole object search for these two modes and goes straight to
// selectBarsAt.
bool isBarMode(std::uint8_t mode) { return mode == ssm_Bars || mode == ssm_SystemBars; }

// The bar under a layout-unit x of the system (the first one left of all
// bars, the last one right of them).
int barIndexAt(const TPageLineObject& line, std::int32_t x, double scale)
{
    // Returns -1 only for a system without bars, which the search in SelectAtPoint then skips.
    if (!line.Bars || line.Bars->Count() == 0)
        return -1;
    // x counts from the system's left edge in layout units, while the bar edges are already
    // scaled. With Left 100, x 40 and scale 1.5 the pointer is compared at 160.
    const std::int32_t px = checkedAdd(line.Left, zor::checkedRoundInt(x * scale));
    for (int i = 0; i < line.Bars->Count(); ++i) {
        const TBarInfoObject& b = *(*line.Bars)[i];
        // Both edges count as inside, so where two bars share an edge the earlier one wins.
        if (b.Left <= px && px <= b.Right)
            return i;
    }
    return px < line.Bars->First()->Left ? 0 : line.Bars->Count() - 1;
}

// Whether the marked list holds the object of the hit, for its sub-select
// kind.
bool isMarked(const TMarkedList& marks, const TSymbolMsgInfos& hit, std::uint8_t mode)
{
    // Marks are looked up in three ways: as notes, as strings and as symbols. unmark and
    // markedEntry use the same split, so a kind moved to another group must move in all three
    // functions, or a mark set one way is not found another way.
    switch (mode) {
    case ssm_Noten:
        return marks.FindMarkedNote(hit) != nullptr;
    case ssm_Chord:
    case ssm_Karaoke:
    case ssm_Lyric:
    case ssm_TrackText:
    case ssm_MacroSymbol:
        return marks.FindMarkedString(hit) != nullptr;
    default:
        return marks.FindMarkedSymbol(hit, static_cast<TSubSelectMode>(mode)) != nullptr;
    }
}

void unmark(TMarkedList& marks, const TSymbolMsgInfos& hit, std::uint8_t mode)
{
    // The string and symbol lists need the marked type as well as the hit; notes are removed by
    // the hit alone.
    const std::uint8_t kind = MarkedTypeOfSubSelect(static_cast<TSubSelectMode>(mode));
    switch (mode) {
    case ssm_Noten:
        marks.UnmarkNote(hit);
        break;
    case ssm_Chord:
    case ssm_Karaoke:
    case ssm_Lyric:
    case ssm_TrackText:
    case ssm_MacroSymbol:
        marks.UnmarkString(hit, kind);
        break;
    default:
        marks.UnmarkSymbol(hit, kind);
        break;
    }
}

// Gives the entry held for the hit, or null when it is not marked. SelectAtPoint uses that null to
// tell a press on a marked object from one on a new object.
TMarkedObjBase* markedEntry(const TMarkedList& marks, const TSymbolMsgInfos& hit, std::uint8_t mode)
{
    if (mode == ssm_Noten)
        return marks.FindMarkedNote(hit);
    if (mode == ssm_Chord || mode == ssm_Karaoke || mode == ssm_Lyric || mode == ssm_TrackText ||
        mode == ssm_MacroSymbol)
        return marks.FindMarkedString(hit);
    return marks.FindMarkedSymbol(hit, static_cast<TSubSelectMode>(mode));
}

// The bar's highlight: its width and the staff (one staff) or the whole
// system.
plat::TRect barRect(const TBarInfoObject& bar, const TPageLineObject& line, const TPageLineTrackObject& staff,
                    bool oneStaff)
{
    return oneStaff ? plat::TRect{bar.Left, staff.Top, bar.Right, staff.Bottom}
                    : plat::TRect{bar.Left, line.Top, bar.Right, line.Bottom};
}

} // namespace editorselect


// Needs FCurLine, FCurStaff and FCurBar already located, with x and y in layout units relative to
// FCurLine. The search widens in steps: the bar under the pointer, the other bars of its staff,
// then the shown staffs of this system and its neighbours. The first hit ends it. The result is
// whatever FScreenSubSelectMode holds at the end, which may differ from the requested mode.
TSubSelectMode TScoreEditorBase::SelectAtPoint(std::int32_t x, std::int32_t y, int shift, std::uint8_t requested,
                                               std::int32_t originX, std::int32_t originY, double scale)
{
    // Set before the checks, so an early return hands the requested mode back.
    FScreenSubSelectMode = requested;
    FHit.Target = nullptr;
    HideInPlaceEdit();
    FClickOnly = false;
    TTapeSong* song = EditSong();
    if (!FCurLine || !FCurStaff || !FCurBar || !GetScoreData() || !song || !FCurLine->Bars ||
        !FCurStaff->PrintTrack)
        return static_cast<TSubSelectMode>(FScreenSubSelectMode);
    const bool ctrl = (shift & CtrlKey) != 0;
    // When the object search is skipped, the requested mode stays in force for the switch at the
    // end.
    if (!editorselect::isBarMode(requested) && DimMode() != 2) {
        const TPageObject* page = CurrentPage();
        const int lineIndex = page ? std::max(page->Lines.IndexOf(FCurLine), 0) : 0;
        const auto partOf = [&](const TPageLineTrackObject& staff, const TBarInfoObject& bar) -> TPart* {
            // Only track numbers 1 to 64 are looked up in the song; a staff with another number is
            // tested without a part.
            if (staff.TrackNumber < 1 || staff.TrackNumber > 64)
                return nullptr;
            return song->Track(staff.TrackNumber).FindPartByBar(bar.BarNumber);
        };
        const auto test = [&](TPageLineObject& line, TPageLineTrackObject& staff, TBarInfoObject& bar,
                              TPart* part, std::int32_t tx, std::int32_t ty) {
            if (!staff.PrintTrack)
                return false;
            const int r = HitTestStaff(*staff.PrintTrack, line, tx, ty, bar, staff, part);
            if (r == ssm_None)
                return false;
            // The index is the system's place on the current page, and 0 when there is no page or
            // the system is not on it.
            FHit.LineIndex = page ? std::max(page->Lines.IndexOf(&line), 0) : 0;
            // A track already put into the hit is kept; the staff's own number only fills a gap.
            if (FHit.Track < 1)
                FHit.Track = staff.TrackNumber;
            // For a note, a staff index already in the hit is kept. For every other kind the
            // tested staff is entered, whatever was there before.
            if (FHit.Staff < 0 || r != ssm_Noten)
                FHit.Staff = staff.PrintTrackIndex;
            return true;
        };
        bool found = test(*FCurLine, *FCurStaff, *FCurBar, FCurPart, x, y);
        const int current = FCurLine->Bars->IndexOf(FCurBar);
        // The bars to the left are tried from the nearest outwards, then those to the right, so an
        // object reached from a bar other than its neighbour is still found. If FCurBar is not in
        // the list, its index is -1, this loop does nothing and the next one runs through all bars
        // from 0.
        for (int b = current - 1; !found && b >= 0; --b) {
            TBarInfoObject& bar = *(*FCurLine->Bars)[b];
            found = test(*FCurLine, *FCurStaff, bar, partOf(*FCurStaff, bar), x, y);
        }
        for (int b = current + 1; !found && b < FCurLine->Bars->Count(); ++b) {
            TBarInfoObject& bar = *(*FCurLine->Bars)[b];
            found = test(*FCurLine, *FCurStaff, bar, partOf(*FCurStaff, bar), x, y);
        }
        // Every staff of the current system and its neighbours on the page.
        std::vector<TPageLineObject*> systems{FCurLine};
        // Without a page only the current system is searched. Otherwise the one above comes before
        // the one below, and the order decides which hit wins.
        if (page) {
            if (lineIndex > 0)
                systems.push_back(page->Lines[lineIndex - 1]);
            if (lineIndex + 1 < page->Lines.Count())
                systems.push_back(page->Lines[lineIndex + 1]);
        }
        for (TPageLineObject* line : systems) {
            if (found)
                break;
            // Moves the point from the current system's origin to that of the tested one. With y
            // 10, Top 300 here and 500 there and scale 2, ty is 10 + 150 - 250 = -90, which is
            // above the lower system. For the current system the point stays as it is.
            const std::int32_t tx = checkedSub(checkedAdd(x, zor::checkedRoundInt(FCurLine->Left / scale)),
                                               zor::checkedRoundInt(line->Left / scale));
            const std::int32_t ty = checkedSub(checkedAdd(y, zor::checkedRoundInt(FCurLine->Top / scale)),
                                               zor::checkedRoundInt(line->Top / scale));
            // One bar is chosen per system and used for all its staffs, since the bars belong to
            // the system and not to a staff.
            const int b = editorselect::barIndexAt(*line, tx, scale);
            if (b < 0)
                continue;
            TBarInfoObject& bar = *(*line->Bars)[b];
            for (const auto& staff : line->Staffs) {
                if (!staff->Shown)
                    continue;
                // The assignment is meant: found also has to stop the loop over the systems.
                if ((found = test(*line, *staff, bar, partOf(*staff, bar), tx, ty)))
                    break;
            }
        }
        if (found) {
            // Read again after the search, because the steps below depend on the kind in force now
            // and not on the requested one.
            const std::uint8_t mode = FScreenSubSelectMode;
            // With Ctrl the hit is toggled and the other marks stay. With an empty list nothing
            // can be marked yet, so the same branch simply marks the hit.
            if (!FMarkedList.HasMarks() || ctrl) {
                if (editorselect::isMarked(FMarkedList, FHit, mode))
                    editorselect::unmark(FMarkedList, FHit, mode);
                else
                    MarkHit(FHit, 0, scale, false);
            } else if (TMarkedObjBase* entry = editorselect::markedEntry(FMarkedList, FHit, mode)) {
                // A press on a marked object: a move may follow.
                FScreenWorkMode = swm_MoveMode;
                FSubMoveMode = editorselect::MoveDrag;
                // The press still counts as a click until TrackMoveDrag clears this flag on the
                // first movement.
                FClickOnly = true;
                FDragMoved = true;
                // The reference point is the press itself unless the entry has a place of its own:
                // the left bottom corner for notes and most strings, the left top corner for track
                // texts and macro symbols.
                std::int32_t refX = FDownX, refY = FDownY;
                if (auto* text = dynamic_cast<TMarkedStringObj*>(entry)) {
                    refX = text->MarkRect.Left;
                    refY = text->MarkRect.Top;
                    if (mode != ssm_TrackText && mode != ssm_MacroSymbol)
                        refY = checkedAdd(refY, text->MarkRect.Height);
                } else if (auto* note = dynamic_cast<TMarkedNotenObj*>(entry)) {
                    refX = note->Bounds.Left;
                    refY = note->Bounds.Bottom;
                }
                // Keeps the distance from the pointer to the reference point, so the object need
                // not jump to the pointer. With a press at (100, 200) and a string box at left 90,
                // top 180 and height 15, the reference is (90, 195) and the grab offset (-10, -5).
                FGrabDX = checkedSub(refX, FDownX);
                FGrabDY = checkedSub(refY, FDownY);
                FMarkedList.Anchor.Entry = entry;
                std::int32_t* v = FMarkedList.Anchor.Values;
                v[AnchorTick] = FHit.Tick;
                v[AnchorLine] = FHit.LineIndex;
                // This slot takes the staff index of the hit, not its track number.
                v[AnchorTrack] = FHit.Staff;
                v[AnchorOriginX] = originX;
                v[AnchorOriginY] = originY;
                v[AnchorX] = refX;
                v[AnchorY] = refY;
            } else {
                // DrawMarks works from the list, so it has to run while the old marks are still in
                // it.
                DrawMarks();
                FMarkedList.UnmarkAll();
                MarkHit(FHit, 0, scale, false);
            }
            repaintView();
        } else {
            // A click on empty space drops the marks, but with Ctrl held they survive a missed
            // click.
            if (FMarkedList.HasMarks() && !ctrl) {
                DrawMarks();
                FMarkedList.UnmarkAll();
                repaintView();
            }
            // Finding nothing turns the click into a bar selection with the scope used last, one
            // staff or the whole system.
            FScreenSubSelectMode = FSelectedBars.OneStaff ? ssm_Bars : ssm_SystemBars;
        }
    }
    switch (FScreenSubSelectMode) {
    case ssm_Global:
    case ssm_Chord:
    case ssm_Karaoke:
    case ssm_Lyric:
    case ssm_GlobalSymbol:
    case ssm_Noten:
        NotifyBarSelection(true);
        break;
    case ssm_Bars:
    case ssm_SystemBars:
        selectBarsAt(x, shift, scale);
        break;
    default:
        break;
    }
    return static_cast<TSubSelectMode>(FScreenSubSelectMode);
}

// Dereferences FCurBar, FCurLine, its Bars and FCurStaff without a check; SelectAtPoint has made
// sure of them before it calls.
void TScoreEditorBase::selectBarsAt(std::int32_t x, int shift, double scale)
{
    TBarInfoObject& bar = *FCurBar;
    const TPageLineObject& line = *FCurLine;
    const bool isShift = (shift & ShiftKey) != 0;
    const bool isDouble = (shift & DoubleClick) != 0;
    // A double click in the start room of the system's first bar means the bar header, and the bar
    // selection stays untouched. With line and bar both at 100, StartRoom 40 and scale 1.5, this
    // holds for positions below 160, that is for x below 40.
    if (isDouble && line.Bars->IndexOf(&bar) == 0 &&
        checkedAdd(line.Left, zor::checkedRoundInt(x * scale)) <
            checkedAdd(bar.Left, zor::checkedRoundInt(bar.StartRoom * scale))) {
        FScreenSubSelectMode = ssm_BarHeader;
        return;
    }
    std::int32_t first = -1, last = -1;
    int kind = 0, anchor = -1;
    // Read before NotifyBarSelection runs, because the test for a second click below compares with
    // the range as it was before this click.
    FSelectedBars.GetRange(first, last, kind, anchor);
    const bool hadRange = first >= 0;
    if (hadRange && !isShift)
        NotifyBarSelection(true);
    // The old highlight goes before the list changes.
    if (hadRange && isShift && FSelectedBars.Count() > 0)
        DrawSelectedBars(true);
    const bool oneStaff = FScreenSubSelectMode == ssm_Bars;
    FSelectedBars.OneStaff = oneStaff;
    // Selected bars are kept by index from 0, while BarNumber counts from 1: bar 5 has index 4.
    const std::int32_t index = checkedSub(bar.BarNumber, 1);
    if (isShift && hadRange && FSelectedBars.Count() > 0) {
        // The run grows or shrinks to the bar on the first anchor's staff.
        const auto entryOf = [&](std::int32_t printed, bool before) -> std::unique_ptr<TSelBarObj> {
            TPageLineObject* l = nullptr;
            TPageLineTrackObject* s = nullptr;
            TBarInfoObject* b = nullptr;
            const std::int32_t songBar = songBarOfPrinted(printed);
            // The flag for the direction also limits the search: bars added in front must be on
            // the current page, while bars added behind may come from other pages. A bar that is
            // not found gives null and is left out of the run.
            if (songBar < 1 || !findBarByNumber(songBar, std::max(FSelectedBars.FirstAnchor, 0), before, l, s, b))
                return nullptr;
            return std::make_unique<TSelBarObj>(checkedSub(b->BarNumber, 1), editorselect::barRect(*b, *l, *s, oneStaff), *b);
        };
        const std::int32_t firstPrinted = FSelectedBars.First()->PrintedBar;
        const std::int32_t lastPrinted = FSelectedBars.Last()->PrintedBar;
        if (bar.PrintedNr < firstPrinted) {
            // Counts downwards so that inserting at 0 keeps the run in order. With 5 to 7 selected
            // and a click on 3, bar 4 goes in first and then bar 3.
            for (std::int32_t p = firstPrinted - 1; p >= bar.PrintedNr; --p)
                if (auto e = entryOf(p, true))
                    FSelectedBars.Insert(0, std::move(e));
        } else if (bar.PrintedNr > lastPrinted) {
            // With 5 to 7 selected and a click on 9, bars 8 and 9 are appended in turn.
            for (std::int32_t p = lastPrinted + 1; p <= bar.PrintedNr; ++p)
                if (auto e = entryOf(p, false))
                    FSelectedBars.Add(std::move(e));
        } else if (bar.PrintedNr < lastPrinted) {
            // A click inside the run shortens it from the end only; the first bar stays. A click
            // on the last bar changes nothing.
            FSelectedBars.RemoveAfter(index);
        }
    } else {
        const int staffIndex = line.Staffs.IndexOf(FCurStaff);
        // A further plain click inside the old range on the same staff sets no new bar. A double
        // click is excluded, so it selects its bar even there.
        const bool second = hadRange && first <= index && index <= last && anchor == staffIndex && !isDouble;
        if (!second) {
            FSelectedBars.SetSingle(std::make_unique<TSelBarObj>(index, editorselect::barRect(bar, line, *FCurStaff, oneStaff), bar));
            FSelectedBars.OneStaff = oneStaff;
            FSelectedBars.FirstAnchor = staffIndex;
            // For one staff both anchors are equal; for the system the second is one further.
            // Staff 2 gives 2 and 2, or 2 and 3.
            FSelectedBars.SecondAnchor = oneStaff ? staffIndex : staffIndex + 1;
        }
    }
    NotifyBarSelection(false);
    DrawSelectedBars(true);
}

// Looks on the current page first, then on all pages unless currentPageOnly is set. The three
// references are meant for use only after a true result, which also guarantees a staff.
bool TScoreEditorBase::findBarByNumber(std::int32_t songBar, int staffIndex, bool currentPageOnly,
                                       TPageLineObject*& line, TPageLineTrackObject*& staff,
                                       TBarInfoObject*& bar) const
{
    const TScoreData* layout = GetScoreData();
    if (const TPageObject* page = CurrentPage()) {
        // A bar found here without a staff ends the search with false; the other pages are not
        // tried.
        if (page->FindLineByBarNumber(songBar, staffIndex, line, staff, bar))
            return staff != nullptr;
        if (currentPageOnly || !layout)
            return false;
        return layout->Pages.FindLineByBarNumber(songBar, staffIndex, line, staff, bar) && staff;
    }
    // Reached only without a current page, so a page takes precedence over the single line.
    if (FSingleLine && FSingleLine->FindBarByNumber(songBar, staffIndex, staff, bar)) {
        line = FSingleLine;
        return staff != nullptr;
    }
    return false;
}

void TScoreEditorBase::BeginFrameSelection(int shift, std::int32_t x, std::int32_t y)
{
    // Only a left press in select mode can start a band. One already running is turned away, which
    // keeps FPrevWorkMode from being overwritten with swm_FrameMode.
    if ((shift & LeftButton) == 0 || FScreenWorkMode == swm_FrameMode || FScreenWorkMode != swm_SelectMode)
        return;
    // Either axis alone can start the band, and the difference is taken in 64 bits so that it
    // cannot overflow. From a press at (100, 100), (103, 97) is still a click and (104, 100)
    // starts the band.
    if (std::abs(static_cast<std::int64_t>(x) - FDownX) <= editorselect::FrameThreshold &&
        std::abs(static_cast<std::int64_t>(y) - FDownY) <= editorselect::FrameThreshold)
        return;
    FPrevWorkMode = FScreenWorkMode;
    FScreenWorkMode = swm_FrameMode;
    FRubberX = FDownX;
    FRubberY = FDownY;
    // Says that no band is on the screen yet, so the first TrackFrameSelection has no old one to
    // draw over.
    FFraming = false;
}

void TScoreEditorBase::TrackFrameSelection(std::int32_t x, std::int32_t y)
{
    SetViewCursor(editorselect::FrameCursor);
    // The old band is drawn a second time at its former corner to take it off, so this must happen
    // before FRubberX and FRubberY change.
    if (FFraming)
        DrawRubberBand(FDownX, FDownY, FRubberX, FRubberY);
    else
        FFraming = true;
    FRubberX = x;
    FRubberY = y;
    DrawRubberBand(FDownX, FDownY, FRubberX, FRubberY);
}

void TScoreEditorBase::SlurDrawn(const TNoteItem* item, std::int32_t startTick, std::int32_t /*noteTick*/, int key,
                                 int /*scale*/, const std::array<plat::TPoint, 4>& points, bool marked,
                                 bool continued)
{
    if (!marked || !FMarkedList.HasMarks() || !item)
        return;
    // The points are divided by the zoom below, so a zoom of 0 or less has to end here.
    const double zoom = ViewZoom();
    if (zoom <= 0)
        return;
    plat::TPoint pageUnits[4];
    for (std::size_t i = 0; i < 4; ++i) {
        // Turns drawn points back into page units: X 250 with the origin at 50 and zoom 2 gives
        // 100.
        pageUnits[i].X = zor::checkedRoundInt((static_cast<double>(points[i].X) - FDrawOriginX) / zoom);
        pageUnits[i].Y = zor::checkedRoundInt((static_cast<double>(points[i].Y) - FDrawOriginY) / zoom);
    }
    // A bow belongs to the marked note where it starts; its part continued
    // on a later system is the second bow of the note where it ends.
    FMarkedList.SetNoteSlurPoints(item, startTick, continued, continued, pageUnits, -1, key, -1);
}

// ------------------------------------------------------------------ hiding and showing bars

bool TScoreEditorBase::HideSelectedBars()
{
    TTapeSong* song = EditSong();
    if (!song || FSelectedBars.Count() == 0)
        return false;
    std::int32_t first = -1, last = -1;
    int kind = 0, anchor = -1;
    FSelectedBars.GetRange(first, last, kind, anchor);
    // The range has been copied out by now, so it no longer matters what the notification does to
    // the selection.
    NotifyBarSelection(true);
    std::unique_ptr<TUndoBasisObject> record;
    ScoreAction_ShowHideBars(*song, record, ScoreNumber, false, first, last);
    FScreenSubSelectMode = ssm_None;
    // The action reports through the record: if it makes none, there is nothing to undo and no new
    // layout is built.
    if (!record)
        return false;
    record->Song = song;
    handUpLayoutRecord(std::move(record));
    return true;
}

// Takes over the record and passes it to the owner. Without an owner the record is dropped when
// the method ends, but the layout is still rebuilt.
void TScoreEditorBase::handUpLayoutRecord(std::unique_ptr<TUndoBasisObject> record)
{
    // The fields changed: every printed bar may stand elsewhere now.
    if (Owner())
        Owner()->ExecuteUndoable(std::move(record));
    RebuildAndPaint();
    // Comes after the rebuild, since the marks have to be linked to the new layout.
    RelinkMarks(1, FLineScale);
}

// With an empty record the method makes one, hands it up and leaves the caller's pointer empty.
// With a record already begun the action gets that one, and handing it up and rebuilding stay with
// the caller.
bool TScoreEditorBase::ShowAppendedBars(std::unique_ptr<TUndoBasisObject>& record, std::int32_t count)
{
    TTapeSong* song = EditSong();
    const TScoreData* layout = GetScoreData();
    // With nothing to add, a record already begun by the caller still counts as a success.
    if (!song || !layout || count <= 0)
        return record != nullptr;
    const bool made = !record;
    const std::int32_t e = layout->Fields.GetEndBar();
    // GetEndBar serves as the index from 0 of the first bar after the printed ones. With 20 and a
    // count of 4, bars 20 to 23 are shown.
    ScoreAction_ShowHideBars(*song, record, ScoreNumber, true, e, checkedSub(checkedAdd(e, count), 1));
    if (made && record) {
        record->Song = song;
        handUpLayoutRecord(std::move(record));
        return true;
    }
    return record != nullptr;
}

// Works on the bar that HiddenBarsMarkerAt left in FHiddenBarsBar, so that call has to come first.
// A count of -1 stands for all hidden bars before the marker.
bool TScoreEditorBase::ShowHiddenBars(std::int32_t count)
{
    TTapeSong* song = EditSong();
    const TScoreData* layout = GetScoreData();
    const std::int32_t anchor = FHiddenBarsBar;
    if (!song || !layout || anchor < 1)
        return false;
    std::int32_t from = 0, to = 0;
    // The last printed bar's number counted from 1 is also the index from 0 of the bar after it,
    // so the anchor serves as the start. A count of -1 goes to the other branch even at the end
    // bar.
    if (anchor == layout->Fields.GetEndBar() && count != -1) {
        if (count <= 0)
            return false;
        // The bars after the last printed one.
        from = anchor;
        to = checkedSub(checkedAdd(anchor, count), 1);
    } else {
        std::int32_t prev = 0, before = anchor;
        if (!layout->Fields.FindPreviousPrintedBar(prev, before)) {
            FHiddenBarsBar = -1;
            return false;
        }
        // Bars prev + 1 .. before are hidden (counted from 0).
        from = checkedAdd(prev, 1);
        // With prev 7 and before 11, bars 8 to 11 are hidden: a count of 2 shows 8 to 9, and -1 or
        // a count above 4 shows them all.
        to = count == -1 ? before : std::min(before, checkedAdd(prev, count));
        // Catches an empty gap as well as a count of 0, which puts the end on prev.
        if (to < from) {
            FHiddenBarsBar = -1;
            return false;
        }
    }
    std::unique_ptr<TUndoBasisObject> record;
    ScoreAction_ShowHideBars(*song, record, ScoreNumber, true, from, to);
    // The marker is used up: after the change its bar may no longer have hidden bars beside it.
    FHiddenBarsBar = -1;
    if (!record)
        return false;
    record->Song = song;
    handUpLayoutRecord(std::move(record));
    return true;
}

// ------------------------------------------------------------------ markers

bool TScoreEditorBase::markerBarAt(int page, std::int32_t x, std::int32_t y, std::int32_t& yS)
{
    // The page stays switched even when the method fails. On success FCurLine, FCurBar and
    // FCurStaff describe the point, and the marker tests read them from there.
    SetCurrentPageIndex(page);
    if (!LocateAt(x, y, 0, false, 0, FSingleLine) || !FCurLine || !FCurBar || !FCurStaff || !FCurLine->Bars)
        return false;
    // With Top 200, FirstDist 30 and scale 1.5 this gives 245, the height from which the callers
    // measure their marker boxes.
    yS = checkedAdd(FCurStaff->Top, zor::checkedRoundInt(FCurStaff->FirstDist * FLineScale));
    return true;
}

// Reports kind 1 for the marker at the first printed bar, 2 for one at the start of a later field
// and 3 for the one at the end of the last printed bar. FHiddenBarsBar is set only on a hit.
bool TScoreEditorBase::HiddenBarsMarkerAt(int page, std::int32_t x, std::int32_t& bar, int& kind, std::int32_t y)
{
    kind = 0;
    bar = 0;
    // Cleared first, so that a miss leaves no old bar for ShowHiddenBars to act on.
    FHiddenBarsBar = -1;
    const TScoreData* layout = GetScoreData();
    std::int32_t yS = 0;
    if (!layout || !layout->PrintSection || !markerBarAt(page, x, y, yS))
        return false;
    // Markers stand on the layout's first staff only.
    const TPageLineTrackObject* staff = FCurLine->Staffs.Count() > 0 ? FCurLine->Staffs.First() : nullptr;
    if (!staff || staff->PrintTrackIndex != 0)
        return false;
    // Measured again from the first staff, because the located staff may be another one of the
    // system.
    yS = checkedAdd(staff->Top, zor::checkedRoundInt(staff->FirstDist * FLineScale));
    const TBarInfoObject* b = FCurBar;
    const int i = FCurLine->Bars->IndexOf(FCurBar);
    // A marker between two bars reaches to both sides of the line, so in the right half of a bar
    // the next one is tested. In a bar from 100 to 200, x 160 is 60 from the left and 40 from the
    // right and takes the next bar.
    if (i + 1 < FCurLine->Bars->Count() && x - b->Left > b->Right - x)
        b = (*FCurLine->Bars)[i + 1];
    const double s = FLineScale;
    const std::int32_t high = layout->PrintSection->TNr.High;
    // The boxes grow with the track's High value: 10 gives 40 units and 25 gives 55, both before
    // scaling.
    const std::int32_t h = zor::checkedRoundInt((high < 19 ? 40 : high + 30) * s);
    const auto inside = [&](std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t bt) {
        return l < x && x < r && t < y && y < bt;
    };
    const TFieldCollection& fields = layout->Fields;
    const std::int32_t u30 = zor::checkedRoundInt(30 * s);
    if (fields.IsFieldStart(b->PrintedNr)) {
        if (b->PrintedNr == 1) {
            if (inside(b->Left, yS - h, b->Left + u30, yS)) {
                kind = 1;
                // The number of bars before the first printed one: if that is bar 5, the result is
                // 4.
                bar = checkedSub(b->BarNumber, 1);
            }
        } else if (inside(b->Left - h / 2, yS - h, b->Left + h / 2, yS - zor::checkedRoundInt(16 * s))) {
            kind = 2;
            bar = fields.GetGapBefore(b->PrintedNr);
        }
    }
    // Tried only when no start marker was hit, since one bar can be both a field's start and the
    // last bar. The bar output stays 0 for this kind.
    if (kind == 0 && b->PrintedNr == fields.GetRelEndBar() && inside(b->Right - u30, yS - h, b->Right, yS))
        kind = 3;
    if (kind == 0)
        return false;
    FHiddenBarsBar = b->BarNumber;
    return true;
}

// flag goes in and out. If it is set, a bar with a break is a hit anywhere and the flag is
// cleared; a bar without one is a hit unless it is the first of its system, and the flag stays
// set. If it is not set, only the box at an existing break counts.
bool TScoreEditorBase::BreakMarkerAt(int page, std::int32_t x, bool& flag, std::int32_t y)
{
    const TScoreData* layout = GetScoreData();
    std::int32_t yS = 0;
    if (!layout || !markerBarAt(page, x, y, yS)) {
        flag = false;
        return false;
    }
    const TBarInfoObject& b = *FCurBar;
    // The end is excluded, so a symbol on the next bar's first tick belongs to that bar. The sum
    // is taken in 64 bits to avoid an overflow.
    const std::int64_t end = static_cast<std::int64_t>(b.StartTick) + b.BarLength;
    bool hasBreak = false;
    for (const auto& e : layout->GlobalGrafics)
        if (b.StartTick <= e->Tick && e->Tick < end && (e->Char == 160 || e->Char == 242)) {
            hasBreak = true;
            break;
        }
    if (!hasBreak)
        return FCurLine->Bars->IndexOf(FCurBar) > 0 && flag;
    if (flag) {
        flag = false;
        return true;
    }
    const double s = FLineScale;
    // With Left 100, yS 300 and scale 1.5 the box runs from 100 to 220 across and from 201 to 270
    // down, edges excluded.
    return b.Left < x && x < b.Left + zor::checkedRoundInt(80 * s) && yS - zor::checkedRoundInt(66 * s) < y &&
           y < yS - zor::checkedRoundInt(20 * s);
}

bool TScoreEditorBase::BarInfoMarkerAt(int page, std::int32_t x, std::int32_t y)
{
    const TScoreData* layout = GetScoreData();
    std::int32_t yS = 0;
    if (!layout || !markerBarAt(page, x, y, yS))
        return false;
    const TBarInfoObject& b = *FCurBar;
    const std::int64_t end = static_cast<std::int64_t>(b.StartTick) + b.BarLength;
    const std::int32_t w = zor::checkedRoundInt(20 * FLineScale);
    for (const auto& e : layout->GlobalGrafics)
        if (e->Char == 138 && b.StartTick <= e->Tick && e->Tick < end && b.Left < x && x < b.Left + w && yS < y &&
            y < yS + w) {
            // Written only on a hit; after a miss the bar of an earlier hit is still there.
            FBarInfoBar = b.BarNumber;
            return true;
        }
    return false;
}

void TScoreEditorBase::ShowGuitarChords(std::int32_t track)
{
    const TScoreData* layout = GetScoreData();
    if (!layout || !layout->PrintSection)
        return;
    TPrintTrackList& tracks = layout->PrintTracks();
    for (int i = 0; i < tracks.Count(); ++i) {
        TPrintTrackObject& p = *tracks[i];
        // With -1 the first track that has Chords but not yet GitCH is taken, otherwise the first
        // one printing the given track. Since only one is changed per call, a further call goes on
        // to the next match.
        if (track == -1 ? (p.Chords && !p.GitCH) : (layout->GetPrintTrackNumber(i) == track && !p.GitCH)) {
            p.Chords = true;
            p.GitCH = true;
            break;
        }
    }
    repaintView();
}

// ------------------------------------------------------------------ queries

int TScoreEditorBase::GetBarSelectionKind() const
{
    if (FScreenSubSelectMode == ssm_Bars)
        return 1;
    // For a system selection the result is the number of print tracks, so a system with a single
    // one also gives 1.
    if (FScreenSubSelectMode == ssm_SystemBars && GetScoreData() && GetScoreData()->PrintSection)
        return GetScoreData()->PrintTracks().Count();
    return 0;
}

int TScoreEditorBase::GetStaffTrack(int staff) const
{
    const TScoreData* layout = GetScoreData();
    // The staff index is resolved only while bars are selected; otherwise, and for an index out of
    // range, the answer is -1.
    if (FSelectedBars.Count() == 0 || !layout || !layout->PrintSection || staff < 0 ||
        staff >= layout->PrintTracks().Count())
        return -1;
    return layout->GetPrintTrackNumber(staff);
}

std::int32_t TScoreEditorBase::fieldPrintedBar(std::int32_t songBar) const
{
    // Bars count from 1 outside and from 0 in the fields, so bar 12 is looked up as 11 and the
    // answer raised by 1. The layout is not checked here; the callers do that.
    return checkedAdd(GetScoreData()->Fields.BarToPrintBar(checkedSub(songBar, 1)), 1);
}

void TScoreEditorBase::MapBarRangeToPrinted(std::int32_t& first, std::int32_t& last) const
{
    // Without a layout both numbers stay as they came in.
    if (!GetScoreData())
        return;
    first = fieldPrintedBar(first);
    last = fieldPrintedBar(last);
}

std::int32_t TScoreEditorBase::GetPrintedBarOfPlayPosition() const
{
    if (!EditSong() || !GetScoreData() || !MeterMap)
        return 1;
    const TEngineLink* link = EngineLink();
    const std::int32_t tick = link ? link->Position() : 0;
    // A missing link or a negative position counts as tick 0, and the result is never below 1.
    return std::max(fieldPrintedBar(MeterMap->BarOfTick(std::max(tick, 0))), 1);
}

bool TScoreEditorBase::BeginHotSpotDrag(std::int32_t px, std::int32_t py, bool located, double zoom)
{
    // Keeps the catch area at about 6 screen pixels whatever the zoom: 4 units at zoom 2 and 13 at
    // zoom 0.5. The zoom must not be 0.
    const int size = zor::checkedRoundInt(6 / zoom) + 1;
    const TSubSelectMode hot =
        located || FMarkedList.HasMarks() ? FMarkedList.HitTestHotSpot(px, py, false, size) : ssm_None;
    if (hot == ssm_None)
        return false;
    // A bow's control point belongs to one note: it alone stays marked for
    // the drag.
    if (hot >= ssm_BowHotSpot0 && hot <= ssm_Bow2HotSpot3)
        (void)FMarkedList.HitTestHotSpot(px, py, true, size);
    FBowTracked = false;
    FScreenWorkMode = swm_MoveMode;
    FSubMoveMode = hot;
    FClickOnly = true;
    return true;
}

void TScoreEditorBase::FollowCtrlKey(Qt::KeyboardModifiers m)
{
    // Works from the modifier state alone, so repeated calls with the same state run KeyDown or
    // KeyUp again.
    int ctrlKey = Qt::Key_Control;
    if (m & Qt::ControlModifier)
        KeyDown(ctrlKey, m);
    else
        KeyUp(ctrlKey, m);
}

void TScoreEditorBase::DropSelection()
{
    HideInPlaceEdit();
    ClearMarks(false);
    FScreenSubSelectMode = ssm_None;
    ClearHitRecord(FHit);
    SetDimMode(0, false);
}

void TScoreEditorBase::TrackMoveDrag(std::int32_t px, std::int32_t py, bool located, bool ctrl, bool shift)
{
    FDragStarted = true;
    // Measured from the press and not from the last call, so these are total distances.
    FDragDX = px - FDownX;
    FDragDY = py - FDownY;
    if (FSubMoveMode == MarksMove || FSubMoveMode == MarksCopy) {
        // The marks narrow to what travels with the grabbed kind; a grabbed
        // note turns the drag into a pitch drag.
        DragMarkedObjects(FDragDX, FDragDY);
        // Tested again because DragMarkedObjects may have changed the move mode; a pitch drag gets
        // no anchor here.
        if (located && (FSubMoveMode == MarksMove || FSubMoveMode == MarksCopy))
            SetDragAnchor(px, py, FLineScale);
    }
    if (IsSlurPointDrag())
        TrackSlurPoint(px, py);
    // Placed after the narrowing, so a grabbed note follows the pitch within the same call.
    if ((FSubMoveMode == PitchMove || FSubMoveMode == PitchCopy) && located)
        TrackNotePitch(px, py, ctrl, shift);
    FClickOnly = false;
}

void TScoreEditorBase::MarkCollectedObjects(std::vector<std::unique_ptr<TSymbolObject>>& found)
{
    for (auto& e : found) {
        // FHit and the mode are overwritten for each object, so the last one found remains as the
        // current hit.
        FHit = e->Infos;
        FScreenSubSelectMode = e->Kind;
        // Objects already marked are passed over, so none is entered twice. A kind other than a
        // note is looked up both as a string and as a symbol and is marked only if neither list
        // has it.
        if (e->Kind == ssm_Noten ? FMarkedList.FindMarkedNote(FHit) == nullptr
                                 : FMarkedList.FindMarkedString(FHit) == nullptr &&
                                       FMarkedList.FindMarkedSymbol(FHit, static_cast<TSubSelectMode>(e->Kind)) ==
                                           nullptr)
            MarkHit(FHit, 0, FLineScale, false);
    }
}
