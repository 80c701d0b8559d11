// Moving and copying the marked objects with the mouse: Ctrl switching a
// drag between move and copy, the narrowing of the marks when a drag
// starts, the drop of chord names, karaoke texts, lyrics, part and track
// symbols, track texts and score-wide symbols at the pointer, and the pitch
// drag of marked notes. Every drop is one record handed up.
//
// A drop measures both ends alike: the press point and the release point,
// each moved by the grab offset, are snapped to a note column of the bar
// under them, giving a tick and the offsets from that column and from the
// staff's top line. The objects move by the differences, so a drop where
// the press was changes nothing, whatever the glyph's own offsets.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_MarkedNotes.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_BarInfo.h"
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
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editormarks {
bool partOfList(const TTapeSong& song, const void* list, std::int32_t& track, int& partIndex);
}

namespace editormove {

constexpr int DropRecord = 13303;
constexpr int ShiftKeyCode = 16, CtrlKeyCode = 17;

// Shift and Ctrl arrive as the control's own key (the view has the focus) or
// as the window's key code (the main window hands every key on): both give
// 16 or 17, anything else 0.
int modifierKeyCode(int key)
{
    if (key == Qt::Key_Shift || key == ShiftKeyCode)
        return ShiftKeyCode;
    if (key == Qt::Key_Control || key == CtrlKeyCode)
        return CtrlKeyCode;
    return 0;
}
constexpr int MoveCursor = 1, CopyCursor = 2;

// The part of the track that holds the absolute tick and its index.
TPart* partAt(TTapeSong& song, std::int32_t track, std::int32_t tick, int& index)
{
    index = -1;
    if (track < 1 || track > 64)
        return nullptr;
    TTrackHeader& h = song.Track(track);
    for (int i = 0; i < h.Parts.Count(); ++i)
        if (tick >= h.Parts[i]->StartTick && tick <= h.Parts[i]->EndTick) {
            index = i;
            return h.Parts[i];
        }
    return nullptr;
}

// Score-wide symbols that stand at a bar's end.
bool barEndCode(int code) { return code == 127 || code == 130 || code == 131 || code == 153; }

// The stored bow that starts at the single marked note, with the note's
// part, track and part index; Bow nullptr when there is none.
struct TMarkedBow {
    TBogenAttribut* Bow = nullptr;
    const TMarkedNotenObj* Note = nullptr;
    TPart* Part = nullptr;
    std::int32_t Track = 0;
    int PartIndex = -1;
};

// Drag codes 9-12 reach the bow that starts at the note, 13-16 the
// continued shape stored at the note where a bow ends.
bool secondBow(std::uint8_t code) { return code >= ssm_Bow2HotSpot0; }
std::uint8_t bowType(std::uint8_t code) { return secondBow(code) ? attr::BowEnd : attr::BowStart; }
int bowSpot(std::uint8_t code) { return (code - ssm_BowHotSpot0) % 4; }

TMarkedBow markedBow(TTapeSong& song, const TMarkedList& marks, std::int32_t scorePart, std::uint8_t type)
{
    TMarkedBow b;
    b.Note = marks.GetSingleMarkedNote();
    if (!b.Note)
        return b;
    b.Track = b.Note->TrackNo >= 1 ? b.Note->TrackNo : b.Note->Infos.Track;
    b.PartIndex = b.Note->PartIndex;
    b.Part = song.GetPart(b.Track, b.PartIndex);
    if (!b.Part)
        return b;
    const TNoteFind f = b.Part->NoteList.FindNoteAt(checkedSub(b.Note->Tick, b.Part->StartTick), b.Note->Key);
    const TMidiMsg* message = f ? f.On.Msg : nullptr;
    if (message && message->Attributes)
        b.Bow = dynamic_cast<TBogenAttribut*>(message->Attributes->FindExactType(scorePart, type));
    return b;
}

// The point of the bow a control-point code drags: 0 the start, 1 the
// first control, 2 the second control, 3 the end.
std::pair<std::int32_t*, std::int32_t*> bowPoint(TBogenAttribut& bow, int spot)
{
    switch (spot) {
    case 0:
        return {&bow.BowP1X, &bow.BowP1Y};
    case 1:
        return {&bow.AnkerP1X, &bow.AnkerP1Y};
    case 2:
        return {&bow.AnkerP2X, &bow.AnkerP2Y};
    default:
        return {&bow.BowP2X, &bow.BowP2Y};
    }
}

// The point a bow-point drag moved put back where the drag found it:
// the bow and its note, the point as dragged in moved; Bow nullptr when no
// such drag was followed.
TMarkedBow putBackBowPoint(TScoreEditorBase& view, plat::TPoint& moved)
{
    TTapeSong* song = view.EditSong();
    const bool tracked = view.FBowTracked;
    view.FBowTracked = false;
    if (!song || !tracked || !view.IsSlurPointDrag())
        return {};
    TMarkedBow b = markedBow(*song, view.FMarkedList, view.ScoreNumber, bowType(view.FSubMoveMode));
    if (!b.Bow)
        return b;
    const auto [px, py] = bowPoint(*b.Bow, bowSpot(view.FSubMoveMode));
    moved = {*px, *py};
    *px = view.FBowPoint.X;
    *py = view.FBowPoint.Y;
    return b;
}

} // namespace editormove

