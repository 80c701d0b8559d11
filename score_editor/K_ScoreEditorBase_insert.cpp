// Inserting with the mouse: the press places the object (a sounding live
// note, or a symbol flagged as being placed), the moves with the button
// held stretch or replace it, and the release turns it into one undo record
// handed up, or removes it. Nothing placed outlives the press.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>

#include <QString>
#include <cstdlib>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_BarInfo.h"
#include "layout/u_NoteFont.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Form.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editorinsert {

// Shared by a single placed symbol and by the group of continued bar marks.
constexpr int SymbolRecord = 13303;
// A symbol being placed carries this in its Selected byte until it is
// committed or removed.
constexpr std::uint8_t Placing = 2;

// Arrange codes that belong to a staff: PlaceSymbolAt puts them in the print track's list, while
// the other arrange codes go to the layout's global list through PlaceBarSymbolAt.
bool isArrangeStaffCode(char32_t c) { return (c >= 99 && c <= 107) || (c >= 112 && c <= 114); }

} // namespace editorinsert

using namespace editorinsert;

// Turns a page distance into layout units, truncated: 6 at a line scale of 0.5 is 12. Offsets
// taken this way keep their size on the page whatever the line scale.
std::int32_t TScoreEditorBase::units(double n) const { return zor::checkedTruncInt(n / FLineScale); }

// Starts an insertion by tool: notes go into FInsertNote, symbols and texts into a list with FHit
// describing them. FollowInsertDrag then changes that object and FinishInsert commits or removes
// it, so a new tool needs a branch in all three.
void TScoreEditorBase::BeginInsert(std::int32_t x, std::int32_t y, bool shift, double scale)
{
    const char32_t code = FScreenGraficSymbol;
    switch (FScreenSubInsertMode) {
    case sum_Noten: {
        SetViewCursor(-3);
        // No ghost is shown during the press; -1 also keeps MoveInsertGhost from erasing one that
        // isn't there.
        FCursorX = -1;
        FDownX = x;
        FDownY = y;
        const bool accordion = FCurStaff && FCurStaff->StaffKind() == StaffAccordion;
        // Set before TrackInsertNote, which works with FInsertNote. The value 2 needs both the
        // tool's switch and an accordion staff.
        FInsertNote.AltButton = FAccordionAlt && accordion ? 2 : 0;
        FInsertNote.AccordionState = FInsertNote.AltButton;
        FMouseDown = true;
        TrackInsertNote(x, y, scale, shift);
        // Pitch 255 stands for no note, and FinishInsert then inserts nothing.
        if (!FInsertNote.InPart)
            FInsertNote.Pitch = 255;
        RedrawCurrentLine();
        HideBarFrame(false);
        repaintView();
        break;
    }
    case sum_GraficSymbole:
    case sum_FreeTextMode:
        SetViewCursor(-2);
        FCursorX = -1;
        PlaceSymbolAt(x, y, scale, 0);
        repaintView();
        break;
    case sum_ArrangeSymbole:
        SetViewCursor(-2);
        FCursorX = -1;
        if (isArrangeStaffCode(code))
            PlaceSymbolAt(x, y, scale, 0);
        else
            PlaceBarSymbolAt(x, y, scale);
        repaintView();
        break;
    case sum_GraficInsertSymbole: {
        SetViewCursor(-3);
        FCursorX = -1;
        // The starting extent, which PlaceSymbolAt converts to units: 20 for codes 155 and 156, 10
        // for 161, 162 and 180 to 209, none for the rest.
        const std::int32_t extent = (code == 155 || code == 156) ? 20 : (code == 161 || code == 162 || (code >= 180 && code <= 209)) ? 10 : 0;
        PlaceSymbolAt(x, y, scale, extent);
        if (auto* s = dynamic_cast<TGraficCharCounter*>(FHit.Target); s && code >= 186 && code <= 209) {
            // For these codes LengthT counts ticks, as StretchPlacedSymbol writes it, so the
            // extent in units from the placing is replaced.
            s->LengthT = 10;
            s->Data = code <= 194 ? s->yPos : 0;
        }
        repaintView();
        break;
    }
    case sum_GlobalInsertSymbole:
        SetViewCursor(-3);
        break;
    case sum_FreeTrackText:
    case sum_MacroGrafic:
        SetViewCursor(-2);
        FCursorX = -1;
        PlaceFreeTextAt(x, y, scale);
        repaintView();
        break;
    default:
        break;
    }
}