using namespace editormove;

void TScoreEditorBase::KeyDown(int& key, Qt::KeyboardModifiers /*m*/)
{
    const int code = modifierKeyCode(key);
    if (FScreenWorkMode != swm_MoveMode) {
        // The press is remembered, so that the next release of the key
        // moves the note being placed again (a key reaching the view twice,
        // from the window and as the focused control, moves it once).
        if (code != 0 && FInsertNote.Pitch <= 127)
            NudgeInsertNote(code, true);
        return;
    }
    if (code != CtrlKeyCode)
        return;
    if (FSubMoveMode == PageObjectsMove || FSubMoveMode == PitchMove || FSubMoveMode == MarksMove)
        ++FSubMoveMode;
    UpdateCursor();
}

void TScoreEditorBase::KeyUp(int& key, Qt::KeyboardModifiers /*m*/)
{
    const int code = modifierKeyCode(key);
    if (FScreenWorkMode != swm_MoveMode) {
        if (FInsertNote.Pitch <= 127 && code != 0)
            NudgeInsertNote(code, false);
        return;
    }
    if (code != CtrlKeyCode)
        return;
    if (FSubMoveMode == PageObjectsCopy || FSubMoveMode == PitchCopy || FSubMoveMode == MarksCopy)
        --FSubMoveMode;
    UpdateCursor();
}

void TScoreEditorBase::UpdateCursor()
{
    if (FScreenWorkMode != swm_MoveMode || FSubMoveMode < PageObjectsMove)
        return;
    const bool move = FSubMoveMode == PageObjectsMove || FSubMoveMode == PitchMove || FSubMoveMode == MarksMove;
    SetViewCursor(move ? MoveCursor : CopyCursor);
}

void TScoreEditorBase::DragMarkedObjects(std::int32_t dx, std::int32_t dy)
{
    (void)dx;
    (void)dy;
    if (!FClickOnly)
        return;
    FClickOnly = false;
    const int before = FMarkedList.Count();
    const std::int32_t grabbedTrack = FMarkedList.Anchor.Entry ? FMarkedList.Anchor.Entry->TrackNo : FHit.Track;
    const auto keepOnly = [&](auto keep) {
        for (int i = FMarkedList.Count() - 1; i >= 0; --i)
            if (!keep(*FMarkedList[i]))
                FMarkedList.UnmarkAt(i);
    };
    switch (FScreenSubSelectMode) {
    case ssm_Chord:
        keepOnly([](const TMarkedObjBase& e) { return e.Kind == mk::Chord; });
        break;
    case ssm_Karaoke:
        keepOnly([](const TMarkedObjBase& e) { return e.Kind == mk::Karaoke; });
        break;
    case ssm_Lyric:
        keepOnly([&](const TMarkedObjBase& e) { return e.Kind == mk::Lyric && e.TrackNo == grabbedTrack; });
        break;
    case ssm_TrackSymbol:
    case ssm_MacroSymbol:
    case ssm_TrackText:
        keepOnly([&](const TMarkedObjBase& e) {
            return e.Kind != mk::Chord && e.Kind != mk::Karaoke && e.Kind != mk::Lyric && e.Kind != mk::GlobalSymbol &&
                   e.Kind != mk::Note && e.TrackNo == grabbedTrack;
        });
        break;
    case ssm_GlobalSymbol:
        keepOnly([](const TMarkedObjBase& e) { return e.Kind == mk::GlobalSymbol; });
        break;
    case ssm_Noten: {
        const std::int32_t line = FHit.LineIndex;
        keepOnly([&](const TMarkedObjBase& e) {
            if (e.Kind != mk::Note)
                return false;
            const auto& n = static_cast<const TMarkedNotenObj&>(e);
            return (n.TrackNo >= 1 ? n.TrackNo : n.Infos.Track) == FHit.Track && n.Infos.LineIndex == line;
        });
        // The grabbed note leads a pitch drag: its pitch from its entry.
        const TMarkedNotenObj* grabbed = FMarkedList.FindMarkedNote(FHit);
        FInsertNote = TPlayMIDIMsgInfos{};
        FInsertNote.Pitch = static_cast<std::uint8_t>(grabbed && grabbed->Key >= 0 && grabbed->Key <= 127 ? grabbed->Key
                                                                                                           : 60);
        FInsertNote.SourcePitch = FInsertNote.Pitch;
        FInsertNote.Tick = FHit.Tick;
        FInsertNote.Track = FHit.Track;
        FInsertNote.LineIndex = FHit.LineIndex;
        FDragNotes.clear();
        FSubMoveMode = FSubMoveMode == MarksCopy ? PitchCopy : PitchMove;
        break;
    }
    default:
        break;
    }
    if (FMarkedList.Count() != before)
        repaintView();
}

bool TScoreEditorBase::FindDropTarget(std::int32_t x, std::int32_t y, bool globalSymbol, TDropTarget& target) const
{
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff)
        return false;
    const double s = FLineScale;
    std::int32_t xs = zor::checkedTruncInt((x - FCurLine->Left) / s);
    const std::int32_t ys = zor::checkedTruncInt((y - FCurStaff->Top) / s);
    std::int32_t tick = 0;
    const std::int32_t columnX = FCurBar->SnapXToTick(xs, tick);
    if (columnX < 0 || tick < 0)
        return false;
    if (!globalSymbol)
        xs = checkedSub(xs, zor::checkedTruncInt(2 / s));
    target.Tick = tick;
    target.ColumnX = columnX;
    target.OffsetX = checkedSub(xs, columnX);
    target.OffsetY = checkedSub(ys, FCurStaff->FirstDist);
    target.PrintTrack = FCurStaff->PrintTrackIndex;
    target.Track = FCurStaff->TrackNumber;
    const TTapeSong* song = EditSong();
    target.PartIndex = -1;
    if (song)
        for (int i = 0; i < song->Track(target.Track).Parts.Count(); ++i)
            if (song->Track(target.Track).Parts[i] == FCurPart)
                target.PartIndex = i;
    return true;
}