// Puts a symbol into the staff's own list, flagged as being placed, and describes it in FHit. The
// tick comes from the snapped column and xDelta keeps the distance to it. Returns false, with no
// target, if the pointer has no part, bar, line, staff or tick.
bool TScoreEditorBase::PlaceSymbolAt(std::int32_t x, std::int32_t y, double /*scale*/, std::int32_t extent)
{
    FHit.Target = nullptr;
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack)
        return false;
    const char32_t code = FScreenGraficSymbol;
    // True below the first staff's lines, in a staff of two staves. It reaches the symbol as data
    // for codes 157 and 158; the other branches overwrite it.
    const bool lower = IsTwoStaffKind(FCurStaff->StaffKind()) &&
                       y > zor::checkedAdd(FCurStaff->Top, zor::checkedTruncInt((FCurStaff->FirstDist + 80) * FLineScale));
    const std::int32_t px = zor::checkedRoundInt((x - FCurLine->Left) / FLineScale);
    const std::int32_t py = zor::checkedRoundInt((y - FCurStaff->Top) / FLineScale);
    const std::int32_t e = extent != 0 ? units(extent) : 0;
    std::int32_t tick = 0;
    const std::int32_t columnX = FCurBar->SnapXToTick(px, tick);
    if (columnX < 0 || tick < 0)
        return false;
    const std::int32_t rel = checkedSub(py, FCurStaff->FirstDist);
    std::int32_t posX = px, posY = rel, data = 0, val2 = 43;
    if (FScreenSubInsertMode == sum_ArrangeSymbole && isArrangeStaffCode(code)) {
        // Codes 112 to 114 count from the start of the bar, wherever in it the pointer is.
        if (code >= 112)
            tick = FCurBar->StartTick;
    } else {
        // Moves the symbol up and left of the pointer. At a line scale of 0.5 the shifts are 4 and
        // 12 units; codes 38 to 41 then add 20 downwards and 20 to the left, so px 200 and rel 50
        // give posX 176 and posY 58.
        posX = checkedSub(px, units(2));
        posY = checkedSub(rel, units(6));
        if (FScreenSubInsertMode == sum_FreeTextMode) {
            // The placeholder of a free text carries the font size here, in place of the default
            // 43.
            val2 = FTextFont.Size;
        } else {
            data = lower ? 1 : 0;
            if (code == 32) {
                data = static_cast<std::int32_t>(FAccordionMark);
            } else if ((code >= 38 && code <= 41) || (code >= 210 && code <= 214)) {
                posX = checkedSub(posX, units(10));
                posY = checkedAdd(posY, units(10));
                data = 0;
            } else if (code == 74) {
                posX = checkedAdd(posX, units(16));
                posY = checkedAdd(posY, units(10));
                data = 0;
            } else if (code == 155) {
                // A fixed height: the pointer's vertical position has no influence on codes 155,
                // 157 and 158.
                posY = -20;
                data = 0;
            } else if (code == 157) {
                posY = 0;
                val2 = 0;
            } else if (code == 158) {
                posY = 0;
                val2 = 2;
            } else if (code >= 225 && code <= 234) {
                posY = checkedAdd(posY, units(6));
                data = 0;
            } else {
                data = 0;
            }
        }
    }
    TGraficCollection& list = FCurStaff->PrintTrack->TrackGraficList;
    TGraficCharCounter* s = list.InsertSymbol(tick, posY, data, static_cast<std::uint8_t>(code), e, 10,
                                              checkedSub(posX, columnX), val2, nullptr);
    // DropPlacedObject recognises an uncommitted symbol by this value; CommitInPlaceText resets
    // it.
    s->Selected = Placing;
    FScreenSubSelectMode = ssm_TrackSymbol;
    fillPlacedHit(s, &list, list.IndexOf(s), tick, posY, s->xDelta, columnX, posX,
                  checkedAdd(FCurStaff->FirstDist, posY));
    // After fillPlacedHit, which empties the text.
    AppendUtf8(FHit.Text, code);
    FHit.ExtraHeight = 0;
    return true;
}

// Puts a symbol that belongs to a bar line into the layout's global list. The pointer chooses
// between the two edges of the bar and its height is ignored; the tick stored depends on the kind
// of symbol.
bool TScoreEditorBase::PlaceBarSymbolAt(std::int32_t x, std::int32_t /*y*/, double /*scale*/)
{
    FHit.Target = nullptr;
    TScoreData* layout = GetScoreData();
    if (!layout || !FCurBar || !FCurLine || !FCurStaff || !MeterMap)
        return false;
    const char32_t code = FScreenGraficSymbol;
    if (code >= 132 && code <= 136 && FCurStaff->PrintTrack)
        FCurStaff->PrintTrack->Volten = true;
    FScreenSubSelectMode = ssm_GlobalSymbol;
    const std::int32_t px = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
    const std::int32_t start = FCurBar->StartTick;
    const std::int32_t end = checkedAdd(start, FCurBar->BarLength);
    const std::int32_t t = FCurBar->XToTick(px, 1);
    // The exact middle counts as right: in a bar from 1920 to 3840, tick 2880 lies 960 from both
    // ends.
    const bool right = checkedSub(t, start) >= checkedSub(end, t);
    const std::int32_t leftX = zor::checkedTruncInt((FCurBar->Left - FCurLine->Left) / FLineScale);
    const std::int32_t rightX = zor::checkedTruncInt((FCurBar->Right - FCurLine->Left) / FLineScale);
    std::int32_t posX = leftX, tick = start;
    if (code == 127 || code == 130 || code == 131 || code == 153) {
        // A closing bar line ends the bar it lies in: in the left half it
        // ends the bar before, which is stored at that bar's start.
        if (right) {
            posX = rightX;
        } else {
            posX = leftX;
            const std::int32_t bar = MeterMap->BarOfTick(start);
            // In the left half of bar 3 the tick is the start of bar 2. Bar 1 has no bar before it
            // and keeps its own start.
            tick = bar > 1 ? MeterMap->BarToTick(bar - 1) : start;
        }
    } else if (code >= 132 && code <= 136) {
        // These codes stay at the left edge and the bar's start, whichever half was hit.
        posX = leftX;
    } else if (right) {
        posX = rightX;
        // The end of this bar is the tick where the next one starts.
        tick = end;
    }
    TGraficCollection& list = layout->GlobalGrafics;
    TGraficCharCounter* s = list.InsertSymbol(tick, 0, 0, static_cast<std::uint8_t>(code), 0, 10, posX, 43, nullptr);
    s->Selected = Placing;
    ClearHitRecord(FHit);
    FHit.Tick = tick;
    FHit.Target = s;
    FHit.NoteList = &list;
    FHit.ItemIndex = list.IndexOf(s);
    FHit.BarLeft = -1;
    FHit.PosX = posX;
    FHit.PosY = 0;
    FHit.ScreenX = FCurLine->Left;
    FHit.ScreenY = FCurStaff->Top;
    // No track, part, line or staff: the symbol belongs to the whole system.
    FHit.Track = FHit.PartIndex = FHit.LineIndex = -1;
    FHit.Staff = -1;
    return true;
}