bool TScoreEditorBase::DropMarkedObjects(std::int32_t x, std::int32_t y, bool copy)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || !FMarkedList.HasMarks() || !MeterMap)
        return false;
    const std::uint8_t kind = FScreenSubSelectMode;
    const bool global = kind == ssm_GlobalSymbol;
    const bool known = kind == ssm_Chord || kind == ssm_Karaoke || kind == ssm_Lyric || kind == ssm_PartSymbol ||
                       kind == ssm_TrackSymbol || kind == ssm_MacroSymbol || kind == ssm_TrackText || global;
    if (!known)
        return false;
    // Both ends measured alike: where the press lay and where the pointer
    // is, each with the grab offset.
    TDropTarget from, to;
    // The grabbed object's own staff: a text hanging below its staff may
    // lie over the next one.
    std::int32_t grabbedTrack = -1, grabbedPrintTrack = -1;
    if (const auto* grabbed = dynamic_cast<const TMarkedStringObj*>(FMarkedList.Anchor.Entry)) {
        int partIndex = -1;
        if (!editormarks::partOfList(*song, grabbed->Infos.NoteList, grabbedTrack, partIndex))
            grabbedTrack = -1;
        if (grabbed->Kind == mk::TrackSymbol || grabbed->Kind == mk::TrackText || grabbed->Kind == mk::MacroSymbol)
            grabbedPrintTrack = grabbed->Infos.Staff;
    }
    const auto measure = [&](std::int32_t px, std::int32_t py, TDropTarget& t, bool own) {
        if (!LocateAt(px, py, 0, false, 0, nullptr))
            return false;
        if (own && FCurLine)
            for (const auto& staff : FCurLine->Staffs)
                if ((grabbedTrack >= 1 && staff->TrackNumber == grabbedTrack) ||
                    (grabbedPrintTrack >= 0 && staff->PrintTrackIndex == grabbedPrintTrack)) {
                    FCurStaff = staff.get();
                    break;
                }
        return FindDropTarget(checkedAdd(px, global ? 0 : FGrabDX), checkedAdd(py, FGrabDY), global, t);
    };
    const TPageObject* shown = CurrentPage();
    const int releasePage = shown ? layout->Pages.IndexOf(shown) : -1;
    if (FPressPageIndex >= 0)
        SetCurrentPageIndex(FPressPageIndex);
    const bool fromFound = measure(FDownX, FDownY, from, true);
    if (FPressPageIndex >= 0 && releasePage >= 0)
        SetCurrentPageIndex(releasePage);
    if (!fromFound || !measure(x, y, to, false))
        return false;
    // Objects move by: ticks (old minus the delta), layout units.
    const std::int32_t tickDelta = checkedSub(from.Tick, to.Tick);
    const std::int32_t yDelta = checkedSub(from.OffsetY, to.OffsetY);
    const std::int32_t xDelta = checkedSub(from.OffsetX, to.OffsetX);
    const std::int32_t trackDelta = checkedSub(from.Track, to.Track);
    // Score-wide symbols go by printed bars: the bar the drop targets.
    std::int32_t printedDelta = 0;
    if (global) {
        const auto* grabbed = FMarkedList.Anchor.Entry ? dynamic_cast<TMarkedSymbolObj*>(FMarkedList.Anchor.Entry)
                                                       : nullptr;
        const auto* symbol = grabbed ? dynamic_cast<const TGraficCharCounter*>(grabbed->Infos.Target) : nullptr;
        if (!symbol || !FCurBar)
            return false;
        const std::int32_t barStart = FCurBar->StartTick;
        const std::int32_t tickX = zor::checkedTruncInt((x - FCurLine->Left) / FLineScale);
        const std::int32_t tickInBar = FCurBar->XToTick(tickX, 1);
        const bool firstHalf = checkedSub(tickInBar, barStart) < FCurBar->BarLength / 2;
        std::int32_t targetBar = MeterMap->BarOfTick(barStart);
        const int code = symbol->Char;
        if (barEndCode(code)) {
            if (firstHalf) {
                // The bar printed before the current one, hidden bars between.
                const std::int32_t printed = printedBarOf(targetBar);
                if (printed <= 1)
                    return false;
                targetBar = songBarOfPrinted(printed - 1);
            }
        } else if (code < 132 || code > 136) {
            if (!firstHalf)
                targetBar = checkedAdd(targetBar, 1);
        }
        const std::int32_t fromPrinted = printedBarOf(MeterMap->BarOfTick(symbol->Tick));
        const std::int32_t toPrinted = printedBarOf(targetBar);
        if (fromPrinted < 0 || toPrinted < 0)
            return false;
        printedDelta = checkedSub(toPrinted, fromPrinted);
    }

    // The copies, made before anything changes; inserted after a move's
    // delete so the record holds the steps in the order they were done.
    struct TPending {
        TMarkedObjBase* Entry = nullptr;
        std::uint8_t Kind = 0;
        std::unique_ptr<TGraficCharCounter> Symbol;
        std::unique_ptr<TStrCounter> Text;
        std::int32_t Track = 0;
        int PartIndex = -1;
        int PrintTrack = -1;
    };
    std::vector<TPending> pending;
    // An object of a part's list (its tick relative to the part): the
    // track it goes to, the part there that holds its new tick (nullptr:
    // none) and that tick.
    const auto movedInPart = [&](const TMarkedStringObj& m, std::int32_t relTick, TPending& p,
                                 std::int32_t& tick) -> TPart* {
        std::int32_t track = 0;
        int partIndex = -1;
        if (!editormarks::partOfList(*song, m.Infos.NoteList, track, partIndex))
            return nullptr;
        tick = checkedSub(checkedAdd(song->GetPart(track, partIndex)->StartTick, relTick), tickDelta);
        p.Track = checkedSub(track, trackDelta);
        return partAt(*song, p.Track, tick, p.PartIndex);
    };
    const int printTracks = layout->PrintTracks().Count();
    for (const auto& e : FMarkedList) {
        TPending p;
        p.Entry = e.get();
        p.Kind = e->Kind;
        auto* m = dynamic_cast<TMarkedStringObj*>(e.get());
        if (!m || !m->Infos.Target)
            continue;
        switch (e->Kind) {
        case mk::Chord:
        case mk::Karaoke: {
            const auto& text = static_cast<const TStrCounter&>(*m->Infos.Target);
            p.Text = TStrCounter::CreateCopy(text);
            p.Text->Tick = checkedSub(text.Tick, tickDelta);
            if (p.Text->Tick < 0)
                continue;
            break;
        }
        case mk::Lyric: {
            const auto& text = static_cast<const TStrCounter&>(*m->Infos.Target);
            std::int32_t tick = 0;
            TPart* part = movedInPart(*m, text.Tick, p, tick);
            if (!part)
                continue;
            p.Text = TStrCounter::CreateCopy(text);
            p.Text->Tick = checkedSub(tick, part->StartTick);
            break;
        }
        case mk::PartSymbol: {
            const auto& symbol = static_cast<const TGraficCharCounter&>(*m->Infos.Target);
            std::int32_t tick = 0;
            TPart* part = movedInPart(*m, symbol.Tick, p, tick);
            if (!part)
                continue;
            p.Symbol = TGraficCharCounter::CreateCopy(symbol);
            p.Symbol->Tick = checkedSub(tick, part->StartTick);
            p.Symbol->yPos = checkedSub(symbol.yPos, yDelta);
            p.Symbol->xDelta = checkedSub(symbol.xDelta, xDelta);
            break;
        }
        case mk::TrackSymbol: {
            const auto& symbol = static_cast<const TGraficCharCounter&>(*m->Infos.Target);
            p.PrintTrack = std::clamp(to.PrintTrack, 0, std::max(printTracks - 1, 0));
            if (p.PrintTrack >= printTracks)
                continue;
            p.Symbol = TGraficCharCounter::CreateCopy(symbol);
            // Every entry takes the drop's tick difference; the bar-start
            // marks 112-114 keep their offsets, 155 stands at a fixed height.
            p.Symbol->Tick = checkedSub(symbol.Tick, tickDelta);
            if (p.Symbol->Tick < 0)
                continue;
            if (symbol.Char == 155) {
                p.Symbol->yPos = -20;
                p.Symbol->xDelta = checkedSub(symbol.xDelta, xDelta);
            } else if (symbol.Char < 112 || symbol.Char > 114) {
                p.Symbol->yPos = checkedSub(symbol.yPos, yDelta);
                p.Symbol->xDelta = checkedSub(symbol.xDelta, xDelta);
            }
            break;
        }
        case mk::TrackText:
        case mk::MacroSymbol: {
            const auto& text = static_cast<const TStrCounter&>(*m->Infos.Target);
            p.PrintTrack = to.PrintTrack;
            p.Text = TStrCounter::CreateCopy(text);
            p.Text->Tick = checkedSub(text.Tick, tickDelta);
            if (p.Text->Tick < 0)
                continue;
            p.Text->yDelta = checkedSub(text.yDelta, yDelta);
            p.Text->xDelta = checkedSub(text.xDelta, xDelta);
            break;
        }
        case mk::GlobalSymbol: {
            const auto& symbol = static_cast<const TGraficCharCounter&>(*m->Infos.Target);
            const std::int32_t printed = checkedAdd(printedBarOf(MeterMap->BarOfTick(symbol.Tick)), printedDelta);
            const std::int32_t songBar = printed >= 1 ? songBarOfPrinted(printed) : -1;
            if (songBar < 1)
                continue;
            p.Symbol = TGraficCharCounter::CreateCopy(symbol);
            p.Symbol->Tick = MeterMap->BarToTick(songBar);
            break;
        }
        default:
            continue;
        }
        if (p.Symbol)
            p.Symbol->Selected = 0;
        pending.push_back(std::move(p));
    }
    if (pending.empty())
        return false;

    RemoveAllPreviews();
    HideInPlaceEdit();
    FDropMarks.UnmarkAll();
    std::unique_ptr<TUndoBasisObject> record;
    if (!copy) {
        // Only what has a copy goes: the marks left behind are set aside.
        std::vector<std::unique_ptr<TMarkedObjBase>> kept;
        for (int i = FMarkedList.Count() - 1; i >= 0; --i) {
            TMarkedObjBase* e = FMarkedList[i];
            if (std::none_of(pending.begin(), pending.end(), [&](const TPending& p) { return p.Entry == e; }))
                kept.push_back(FMarkedList.Extract(i));
        }
        bool layoutChanged = false;
        record = DeleteMarkedObjects(0, layoutChanged);
        for (auto& e : kept)
            FMarkedList.Add(std::move(e));
    }
    if (!record) {
        record = std::make_unique<TUndoBasisObject>(DropRecord, 0, ukind::Compound);
        record->Song = song;
    }
    std::vector<std::pair<TGraficCharCounter*, int>> movedTrackSymbols;
    for (TPending& p : pending) {
        switch (p.Kind) {
        case mk::Chord:
            if (auto item = GlobalAction_InsertChord(*song, *p.Text))
                record->Saved.Add(std::move(item));
            break;
        case mk::Karaoke:
            if (auto item = GlobalAction_InsertLyric(*song, *p.Text))
                record->Saved.Add(std::move(item));
            break;
        case mk::Lyric:
            if (auto item = BuildPartTextUndo(*song, textaction::Insert, p.Track, nullptr, *p.Text, p.PartIndex))
                record->Saved.Add(std::move(item));
            break;
        case mk::PartSymbol: {
            TPart* part = song->GetPart(p.Track, p.PartIndex);
            if (!part)
                break;
            TGraficCharCounter* made = part->GraficList.InsertCopy(*p.Symbol);
            record->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolsInserted, ScoreNumber, *made, p.PartIndex,
                                                        p.Track, part->GraficList.IndexOf(made)));
            break;
        }
        case mk::TrackSymbol:
            if (auto item = ScoreAction_ChangeTrackSymbol(*song, scoreentry::SymbolsInserted, ScoreNumber, *p.Symbol,
                                                          p.PrintTrack)) {
                record->Saved.Add(std::move(item));
                TGraficCollection& list = layout->PrintTracks()[p.PrintTrack]->TrackGraficList;
                int index = -1;
                if (list.FindSymbol(p.Symbol->Tick, SymbolCodeText(p.Symbol->Char), p.Symbol->yPos, index) == 1)
                    movedTrackSymbols.emplace_back(list[index], p.PrintTrack);
            }
            break;
        case mk::TrackText:
        case mk::MacroSymbol:
            if (auto item = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextsInserted, ScoreNumber, 0, *p.Text,
                                                         p.PrintTrack))
                record->Saved.Add(std::move(item));
            break;
        case mk::GlobalSymbol:
            if (auto item = ScoreAction_ChangeSymbol(*song, scoreentry::SymbolsInserted, ScoreNumber, nullptr,
                                                     *p.Symbol))
                record->Saved.Add(std::move(item));
            break;
        default:
            break;
        }
    }
    if (record->Saved.Empty())
        return false;
    // A move marks the moved track symbols where they now stand.
    if (!copy) {
        FMarkedList.UnmarkAll();
        for (const auto& [symbol, printTrack] : movedTrackSymbols) {
            TSymbolMsgInfos infos;
            infos.Target = symbol;
            infos.Tick = symbol->Tick;
            infos.Staff = printTrack;
            infos.NoteList = &layout->PrintTracks()[printTrack]->TrackGraficList;
            infos.Text = SymbolCodeText(symbol->Char);
            infos.Info = symbol->yPos;
            infos.OffsetY = symbol->yPos;
            infos.OffsetX = symbol->xDelta;
            if (FMarkedList.MarkSymbol(infos, ssm_TrackSymbol, FLineScale, false, mk::TrackSymbol) >= 0)
                FMarkedList.Last()->TrackNo = layout->PrintTracks()[printTrack]->TrackNr;
        }
    }
    FMarkedList.ClearAnchor();
    HandUpUndo(std::move(record), true);
    repaintView();
    return true;
}