// Describes the object just placed so that later steps can find, stretch or remove it. FCurStaff
// and FCurLine must be set, which both callers check before placing.
void TScoreEditorBase::fillPlacedHit(TCounter* item, const void* list, int index, std::int32_t tick, std::int32_t dy,
                                     std::int32_t dx, std::int32_t columnX, std::int32_t posX, std::int32_t posY)
{
    ClearHitRecord(FHit);
    FHit.Tick = tick;
    FHit.Target = item;
    FHit.NoteList = list;
    FHit.ItemIndex = index;
    FHit.Track = FHit.Staff = FCurStaff->PrintTrackIndex;
    FHit.PartIndex = -1;
    FHit.LineIndex = 0;
    // Without a page the line index stays 0.
    if (const TPageObject* page = CurrentPage())
        FHit.LineIndex = page->Lines.IndexOf(FCurLine);
    FHit.OffsetX = dy;
    FHit.OffsetY = dx;
    FHit.Text.clear();
    FHit.BarLeft = columnX;
    FHit.PosX = posX;
    FHit.PosY = posY;
    FHit.ScreenX = FCurLine->Left;
    FHit.ScreenY = FCurStaff->Top;
}

// Takes the object in FHit out of its list and frees it. Texts go through RemoveTextEntry, which
// also restores the display switches. With no target nothing is deleted, so callers needn't ask
// first.
void TScoreEditorBase::RemovePlacedObject()
{
    if (dynamic_cast<TStrCounter*>(FHit.Target)) {
        RemoveTextEntry();
        FHit.Track = FHit.Staff = FHit.PartIndex = FHit.LineIndex = -1;
        return;
    }
    auto* list = const_cast<TGraficCollection*>(static_cast<const TGraficCollection*>(FHit.NoteList));
    // Deleted just when the list still holds this very object at the noted index; a list that
    // changed in between loses nothing.
    if (FHit.Target && list && FHit.ItemIndex >= 0 && FHit.ItemIndex < list->Count() &&
        (*list)[FHit.ItemIndex] == FHit.Target)
        list->DeleteAndFree(FHit.ItemIndex);
    // Cleared even if nothing was deleted, so the hit can't be used to reach a freed object.
    FHit.Target = nullptr;
    FHit.Track = FHit.Staff = FHit.PartIndex = FHit.LineIndex = -1;
}

// Changes the placed symbol's length in place during the drag. Depending on the code, LengthT is a
// span of ticks up to the pointer, with the height kept in Data, or the plain travel of the mouse
// in layout units.
void TScoreEditorBase::StretchPlacedSymbol(std::int32_t x, std::int32_t y, double /*scale*/, std::int32_t distance)
{
    auto* s = dynamic_cast<TGraficCharCounter*>(FHit.Target);
    const auto* list = static_cast<const TGraficCollection*>(FHit.NoteList);
    if (!s || !list || FHit.ItemIndex < 0 || FHit.ItemIndex >= list->Count())
        return;
    const std::uint8_t code = s->Char;
    if (code == 156 || code == 161 || code == 162 || (code >= 186 && code <= 209)) {
        if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff)
            return;
        const std::int32_t px = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
        const std::int32_t t = FCurBar->XToTick(px, 1);
        std::int32_t length = checkedSub(t, FHit.Tick);
        // Minimum lengths: an eighth for 161 and 162, a thirty-second for 156 and from 200 on.
        // Codes 186 to 199 have none, so their end may lie before their start.
        if (code == 161 || code == 162)
            length = std::max<std::int32_t>(length, TickerRes.Eighth);
        else if (code == 156 || code >= 200)
            length = std::max<std::int32_t>(length, TickerRes.ThirtySecond);
        s->LengthT = length;
        const std::int32_t py = zor::checkedTruncInt((y - FCurLine->Top) / FLineScale);
        // The pointer's height measured from the symbol's own. At scale 0.5 with line top 100,
        // staff top 140, y 200, FirstDist 40 and yPos 30 this is 200 - 80 - 40 - 30 = 50.
        s->Data = checkedSub(checkedSub(checkedSub(py, zor::checkedTruncInt((FCurStaff->Top - FCurLine->Top) / FLineScale)),
                                        FCurStaff->FirstDist),
                             s->yPos);
    } else {
        s->LengthT = zor::checkedTruncInt(distance / FLineScale);
    }
}

// Handles a move with the button held. Notes are tracked, symbols and texts are removed and placed
// again at the new point, and stretchable symbols keep their place and change length.
void TScoreEditorBase::FollowInsertDrag(std::int32_t x, std::int32_t y, bool located, bool shift)
{
    const std::uint8_t tool = FScreenSubInsertMode;
    const char32_t code = FScreenGraficSymbol;
    switch (tool) {
    case sum_Noten:
        if (located) {
            TrackInsertNote(x, y, FLineScale, shift);
        } else {
            // Away from a staff the live note goes and no pitch is remembered.
            FPointerPitch = -1;
            RemoveInsertNote();
        }
        break;
    case sum_GraficSymbole:
    case sum_FreeTextMode:
    case sum_ArrangeSymbole:
    case sum_FreeTrackText:
    case sum_MacroGrafic:
        // At most one placed object: the old one goes before the new one
        // is placed, and none stays over no staff.
        RemovePlacedObject();
        if (!located)
            break;
        // The same choice of placing method as in BeginInsert; the two must agree, or the object
        // would change lists during the drag.
        if (tool == sum_FreeTrackText || tool == sum_MacroGrafic)
            PlaceFreeTextAt(x, y, FLineScale);
        else if (tool == sum_ArrangeSymbole && !isArrangeStaffCode(code))
            PlaceBarSymbolAt(x, y, FLineScale);
        else
            PlaceSymbolAt(x, y, FLineScale, 0);
        break;
    case sum_GraficInsertSymbole: {
        // Lines standing on a note stretch by the vertical travel.
        const bool vertical = code >= 180 && code <= 185;
        // The distance runs from the press point. StretchPlacedSymbol reads it for the codes whose
        // length isn't counted in ticks.
        StretchPlacedSymbol(x, y, FLineScale, checkedSub(vertical ? y : x, vertical ? FDownY : FDownX));
        break;
    }
    default:
        break;
    }
}

void TScoreEditorBase::MoveInsertGhost(int x, int y)
{
    if (FScreenWorkMode != swm_InsertMode && FScreenWorkMode != swm_TextMode)
        return;
    // The ghost is inverted, so drawing it again at the old position erases it. This has to come
    // before SetCursorPosition overwrites that position.
    if (FCursorX != -1)
        DrawInsertCursor(FCursorX, FCursorY);
    SetCursorPosition(x, y, true);
}

// Ends a press without committing. Clearing FMouseDown first makes a second call do nothing, and
// the same flag, cleared by FinishInsert, keeps a dialog's focus change from removing the object
// being edited.
void TScoreEditorBase::DropPlacedObject()
{
    if (!FMouseDown)
        return;
    FMouseDown = false;
    // Only what this press placed: otherwise FHit may describe an object
    // of the song that was hit.
    const std::uint8_t tool = FScreenSubInsertMode;
    // Text mode, or an insert tool above sum_Noten that lies outside the range from
    // sum_GlobalGraficSymbole to sum_GlobalPianoSymbole.
    const bool placing =
        FScreenWorkMode == swm_TextMode ||
        (FScreenWorkMode == swm_InsertMode && tool > sum_Noten &&
         (tool < sum_GlobalGraficSymbole || tool > sum_GlobalPianoSymbole));
    const auto* symbol = dynamic_cast<const TGraficCharCounter*>(FHit.Target);
    const auto* text = dynamic_cast<const TStrCounter*>(FHit.Target);
    // The flags set on placing tell an uncommitted object from one of the song, which must stay.
    if (placing && ((symbol && symbol->Selected == Placing) || (text && text->Marked)))
        RemovePlacedObject();
}

// Handles the release: commits or removes what the press placed, according to the tool, and then
// resets the press state. Whether a relayout runs before or after the commit differs between the
// symbol codes.
void TScoreEditorBase::FinishInsert(std::int32_t /*x*/, std::int32_t /*y*/, double /*scale*/)
{
    // The press ends here: a dialog opened below takes the focus, which
    // must not take the placed object away.
    FMouseDown = false;
    TTapeSong* song = EditSong();
    auto* placed = dynamic_cast<TGraficCharCounter*>(FHit.Target);
    // The placed object's own code decides; the tool's code stands in when nothing was placed.
    const char32_t code = placed ? placed->Char : FScreenGraficSymbol;
    switch (FScreenSubInsertMode) {
    case sum_Noten:
        if (song && FCurPart && FCurStaff && FInsertNote.Pitch != 255) {
            const std::int32_t track = FCurStaff->TrackNumber;
            // The sounding copy goes first: no record sees it.
            RemovePreviewNote(FInsertNote, true);
            const TPageObject* page = CurrentPage();
            // Remembered as indexes, since InsertNote may replace the line and staff objects; they
            // are looked up again below.
            const int lineIndex = page ? page->Lines.IndexOf(FCurLine) : -1;
            const int staffIndex = FCurLine ? FCurLine->Staffs.IndexOf(FCurStaff) : -1;
            TPart* part = FCurPart;
            TPlayMIDIMsgInfos note = FInsertNote;
            InsertNote(note, FInsertLength, part, &song->Track(track));
            // The layout may have been laid out anew.
            if (page && lineIndex >= 0 && lineIndex < page->Lines.Count()) {
                FCurLine = page->Lines[lineIndex];
                FCurStaff = staffIndex >= 0 && staffIndex < FCurLine->Staffs.Count() ? FCurLine->Staffs[staffIndex]
                                                                                     : nullptr;
            }
            // The note's tick is absolute, while the mark is looked for relative to the part's
            // start.
            MarkInsertedNote(track, *part, note.Pitch, 100, checkedSub(note.Tick, part->StartTick));
            // The first note with a voice on a print track that shows none switches its voices on,
            // and the views are rebuilt to show it.
            if (FVoice != 0 && FCurStaff && FCurStaff->PrintTrack && FCurStaff->PrintTrack->Voices == 0) {
                FCurStaff->PrintTrack->Voices = 1;
                if (Owner())
                    Owner()->RebuildViews();
            }
            if (FMarkedList.HasMarks())
                repaintView();
        }
        break;
    case sum_GraficSymbole:
        // A placed symbol is committed or goes: none outlives the press.
        if (FCurPart && placed)
            FinishPlacedSymbol();
        else
            RemovePlacedObject();
        repaintView();
        break;
    case sum_ArrangeSymbole:
        if (!placed)
            break;
        if (code >= 99 && code <= 107) {
            // Read before the commit, so the relayout doesn't depend on the placed object after
            // the hand-up.
            const std::int32_t tick = placed->Tick;
            FinishPlacedSymbol();
            RelayoutBarOfTick(tick);
        } else if (code >= 110 && code <= 114) {
            // A fixed position replaces the pointer's, and it is set before the commit, which
            // builds its undo item from this symbol.
            placed->yPos = 60;
            placed->xDelta = 0;
            FinishPlacedSymbol();
            RebuildAndPaint();
        } else if (code == 240) {
            // Code 240 isn't kept as a symbol: it removes itself and repeats the preceding bar
            // mark up to this place.
            FinishContinueMarks();
            RebuildAndPaint();
        } else {
            // For a global symbol xDelta came from the bar edge; it is cleared because the tick
            // alone fixes the place.
            placed->xDelta = 0;
            RelayoutBarOfTick(placed->Tick);
            FinishPlacedSymbol();
        }
        repaintView();
        break;
    case sum_GraficInsertSymbole:
        if (FCurPart && placed) {
            // For these codes the bar is laid out again while the symbol is still only placed, and
            // the commit follows.
            if (code == 155 || code == 180 || code == 181 || code == 183) {
                RelayoutBarOfTick(placed->Tick);
                FinishPlacedSymbol();
            } else if (code == 156 && placed->Data <= 0) {
                // A box without extent is dropped.
                RemovePlacedObject();
            } else {
                FinishPlacedSymbol();
            }
        } else {
            RemovePlacedObject();
        }
        repaintView();
        break;
    case sum_FreeTextMode:
        if (FCurPart && placed) {
            // The symbol placed so far is a placeholder. OK with a text turns it into a staff
            // text, anything else removes it.
            TGlobalSymbDlg dialog(this);
            dialog.SetupForFont(LoadFreeTextFontDefaults(), true);
            dialog.SetText({});
            // An empty text would be an invisible object: it is dropped.
            if (dialog.ShowModal() == plat::mrOk && !dialog.Text().empty()) {
                dialog.SaveDefaults();
                // Loaded again after saving, so the next free text starts with the font just
                // chosen.
                FTextFont = LoadFreeTextFontDefaults();
                TFontSetting font;
                FHit.Text = dialog.GetFontSetting(font);
                CommitFreeText(FHit.Text);
                FinishOrDropText(true);
            } else {
                FinishOrDropText(false);
            }
        } else {
            RemovePlacedObject();
        }
        repaintView();
        break;
    case sum_FreeTrackText:
    case sum_MacroGrafic:
        if (FCurStaff && dynamic_cast<TStrCounter*>(FHit.Target)) {
            CommitFreeTrackText();
            FinishOrDropText(true);
        } else {
            RemovePlacedObject();
        }
        repaintView();
        break;
    default:
        RemovePlacedObject();
        break;
    }
    FDownX = FDownY = 0;
    FMouseDown = false;
    // A later release without a new press then finds no note to insert.
    FInsertNote.Pitch = 255;
}