void TScoreEditorBase::TrackSlurPoint(std::int32_t x, std::int32_t y)
{
    TTapeSong* song = EditSong();
    if (!song || !IsSlurPointDrag())
        return;
    const TMarkedBow b = markedBow(*song, FMarkedList, ScoreNumber, bowType(FSubMoveMode));
    if (!b.Bow)
        return;
    const auto [px, py] = bowPoint(*b.Bow, bowSpot(FSubMoveMode));
    if (!FBowTracked) {
        FBowPoint = {*px, *py};
        FBowTracked = true;
    }
    *px = checkedAdd(FBowPoint.X, zor::checkedRoundInt((x - FDownX) / FLineScale));
    *py = checkedAdd(FBowPoint.Y, zor::checkedRoundInt((y - FDownY) / FLineScale));
    RelayoutBarOfTick(b.Note->Tick);
    RelinkMarks(1, FLineScale);
    repaintView();
}

void TScoreEditorBase::CancelSlurPoint()
{
    plat::TPoint moved;
    const TMarkedBow b = putBackBowPoint(*this, moved);
    if (!b.Bow)
        return;
    RelayoutBarOfTick(b.Note->Tick);
    RelinkMarks(1, FLineScale);
    repaintView();
}

void TScoreEditorBase::CommitSlurPoint()
{
    TTapeSong* song = EditSong();
    const std::uint8_t type = bowType(FSubMoveMode);
    const int spot = bowSpot(FSubMoveMode);
    // The stored note takes its old point back; the change then goes in
    // as one record that keeps it.
    plat::TPoint moved;
    const TMarkedBow b = putBackBowPoint(*this, moved);
    if (!b.Bow || (moved.X == FBowPoint.X && moved.Y == FBowPoint.Y))
        return;
    TNoteMsg stored;
    if (!ReadStoredNote(*b.Part, checkedSub(b.Note->Tick, b.Part->StartTick), b.Note->Key, stored) ||
        !stored.Attributes)
        return;
    auto* changed = dynamic_cast<TBogenAttribut*>(stored.Attributes->FindExactType(ScoreNumber, type));
    if (!changed)
        return;
    const auto [cx, cy] = bowPoint(*changed, spot);
    *cx = moved.X;
    *cy = moved.Y;
    TNoteMsgList notes;
    notes.Add(std::make_unique<TNoteMsg>(stored));
    auto record = std::make_unique<TUndoBasisObject>(DropRecord, 0, ukind::Compound);
    record->Song = song;
    BuildNoteChangeUndo(*record, notes, *song, *b.Part, b.PartIndex, b.Track);
    song->Modified = true;
    HandUpUndo(std::move(record), true);
    repaintView();
}

void TScoreEditorBase::TrackNotePitch(std::int32_t x, std::int32_t y, bool ctrl, bool shift)
{
    FSubMoveMode = ctrl ? PitchCopy : PitchMove;
    if (!FCurStaff || FCurStaff->StaffKind() == 11 || !FCurBar || !FCurPart || FInsertNote.Pitch > 127)
        return;
    if (FCurStaff->TrackNumber != FInsertNote.Track)
        return;
    if (const TPageObject* page = CurrentPage(); page && page->Lines.IndexOf(FCurLine) != FInsertNote.LineIndex)
        return;
    // The dragged note keeps its tick; only the pitch under the pointer counts.
    const std::int32_t tick = FInsertNote.Tick;
    const std::uint8_t voice = FInsertNote.Voice;
    const bool noPosition = PointerToNote(x, y, !shift, FLineScale);
    FInsertNote.Tick = tick;
    FInsertNote.Voice = voice;
    if (noPosition || FPointerPitch < 0 || FPointerPitch == FInsertNote.Pitch)
        return;
    if (FDragNotes.empty())
        BuildDragList();
    FInsertNote.Pitch = static_cast<std::uint8_t>(std::clamp<std::int32_t>(FPointerPitch, 0, 127));
    MoveDragList();
    RelayoutBarOfTick(tick);
    RelinkMarks(1, FLineScale);
    repaintView();
}

void TScoreEditorBase::CommitNotePitch(bool copy)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    const bool previews = !FDragNotes.empty();
    RemoveDragPreviews();
    FDragNotes.clear();
    const int interval = static_cast<int>(FInsertNote.Pitch) - static_cast<int>(FInsertNote.SourcePitch);
    FInsertNote.Pitch = 255;
    if (!song || !layout || !previews || interval == 0 || FInsertNote.SourcePitch > 127)
        return;
    std::vector<TMarkedNotenObj*> notes;
    for (const auto& e : FMarkedList)
        if (e->Kind == mk::Note)
            notes.push_back(static_cast<TMarkedNotenObj*>(e.get()));
    auto record = std::make_unique<TUndoBasisObject>(DropRecord, 0, ukind::Compound);
    record->Song = song;
    DoMoveMarkedNotes(*song, *record, ScoreNumber, markmove::Move, 0, 0, interval, 0, notes, !copy, *layout);
    HandUpUndo(std::move(record), true);
    repaintView();
}