// Commits a placed symbol where it stands: it is already in its list, so just the flag goes and a
// record of its insertion is handed up. Texts differ, as the free text commits remove the placed
// entry and insert a copy.
void TScoreEditorBase::CommitInPlaceText()
{
    TTapeSong* song = EditSong();
    auto* s = dynamic_cast<TGraficCharCounter*>(FHit.Target);
    if (!song || !s)
        return;
    // Before the undo item is built from the symbol, so that a redo can't bring back one still
    // flagged as being placed.
    s->Selected = 0;
    const bool global = FScreenSubSelectMode == ssm_GlobalSymbol;
    auto group = std::make_unique<TUndoNotenObject>(SymbolRecord, scoresub::Group, ukind::Layout);
    // Its place in the list goes with it: undo takes out this symbol, not
    // an equal one at the same tick.
    const auto* list = static_cast<const TGraficCollection*>(FHit.NoteList);
    group->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolsInserted, ScoreNumber, *s, -1,
                                               global ? -1 : FHit.Staff, list ? list->IndexOf(s) : -1));
    auto record = std::make_unique<TUndoBasisObject>(SymbolRecord, 0, ukind::Compound);
    record->Song = song;
    record->Saved.Add(std::move(group));
    HandUpUndo(std::move(record), true);
    song->Modified = true;
}

// Commits the symbol in FHit and leaves it as the sole mark.
void TScoreEditorBase::FinishPlacedSymbol()
{
    if (!EditSong() || !dynamic_cast<TGraficCharCounter*>(FHit.Target))
        return;
    const bool global = FScreenSubSelectMode == ssm_GlobalSymbol;
    // A copy, because the hand-up inside the commit may change FHit while the marking still needs
    // it.
    TSymbolMsgInfos hit = FHit;
    CommitInPlaceText();
    FMarkedList.UnmarkAll();
    // A negative result means no mark was made; then Last() would not be this symbol and mustn't
    // be touched.
    if (FMarkedList.MarkSymbol(hit, global ? ssm_GlobalSymbol : ssm_TrackSymbol, FLineScale, false,
                               global ? mk::GlobalSymbol : mk::TrackSymbol) >= 0)
        FMarkedList.Last()->TrackNo = hit.Track;
    ClearHitRecord(FHit);
}

void TScoreEditorBase::FinishContinueMarks()
{
    TScoreData* layout = GetScoreData();
    auto* s = dynamic_cast<TGraficCharCounter*>(FHit.Target);
    if (!s || !layout)
        return;
    // Taken before the removal, which frees the symbol.
    const std::int32_t tick = s->Tick;
    const bool valid = FHit.ItemIndex >= 0;
    RemovePlacedObject();
    if (valid)
        ContinueBarMarks(layout->GlobalGrafics, tick);
}

// Repeats the last bar mark, code 110 or 111, at the start of each following bar up to the one
// holding the tick. It inserts into the list at once and returns the record for undo, or null if
// nothing was added. A mark in bar 2 and a tick in bar 5 fill bars 3, 4 and 5.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::BuildContinueBarMarks(TGraficCollection& list, std::int32_t tick)
{
    TTapeSong* song = EditSong();
    if (!song || !MeterMap)
        return nullptr;
    // The last bar mark before the tick.
    const TGraficCharCounter* mark = nullptr;
    // The last match in list order wins, which is the nearest one before the tick as long as the
    // list is sorted by tick.
    for (const auto& s : list)
        if (s->Tick < tick && (s->Char == 110 || s->Char == 111))
            mark = s.get();
    if (!mark)
        return nullptr;
    std::int32_t markBar = 1, markStart = 0, lastBar = 1, lastStart = 0;
    MeterMap->TickToBar(mark->Tick, markBar, markStart);
    MeterMap->TickToBar(tick, lastBar, lastStart);
    // The copies come from this model, so the loop doesn't depend on the found entry while it
    // inserts into the same list.
    const std::unique_ptr<TGraficCharCounter> model = TGraficCharCounter::CreateCopy(*mark);
    auto group = std::make_unique<TUndoNotenObject>(SymbolRecord, scoresub::Group, ukind::Layout);
    for (std::int32_t bar = checkedAdd(markBar, 1); bar <= lastBar; ++bar) {
        const std::int32_t at = MeterMap->BarToTick(bar);
        // A bar that already has the same code at its start is skipped, so running this twice adds
        // no duplicates.
        bool there = false;
        for (const auto& s : list)
            there |= s->Tick == at && s->Char == model->Char;
        if (there)
            continue;
        TGraficCharCounter copy(*model);
        copy.Tick = at;
        TGraficCharCounter* added = list.InsertCopy(copy);
        group->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolsInserted, ScoreNumber, *added, -1, -1));
    }
    if (group->Saved.Empty())
        return nullptr;
    auto record = std::make_unique<TUndoBasisObject>(SymbolRecord, 0, ukind::Compound);
    record->Song = song;
    record->Saved.Add(std::move(group));
    return record;
}

// Returns an absolute tick: that of the nearest note if it lies closer than FSnapTicks, otherwise
// the given one, and -1 without a part. For notes at 480 and 500, tick 488 takes 480 with
// FSnapTicks 10, but stays 488 with FSnapTicks 8.
std::int32_t TScoreEditorBase::SnapToNearestNote(const TPart* part, std::int32_t tick) const
{
    if (!part)
        return -1;
    // The first note-on at or after tick - 1 and the last at or before
    // tick + 1 (absolute); the later one wins unless the earlier lies
    // strictly nearer.
    std::int32_t later = -1, earlier = -1;
    for (const auto& e : part->NoteList) {
        const std::int32_t abs = checkedAdd(part->StartTick, e->Tick);
        bool hasOn = false;
        // A note-on with velocity 0 is a note-off in MIDI and doesn't count.
        for (const TMidiMsg& m : e->Messages)
            hasOn |= (m.Status & 0xF0) == 144 && m.Data2 > 0;
        if (!hasOn)
            continue;
        // Taking the first match here and the last one below relies on the notes being in order of
        // time.
        if (later < 0 && abs >= tick - 1)
            later = abs;
        if (abs <= tick + 1)
            earlier = abs;
    }
    std::int32_t chosen = later;
    if (earlier >= 0 && (chosen < 0 || std::abs(tick - earlier) < std::abs(later - tick)))
        chosen = earlier;
    if (chosen >= 0 && std::abs(tick - chosen) < FSnapTicks)
        return chosen;
    return tick;
}

// Builds a note list of one note, with its attributes, and hands it up as an undo record for the
// part. The length really used is written back to note. Nothing happens without song, part or
// track, or for a pitch above 127, which includes the 255 for no note.
void TScoreEditorBase::InsertNoteAt(TPlayMIDIMsgInfos& note, std::int32_t length, TPart* part, TTrackHeader* track,
                                    std::uint8_t velocity)
{
    TTapeSong* song = EditSong();
    if (!song || !part || !track || note.Pitch > 127)
        return;
    int number = -1;
    // The undo needs the track's number, so the track is found by its address among the song's 64.
    for (int t = 1; t <= 64; ++t)
        if (&song->Track(t) == track)
            number = t;
    if (number < 0)
        return;
    // The note's tick is absolute: it goes into the part it is given, from
    // that part's start.
    const std::int32_t start = zor::checkedSub(note.Tick, part->StartTick);
    // The note ends a sixty-fourth early, but lasts at least one tick. With a sixty-fourth of 30
    // ticks, a length of 480 from start 0 ends at 450, and a length of 30 ends at 1.
    const std::int32_t end = std::max(zor::checkedSub<std::int32_t>(zor::checkedAdd(start, length), TickerRes.SixtyFourth),
                                      zor::checkedAdd(start, 1));
    std::unique_ptr<TAttributeList> attributes;
    auto noteAttribute = BuildNoteAttribute(GetCurrentStaff(), note);
    auto articulation = BuildArticulationAttribute(GetCurrentStaff());
    if (noteAttribute || articulation) {
        attributes = std::make_unique<TAttributeList>();
        if (noteAttribute)
            attributes->Add(std::move(noteAttribute));
        if (articulation)
            attributes->Add(std::move(articulation));
    }
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(note.Pitch, velocity, 0, start,
                                          zor::checkedSub(end, start), 0, attributes.get()));
    note.Length = zor::checkedSub(end, start);
    HandUpUndo(BuildNoteListUndo(*song, 1, 0, notes, part, number), true);
}

// Null for a plain note, so that InsertNoteAt attaches no attribute list unless a setting of the
// tool or the note calls for one.
std::unique_ptr<TNotenAttribut> TScoreEditorBase::BuildNoteAttribute(std::int32_t part,
                                                                     const TPlayMIDIMsgInfos& note) const
{
    if (FOrnament == 0 && FNoteHeadKind == 0 && note.Voice == 0 && !note.Push && note.AltButton == 0)
        return nullptr;
    auto a = std::make_unique<TNotenAttribut>(part);
    a->ChgPress = note.Push ? 1 : 0;
    a->SetTab(note.AltButton);
    a->Vor = FOrnament;
    a->Voice = note.Voice;
    a->Header = FNoteHeadKind;
    return a;
}

std::unique_ptr<TNotenArtikulationAttribut> TScoreEditorBase::BuildArticulationAttribute(std::int32_t part) const
{
    if (FArticulation == 0)
        return nullptr;
    return std::make_unique<TNotenArtikulationAttribut>(part, FArticulation, 0);
}

// ------------------------------------------------------------------ text mode

void TScoreEditorBase::BeginTextInsert(std::int32_t x, std::int32_t /*y*/, bool snapToGrid, bool snapToNote,
                                       double /*scale*/)
{
    ClearHitRecord(FHit);
    FHit.Target = nullptr;
    FHit.NoteList = nullptr;
    // The tool has run out of text, so the view goes back to selecting.
    if (FNextText.empty()) {
        SetWorkMode(swm_SelectMode);
        return;
    }
    if (!FCurStaff || !FCurBar || !FCurPart || !FCurLine)
        return;
    const std::int32_t px = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
    // The grid is at least one tick, even if FSnapTicks is 0.
    std::int32_t tick = FCurBar->XToTick(px, snapToGrid ? std::max(FSnapTicks, 1) : 999);
    // Snapping to a note comes after the grid and starts from the grid's result.
    if (snapToNote)
        tick = SnapToNearestNote(FCurPart, tick);
    // A text at or past the bar's end goes one grid step back into it.
    if (tick >= checkedAdd(FCurBar->StartTick, FCurBar->BarLength))
        tick = checkedSub(tick, std::max(FSnapTicks, 1));
    // Set before the call, since PlaceTextEntry takes its position from FHit.
    FHit.Tick = tick;
    PlaceTextEntry();
}

// Follows the drag by removing the text and placing it again at the new tick. Without a placed
// text there is nothing to move.
void TScoreEditorBase::MoveTextInsert(std::int32_t x, std::int32_t /*y*/, bool snapToNote, double /*scale*/)
{
    if (!FHit.Target || !FCurBar || !FCurPart || !FCurLine)
        return;
    const std::int32_t px = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
    std::int32_t tick = FCurBar->XToTick(px, 999);
    if (snapToNote)
        tick = SnapToNearestNote(FCurPart, tick);
    if (tick >= checkedAdd(FCurBar->StartTick, FCurBar->BarLength))
        tick = checkedSub(tick, std::max(FSnapTicks, 1));
    // Within the same tick the entry stays, which saves rebuilding it with each mouse move.
    if (tick == FHit.Tick)
        return;
    RemoveTextEntry();
    FHit.Tick = tick;
    PlaceTextEntry();
}

void TScoreEditorBase::PlaceTextEntry()
{
    TTapeSong* song = EditSong();
    FHit.BarLeft = FHit.LineIndex = -1;
    FHit.PosX = -1;
    FHit.PosY = FCurStaff ? FCurStaff->Top : 0;
    if (!song || !FCurPart || !FCurStaff || FTextKind < 1 || FTextKind > 7)
        return;
    if (TPrintTrackObject* pt = FCurStaff->PrintTrack) {
        // An earlier snapshot is put back first; otherwise switches turned on by the last placing
        // would be saved as the original state.
        RestorePlacedTextDisplay();
        FPlacedDisplay = {FCurStaff->PrintTrackIndex, pt->Chords, pt->Lyrics, pt->WithHarmFont};
    }
    if (FTextKind <= 2) {
        // Chord names and karaoke texts: the song's lists, absolute ticks.
        TStrCounterColl& list = FTextKind == 1 ? song->ChordList : song->KaraokeList;
        TStrCounter* e = list.AddText(FHit.Tick, 0, 0, FNextText);
        e->Marked = true;
        if (TPrintTrackObject* pt = FCurStaff->PrintTrack) {
            // The staff shows what is placed on it; karaoke of the tool's
            // option 1 is drawn in the second karaoke font from now on.
            if (FTextKind == 1) {
                pt->Chords = true;
            } else {
                pt->Lyrics = true;
                if (!pt->WithHarmFont)
                    pt->WithHarmFont = FTextToolOption == 1;
            }
        }
        FHit.Target = e;
        FHit.NoteList = &list;
        FHit.Track = FCurStaff->PrintTrackIndex;
        FHit.PartIndex = -1;
        FHit.Text.clear();
        return;
    }
    // Lyric lines 1-5: the part's lyric list, relative to the part.
    TStrCounter* e = FCurPart->LyricsList.AddText(checkedSub(FHit.Tick, FCurPart->StartTick), FTextKind - 2, 0,
                                                  FNextText);
    e->Marked = true;
    if (FCurStaff->PrintTrack)
        FCurStaff->PrintTrack->Lyrics = true;
    FHit.Target = e;
    FHit.NoteList = &FCurPart->LyricsList;
    // The track number here, not the print track index as above: the commit addresses this list by
    // track and part.
    FHit.Track = FCurStaff->TrackNumber;
    FHit.PartIndex = PartIndexInTrack(*song, FHit.Track, FCurPart);
}

// Deletes the placed text, found by its address and not by the noted index, and resets the display
// switches. It serves chords, karaoke, lyrics and free track texts alike, because these share the
// list type.
void TScoreEditorBase::RemoveTextEntry()
{
    auto* list = const_cast<TStrCounterColl*>(static_cast<const TStrCounterColl*>(FHit.NoteList));
    if (!list || !FHit.Target)
        return;
    const int i = list->IndexOf(static_cast<TStrCounter*>(FHit.Target));
    if (i >= 0)
        list->DeleteAndFree(i);
    // The tick stays in FHit; MoveTextInsert sets a new one and places again.
    FHit.Target = nullptr;
    RestorePlacedTextDisplay();
}

void TScoreEditorBase::RestorePlacedTextDisplay()
{
    // The snapshot is used up at once, so a second call does nothing. Its index is checked against
    // the current layout, which may have fewer print tracks by now.
    const TPlacedTextDisplay kept = FPlacedDisplay;
    FPlacedDisplay.PrintTrack = -1;
    const TScoreData* layout = GetScoreData();
    if (!layout || kept.PrintTrack < 0 || kept.PrintTrack >= layout->PrintTracks().Count())
        return;
    TPrintTrackObject& pt = *layout->PrintTracks()[kept.PrintTrack];
    pt.Chords = kept.Chords;
    pt.Lyrics = kept.Lyrics;
    pt.WithHarmFont = kept.HarmFont;
}

// Turns the placed text into one record, with the display switches if the placing changed them.
// Chords and karaoke are taken out and inserted again by a song action; a lyric line stays in its
// part and the record receives a copy with its index.
void TScoreEditorBase::CommitTextEntry()
{
    TTapeSong* song = EditSong();
    auto* e = dynamic_cast<TStrCounter*>(FHit.Target);
    const auto* list = static_cast<const TStrCounterColl*>(FHit.NoteList);
    if (!song || !e || !list)
        return;
    e->Marked = false;
    // Display switches the placing turned on go into the record: the print
    // track as it was, exchanged on undo.
    std::unique_ptr<TUndoPrintTrackItem> display;
    if (const TScoreData* layout = GetScoreData();
        layout && FPlacedDisplay.PrintTrack >= 0 && FPlacedDisplay.PrintTrack < layout->PrintTracks().Count()) {
        TPrintTrackObject& pt = *layout->PrintTracks()[FPlacedDisplay.PrintTrack];
        const TPlacedTextDisplay now{FPlacedDisplay.PrintTrack, pt.Chords, pt.Lyrics, pt.WithHarmFont};
        if (now.Chords != FPlacedDisplay.Chords || now.Lyrics != FPlacedDisplay.Lyrics ||
            now.HarmFont != FPlacedDisplay.HarmFont) {
            // The old switches return for a moment so that the saved print track shows the state
            // before the placing; then the new ones are set again. The track number comes from
            // now, because the restore resets FPlacedDisplay.
            RestorePlacedTextDisplay();
            display = ScoreAction_SavePrintTrack(*song, ScoreNumber, now.PrintTrack);
            pt.Chords = now.Chords;
            pt.Lyrics = now.Lyrics;
            pt.WithHarmFont = now.HarmFont;
        }
    }
    // Must come before RemoveTextEntry, which would otherwise restore the old switches and hide
    // the text being committed.
    FPlacedDisplay.PrintTrack = -1;
    if (list == &song->ChordList || list == &song->KaraokeList) {
        // The placed entry goes and the song action inserts its copy, so
        // that the record replays exactly what stands in the list.
        const bool chord = list == &song->ChordList;
        const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*e);
        RemoveTextEntry();
        auto item = chord ? GlobalAction_InsertChord(*song, *copy) : GlobalAction_InsertLyric(*song, *copy);
        auto record = std::make_unique<TUndoBasisObject>(chord ? globaltext::Chord : globaltext::LyricsInserted, 0,
                                                         ukind::Compound);
        record->Song = song;
        if (display)
            record->Saved.Add(std::move(display));
        record->Saved.Add(std::move(item));
        song->Modified = true;
        HandUpUndo(std::move(record), true);
        return;
    }
    auto item = NewEventItem(13224, uop::Inserted, ukind::Texts, FHit.Track, FHit.PartIndex);
    item->Saved.Add(std::make_unique<TUndoPlacedCopy<TStrCounter>>(TStrCounter::CreateCopy(*e), list->IndexOf(e)));
    auto record = std::make_unique<TUndoBasisObject>(13223, 0, ukind::Compound);
    record->Song = song;
    if (display)
        record->Saved.Add(std::move(display));
    record->Saved.Add(std::move(item));
    // From here on the text belongs to the song; without a target no later cleanup can remove it.
    FHit.Target = nullptr;
    song->Modified = true;
    HandUpUndo(std::move(record), true);
}

// Commits the current syllable and moves to the next. After the last one FNextText is empty, and
// the next press leaves the tool.
void TScoreEditorBase::CommitToolSyllable()
{
    CommitTextEntry();
    Invalidate();
    (void)NextToolSyllable();
}

// ------------------------------------------------------------------ the lyric text tool's syllables

void TMemoList::Parse(const std::string& text)
{
    ClearAndFree();
    Index = -1;
    // Split as UTF-32, so that offsets count characters and not bytes.
    const std::u32string all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU32String();
    const auto length = static_cast<std::int32_t>(all.size());
    std::int32_t o = 0;
    while (o < length) {
        while (o < length && all[static_cast<std::size_t>(o)] == U' ')
            ++o;
        std::int32_t n = length - o;
        // A piece ends with its separator included: "Hal-le lu" gives "Hal-" at 0, "le " at 4 and
        // "lu" at 7. Without a separator the rest of the text is one piece.
        for (std::int32_t i = o; i < length; ++i) {
            const char32_t c = all[static_cast<std::size_t>(i)];
            if (c == U' ' || c == U'-' || c == U'_') {
                n = i - o + 1;
                break;
            }
        }
        const std::u32string piece = all.substr(static_cast<std::size_t>(o), static_cast<std::size_t>(n));
        Add(std::make_unique<TTextItem>(QString::fromStdU32String(piece).toStdString(), o));
        o = checkedAdd(o, n);
        // When nothing but spaces was left, one empty piece has been added at the end and the scan
        // stops.
        if (n == 0)
            break;
    }
}

// Selects the piece around a character offset. The end counts as inside, so with "Hal-" at 0 and
// "le " at 4, offset 4 still selects "Hal-". An offset that fits nowhere selects the first piece,
// and an empty list gives -1.
void TMemoList::SelectAt(std::int32_t offset)
{
    Index = Empty() ? -1 : 0;
    for (int i = 0; i < Count(); ++i) {
        const TTextItem& t = *Items(i);
        const auto chars = static_cast<std::int32_t>(QString::fromStdString(t.Text).toStdU32String().size());
        if (offset >= t.Offset && offset <= t.Offset + chars) {
            Index = i;
            return;
        }
    }
}

TTextItem* TMemoList::Previous()
{
    if (Index == -1)
        return nullptr;
    // Stepping back from the first piece gives -1, the same as no selection, and from there
    // neither direction moves again until SelectAt.
    --Index;
    return Index >= 0 ? Items(Index) : nullptr;
}

TTextItem* TMemoList::Next()
{
    if (Index == -1)
        return nullptr;
    ++Index;
    if (Index >= Count()) {
        // Past the end the selection is given up instead of starting over.
        Index = -1;
        return nullptr;
    }
    return Items(Index);
}

std::string TMemoList::CurrentText() const { return Index >= 0 && Index < Count() ? Items(Index)->Text : std::string(); }

void TMemoList::CurrentRange(std::int32_t& offset, std::int32_t& length) const
{
    offset = -1;
    length = 0;
    if (Index < 0 || Index >= Count())
        return;
    offset = Items(Index)->Offset;
    // Counted in characters, to match the offsets that Parse stores; without a selection the
    // result is -1 and 0.
    length = static_cast<std::int32_t>(QString::fromStdString(Items(Index)->Text).toStdU32String().size());
}

void TScoreEditorBase::LoadToolText(const std::string& text, std::int32_t start)
{
    // The ghost is erased before the text changes, so that both of its draws see the same state.
    if (FCursorX != -1) {
        DrawInsertCursor(FCursorX, FCursorY);
        FCursorX = -1;
    }
    FToolText = text;
    FMemoList.Parse(text);
    FMemoList.SelectAt(start);
    FNextText = FMemoList.CurrentText();
}

bool TScoreEditorBase::NextToolSyllable()
{
    // Emptied first, so that a false result leaves no old syllable to be placed.
    FNextText.clear();
    if (!FMemoList.Next())
        return false;
    FNextText = FMemoList.CurrentText();
    return true;
}

std::string TScoreEditorBase::PreviousToolSyllable()
{
    // Before the first syllable the result is an empty string, and FNextText is empty with it.
    FMemoList.Previous();
    FNextText = FMemoList.CurrentText();
    return FNextText;
}
