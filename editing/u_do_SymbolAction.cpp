// Marked part symbols and lyrics moved, range symbols deleted and pasted,
// and the marked objects found again after a change.
#include "editing/u_do_SymbolAction.h"

#include <algorithm>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiMsg.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

namespace {

using TPlacedSymbolCopy = TUndoPlacedCopy<TGraficCharCounter>;
using TPlacedTextCopy = TUndoPlacedCopy<TStrCounter>;

// Moves, deletes and pastes symbols and lyrics while writing undo items, and reconnects marked
// entries to their objects afterwards. The edits store copies of the objects together with their
// list index, and a compound record is created only once there is something to keep. Moving also
// rewrites the marked entry's tick, part and target, so that the selection follows the object.
// Relinking clears the old object pointers, looks the entries up again, marks and places what it
// finds, and unmarks the rest. Part lists count ticks from the part's start while marked entries
// hold song ticks, so most lookups convert first.
bool trackInRange(int track) { return track >= 1 && track <= 64; }

// The item's operation is ScoreSymbol for deleting and inserting alike; SubKind tells the two
// apart.
std::unique_ptr<TUndoNotenObject> partSymbolItem(std::int32_t subOperation, int track, int partIndex)
{
    auto item = std::make_unique<TUndoNotenObject>(13242, uop::ScoreSymbol, ukind::Symbols);
    item->SubKind = subOperation;
    item->TrackNr = track;
    item->PartIndex = partIndex;
    return item;
}

// Sets the kind to Texts. The range functions below reuse this item for symbols and overwrite Kind
// afterwards.
std::unique_ptr<TUndoNotenObject> partTextItem(int textNumber, std::uint8_t operation, int track, int partIndex)
{
    auto item = std::make_unique<TUndoNotenObject>(textNumber, operation, ukind::Texts);
    item->TrackNr = track;
    item->PartIndex = partIndex;
    return item;
}

// The record is created with its first item, so an action that changes nothing leaves a null
// record null. The text number names the compound only when it is created here.
void appendTo(std::unique_ptr<TUndoBasisObject>& record, int textNumber, std::unique_ptr<TUndoBasisObject> item)
{
    if (!record)
        record = std::make_unique<TUndoBasisObject>(textNumber, 0, ukind::Compound);
    record->Saved.Add(std::move(item));
}

// The staff range a symbol's yPos may take: from minus the top distance
// to the height below the top line + 40.
bool yPosAllowed(const TPrintTrackObject& t, std::int32_t yPos)
{
    std::int32_t below = t.DistBottom;
    if (IsTwoStaffKind(t.KeyType))
        below = zor::checkedAdd(below, t.DistSplit);
    // With DistTop 50 and DistBottom 80 a single staff allows -50 to 120; a DistSplit of 60 on the
    // two-staff kind raises the upper end to 180.
    return yPos >= -t.DistTop && yPos <= zor::checkedAdd(below, 40);
}

} // namespace

// Returns an offset to add to yPos, not a final position, so the caller can treat rounded and
// plain offsets alike.
std::int32_t SymbolAction_RoundedOffset(std::int32_t yPos, std::int32_t offset)
{
    return ScoreAction_GridDelta(yPos, offset, 10);
}

// Handles the entries one by one and gathers their items in one group: a delete followed by an
// insert, or the insert alone when copying. Entries whose symbol, part or print track is not found
// are passed over unchanged.
void DoMoveMarkedSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, const TScoreData& layout,
                         const std::vector<TMarkedSymbolObj*>& symbols, bool roundToTens, bool copy,
                         std::int32_t tickOffset, std::int32_t verticalOffset)
{
    auto container = std::make_unique<TUndoNotenObject>(13241, scoresub::Group, ukind::Layout);
    for (TMarkedSymbolObj* entry : symbols) {
        if (!entry || entry->PartIndex == -1 || !trackInRange(entry->TrackNo))
            continue;
        const TPrintTrackList* printTracks = ScoreAction_PrintTracks(&layout);
        const TPrintTrackObject* printTrack = printTracks ? printTracks->Find(entry->TrackNo) : nullptr;
        TPart* part = song.GetPart(entry->TrackNo, entry->PartIndex);
        if (!printTrack || !part)
            continue;
        int at = -1;
        const std::int32_t relTick = zor::checkedSub(entry->Tick, part->StartTick);
        // Infos.Info is matched against the stored symbol here and is set to the new yPos after
        // the move; without that the next lookup would miss it.
        if (part->GraficList.FindSymbol(relTick, entry->Infos.Text, entry->Infos.Info, at) != 1)
            continue;
        const TGraficCharCounter& stored = *part->GraficList[at];
        std::int32_t dy = roundToTens ? SymbolAction_RoundedOffset(stored.yPos, verticalOffset) : verticalOffset;
        // A shift that would leave the allowed range is dropped as a whole, not cut to the limit;
        // the move in time still takes place.
        if (!yPosAllowed(*printTrack, zor::checkedAdd(stored.yPos, dy)))
            dy = 0;
        // The part that holds the moved tick; none: the symbol keeps its
        // tick (this symbol alone).
        std::int32_t dt = tickOffset;
        TPart* target = part;
        int targetIndex = entry->PartIndex;
        const std::int32_t newAbs = zor::checkedAdd(entry->Tick, dt);
        // The end tick still belongs to the part: in a part from 0 to 1920, a symbol moved to 1920
        // stays, while 1921 makes the track look for another part.
        if (newAbs < part->StartTick || newAbs > part->EndTick) {
            int index = -1;
            TPart* holder = newAbs < 0 ? nullptr : song.Track(entry->TrackNo).FindPartAt(newAbs, index);
            if (holder) {
                target = holder;
                targetIndex = index;
            } else {
                dt = 0;
            }
        }
        // Nothing is left to do once both offsets are 0, which also holds for copying: no
        // duplicate is put on the same spot.
        if (dt == 0 && dy == 0)
            continue;
        // The reference stored points into the part's list, so everything needed from it is read
        // before the deletion below.
        auto moved = TGraficCharCounter::CreateCopy(stored);
        // The new tick counts from the target part: song tick 2000 plus 100 in a part that starts
        // at 1920 gives 180.
        moved->Tick = zor::checkedSub(zor::checkedAdd(entry->Tick, dt), target->StartTick);
        moved->yPos = zor::checkedAdd(stored.yPos, dy);
        moved->Selected = 0;
        if (!copy) {
            auto del = partSymbolItem(uop::SymbolDeleted, entry->TrackNo, entry->PartIndex);
            auto saved = TGraficCharCounter::CreateCopy(stored);
            // Passed by address, so the index recorded is the one the deletion leaves here.
            int place = at;
            (void)DoDeleteGraficChar(song, part->GraficList, *saved, &place);
            del->Saved.Add(std::make_unique<TPlacedSymbolCopy>(std::move(saved), place));
            container->Saved.Add(std::move(del));
        }
        auto ins = partSymbolItem(uop::SymbolInserted, entry->TrackNo, targetIndex);
        TGraficCharCounter* in = DoInsertGraficChar(song, target->GraficList, *moved);
        // The list has its own object, returned as in; the copy goes to the undo item with the
        // index the list object has right after inserting.
        ins->Saved.Add(std::make_unique<TPlacedSymbolCopy>(std::move(moved), target->GraficList.IndexOf(in)));
        container->Saved.Add(std::move(ins));
        // From here the entry describes the inserted symbol, also when copying, so the new one is
        // the marked one.
        entry->Tick = zor::checkedAdd(entry->Tick, dt);
        entry->Infos.Tick = entry->Tick;
        entry->PartIndex = targetIndex;
        entry->Infos.NoteList = &target->GraficList;
        entry->Infos.Info = in->yPos;
        entry->Infos.Target = in;
        in->Selected = 1;
        song.Modified = true;
    }
    if (!container->Saved.Empty())
        appendTo(record, 13241, std::move(container));
}

// Records a delete item and, if a part holds the new tick, an insert item for each lyric. They go
// straight into the record without a group of their own, unlike moved symbols.
void DoMoveMarkedLyrics(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, const TScoreData& layout,
                        std::int32_t tickOffset, const std::vector<TMarkedStringObj*>& lyrics)
{
    const TPrintTrackList* printTracks = ScoreAction_PrintTracks(&layout);
    for (TMarkedStringObj* entry : lyrics) {
        if (!entry || entry->PartIndex == -1 || !trackInRange(entry->TrackNo) || !printTracks ||
            !printTracks->Find(entry->TrackNo))
            continue;
        TPart* part = song.GetPart(entry->TrackNo, entry->PartIndex);
        // Text, x offset and verse are compared as well as the tick, since several lyrics can
        // share one tick. A missing part counts as not found.
        const int at = part ? ScoreAction_FindText(part->LyricsList, zor::checkedSub(entry->Tick, part->StartTick),
                                                   entry->Infos.Text, entry->Infos.OffsetX, entry->Infos.Verse, -1)
                            : -1;
        if (at < 0)
            continue;
        auto saved = TStrCounter::CreateCopy(*part->LyricsList[at]);
        // The mark belongs to the selection, so the copy kept for undo, and the moved copy made
        // from it, do not carry it.
        saved->Marked = false;
        auto del = partTextItem(13224, uop::Deleted, entry->TrackNo, entry->PartIndex);
        int place = at;
        (void)DoDeleteStrCounter(song, *part, *saved, &place);
        // The saved tick is relative: 480 in a part at 1920 with an offset of 240 gives song tick
        // 2640, or 720 in the same part again.
        const std::int32_t newAbs = zor::checkedAdd(zor::checkedAdd(saved->Tick, part->StartTick), tickOffset);
        // Copied before the saved text is handed over to the delete item on the next line.
        auto moved = TStrCounter::CreateCopy(*saved);
        del->Saved.Add(std::make_unique<TPlacedTextCopy>(std::move(saved), place));
        appendTo(record, 13224, std::move(del));
        int index = -1;
        // A negative tick is not looked up and is handled like one that no part holds.
        TPart* target = newAbs < 0 ? nullptr : song.Track(entry->TrackNo).FindPartAt(newAbs, index);
        if (!target) {
            // No part holds the new tick: the lyric is only deleted.
            entry->Infos.Target = nullptr;
            continue;
        }
        moved->Tick = zor::checkedSub(newAbs, target->StartTick);
        TStrCounter* in = DoInsertStrCounter(song, *target, *moved);
        auto ins = partTextItem(13223, uop::Inserted, entry->TrackNo, index);
        ins->Saved.Add(std::make_unique<TPlacedTextCopy>(std::move(moved), target->LyricsList.IndexOf(in)));
        appendTo(record, 13223, std::move(ins));
        // Both ticks of the entry stay song ticks, although the text itself was stored with a
        // relative one.
        entry->Tick = newAbs;
        entry->Infos.Tick = newAbs;
        entry->PartIndex = index;
        entry->Infos.Target = in;
        in->Marked = true;
    }
}

// Works in two stages: the part's own symbols in the range go first, and only if there were none
// are the print-track symbols of the layouts deleted. The range includes start and excludes start
// + length.
void DeleteRangeSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track, std::int32_t length,
                        std::int32_t start, TPart& part)
{
    const int partIndex = PartIndexInTrack(song, track, &part);
    const std::int32_t end = zor::checkedAdd(start, length);
    // Symbols of the part are compared by relative ticks: for a part at 1920, start 2400 and
    // length 480 give 480 to below 960.
    const std::int32_t from = zor::checkedSub(start, part.StartTick), to = zor::checkedSub(end, part.StartTick);
    auto item = partTextItem(13242, uop::Deleted, track, partIndex);
    item->Kind = ukind::Symbols;
    // Running backwards keeps the indexes still to be visited valid when a symbol is taken out.
    for (int i = part.GraficList.Count() - 1; i >= 0; --i) {
        const TGraficCharCounter& s = *part.GraficList[i];
        if (s.Tick < from || s.Tick >= to)
            continue;
        // Saved in the order of deleting (the last first), so undo, which
        // walks them backwards, puts each back at its index.
        item->Saved.Add(std::make_unique<TPlacedSymbolCopy>(part.GraficList.Extract(i), i));
        song.Modified = true;
    }
    if (!item->Saved.Empty()) {
        appendTo(record, 13242, std::move(item));
        // One symbol found in the part is enough to leave the print tracks untouched.
        return;
    }
    auto container = std::make_unique<TUndoNotenObject>(13240, scoresub::Group, ukind::Layout);
    for (int l = 0; l < song.ArrangeList.Count(); ++l) {
        TPrintTrackList* printTracks = ScoreAction_PrintTracks(ScoreAction_Layout(song, l));
        if (!printTracks)
            continue;
        for (int p = 0; p < printTracks->Count(); ++p) {
            TPrintTrackObject* t = (*printTracks)[p];
            if (t->TrackNr != track)
                continue;
            auto entry = std::make_unique<TUndoNotenObject>(13240, scoresub::Symbols, ukind::Layout);
            entry->SubKind = scoreentry::SymbolsDeleted;
            // TrackNr holds the position in the print-track list here, not the track number, and
            // Value1 holds the layout's index; replay depends on both.
            entry->TrackNr = p;
            entry->Third = -1;
            entry->Value1 = l;
            for (int i = t->TrackGraficList.Count() - 1; i >= 0; --i) {
                const TGraficCharCounter& s = *t->TrackGraficList[i];
                // Print-track symbols carry song ticks, so they are compared with the range as it
                // was passed in.
                if (s.Tick < start || s.Tick >= end)
                    continue;
                entry->Saved.Add(std::make_unique<TPlacedSymbolCopy>(t->TrackGraficList.Extract(i), i));
                song.Modified = true;
            }
            // There is no stop at the first match, so each print track showing this track gets its
            // own entry, unless it had nothing in the range.
            if (!entry->Saved.Empty())
                container->Saved.Add(std::move(entry));
        }
    }
    if (!container->Saved.Empty())
        appendTo(record, 13240, std::move(container));
}

// The clip is only read: its symbols are copied into the part, and the copies are recorded as one
// insert item. A clip without symbols adds nothing to the record.
void PasteClipPartSymbols(std::unique_ptr<TUndoBasisObject>& record, TTapeSong& song, int track,
                          std::int32_t target, const TPartClip& clip, TPart& part)
{
    const TPartClip& source = clip;
    auto item = partTextItem(13213, uop::Inserted, track, PartIndexInTrack(song, track, &part));
    item->Kind = ukind::Symbols;
    for (const auto& s : source.GraficList) {
        auto copy = TGraficCharCounter::CreateCopy(*s);
        // Clip ticks count from the paste position: target 3840 and symbol tick 120 in a part at
        // 1920 give 2040.
        copy->Tick = zor::checkedSub(zor::checkedAdd(target, s->Tick), part.StartTick);
        TGraficCharCounter* in = DoInsertGraficChar(song, part.GraficList, *copy);
        // The index is the one valid right after this insertion; later ones may shift it, which
        // the backward walk of undo reverses step by step.
        item->Saved.Add(std::make_unique<TPlacedSymbolCopy>(std::move(copy), part.GraficList.IndexOf(in)));
    }
    if (!item->Saved.Empty())
        appendTo(record, 13213, std::move(item));
}

// ---------------------------------------------------------------- relinking

namespace {

void markSymbol(TMarkedStringObj& entry, TGraficCharCounter* s)
{
    entry.Infos.Target = s;
    s->Selected = 1;
}

void markText(TMarkedStringObj& entry, TStrCounter* t)
{
    entry.Infos.Target = t;
    t->Marked = true;
}

// The tick must already be in the list's own terms, relative for a part and absolute otherwise.
// Returns null unless the lookup answers 1.
TGraficCharCounter* findSymbol(TGraficCollection& list, std::int32_t tick, const TMarkedStringObj& entry)
{
    int index = -1;
    return list.FindSymbol(tick, entry.Infos.Text, entry.Infos.Info, index) == 1 ? list[index] : nullptr;
}

// The fraction is cut, not rounded: zoom 1.5 and value 15 give 22.5 and so 22. An out-of-range
// result goes through the checked cast.
std::int32_t truncZoom(double zoom, std::int32_t value)
{
    return zor::checkedCast<std::int32_t>(zor::checkedTrunc(zoom * value));
}

// What the relinking shares across the entries: the caller's system, or
// the one found for the first text entry, which the following text
// entries keep.
struct TRelink {
    TTapeSong& Song;
    TZor_Canvas& Canvas;
    TScoreData& Layout;
    double Zoom;
    TPageLineObject* CurrentSystem; // the caller's, for notes
    TPageLineObject* TextSystem;
    // Starts as true when the caller gives a system, and turns true at the first search, so a
    // search that failed is not repeated for each text.
    bool TextSystemSought;
    // Remembers across the loop that a track symbol was found, so the selection frame is updated
    // once at the end.
    bool TrackSymbolLinked = false;
};

TPageLineTrackObject* staffOfTrack(const TPageLineObject& system, std::int32_t track)
{
    for (int i = 0; i < system.Staffs.Count(); ++i)
        if (system.Staffs[i]->TrackNumber == track)
            return system.Staffs[i];
    return nullptr;
}

// Sets the canvas font for the text of the entry's kind: chord and karaoke
// fonts at (height x zoom, cut) x 96 / the font's pixels per inch, lyric and
// line text fonts at height x zoom; rounded.
void setTextFont(TRelink& r, const TMarkedStringObj& e, const TStrCounter& text, const TPrintTrackObject* printTrack)
{
    // Without a print section there are no font settings, and the canvas keeps the font it has.
    const TPrintSectionData* section = r.Layout.PrintSection.get();
    if (!section)
        return;
    // At least 1, since the screen size is divided by it.
    const int ppi = std::max(1, r.Canvas.GetFontPixelsPerInch());
    const auto screenSize = [&](std::int32_t high) {
        // Height 20 at zoom 1.5 is cut to 30; at 120 pixels per inch, 30 x 96 / 120 gives 24.
        return zor::checkedRoundInt(static_cast<double>(truncZoom(r.Zoom, high)) * 96.0 / ppi);
    };
    const auto size = [&](std::int32_t high) { return zor::checkedRoundInt(high * r.Zoom); };
    switch (e.Kind) {
    case mk::Chord: {
        // The setting counts as on when it is absent. The chord font then comes with style 0,
        // otherwise name and style are taken from the section.
        const bool chordFont = MainSettingBool(1726, true);
        r.Canvas.SetFontName(chordFont ? std::string("Orv5a Chords") : section->MFonts);
        r.Canvas.SetFontStyle(chordFont ? 0 : section->MFontStyle);
        r.Canvas.SetFontSize(screenSize(section->C.High));
        break;
    }
    case mk::Karaoke:
        r.Canvas.SetFontName(printTrack && printTrack->WithHarmFont ? section->Harm.FontName : section->MFonts);
        r.Canvas.SetFontStyle(section->MFontStyle);
        r.Canvas.SetFontSize(screenSize(section->L.High));
        break;
    case mk::Lyric: {
        // The clamp keeps the verse valid for the three lookups below; a suffix code of 0 is
        // treated as verse 1.
        const int verse = std::clamp(text.GetSuffixCode(), 1, LyricLines);
        r.Canvas.SetFontName(section->GetLyricFontName(verse));
        r.Canvas.SetFontStyle(section->GetLyricFontStyle(verse));
        r.Canvas.SetFontSize(size(section->GetLyricFontHeight(verse)));
        break;
    }
    default:
        r.Canvas.SetFontName(section->FTkT.FontName);
        r.Canvas.SetFontStyle(section->FTkT.Style);
        r.Canvas.SetFontSize(size(section->FTkT.High));
        break;
    }
}

// Recomputes where a found text stands in the system: x at the tick's place
// in its bar, the event's xDelta as the entry's own offset; y at the text's
// line of the entry's staff (chord line above it; karaoke and lyric lines
// below it, under the second staff on the two-staff kind, a lyric below the
// verses above it; line texts from the first staff line with their own
// yDelta). A tick whose bar or staff the system lacks leaves the frame
// invalid.
void placeText(TRelink& r, TMarkedStringObj& e, TStrCounter& text, std::int32_t tick)
{
    // Searched at the first text only; the result serves the later texts too, even if their ticks
    // lie in another system.
    if (!r.TextSystem && !r.TextSystemSought) {
        r.TextSystemSought = true;
        TPageObject* page = nullptr;
        (void)r.Layout.Pages.FindLineOfTick(tick, page, r.TextSystem);
    }
    TPageLineObject* system = r.TextSystem;
    if (!system)
        return;
    TPageLineTrackObject* first = nullptr;
    TBarInfoObject* bar = system->FindBarOfTick(tick, first);
    TPageLineTrackObject* staff = staffOfTrack(*system, e.TrackNo);
    // Chords and karaoke come from lists of the whole song, so they may use the staff that the bar
    // lookup returned when their own track has none here.
    if (!staff && (e.Kind == mk::Chord || e.Kind == mk::Karaoke))
        staff = first;
    if (!bar || !staff) {
        e.FrameValid = false;
        return;
    }
    const std::int32_t tickX = bar->TickToX(tick, system->Bars->Linear);
    const bool twoStaff = staff->PrintTrack && IsTwoStaffKind(staff->PrintTrack->KeyType);
    // Distances are collected without zoom and relative to the staff's top; the zoom is applied
    // once, when ScreenY is set.
    std::int32_t lineY = staff->FirstDist;
    std::int32_t ownY = 0, block = 0;
    switch (e.Kind) {
    case mk::Chord:
        lineY = zor::checkedSub(staff->FirstDist, staff->ChordDist);
        break;
    case mk::Karaoke:
    case mk::Lyric:
        lineY = zor::checkedAdd(staff->FirstDist, staff->TextDist);
        // On the two-staff kind the line has to lie below the second staff, so its distance is
        // added.
        if (twoStaff)
            lineY = zor::checkedAdd(lineY, staff->SecondDist);
        if (e.Kind == mk::Karaoke)
            lineY = zor::checkedAdd(lineY, text.Pos);
        else if (const TPrintSectionData* section = r.Layout.PrintSection.get())
            block = section->LyricBlockHeight(std::clamp(text.GetSuffixCode(), 1, LyricLines) - 1, r.Zoom);
        break;
    default:
        ownY = text.yDelta;
        break;
    }
    // For texts this field takes the unzoomed x of the tick, whereas for notes it takes the value
    // read from the stored note.
    e.Infos.Length = tickX;
    e.Infos.ScreenX = zor::checkedAdd(system->Left, truncZoom(r.Zoom, tickX));
    // Top 100, FirstDist 20 and ChordDist 15 put a chord at zoom 2 at 100 + 2 x 5 = 110.
    e.Infos.ScreenY = zor::checkedAdd(zor::checkedAdd(staff->Top, truncZoom(r.Zoom, lineY)), block);
    e.Infos.OffsetX = text.xDelta;
    e.Infos.OffsetY = ownY;
    // Set before DrawMark, which receives the same canvas and would otherwise meet the font of the
    // text before.
    setTextFont(r, e, text, staff->PrintTrack);
    e.DrawMark(r.Canvas, r.Layout.PrintSection ? r.Layout.PrintSection->PartNr : 0, true, r.Zoom);
}

// The note at its tick and key in its part, and its laid-out note in the
// caller's system (without one, in the system of its tick).
bool relinkNote(TRelink& r, TMarkedNotenObj& n)
{
    const TPart* part = trackInRange(n.TrackNo) ? r.Song.GetPart(n.TrackNo, n.PartIndex) : nullptr;
    TNoteMsg note;
    // The part's stored notes decide whether the entry survives; the layout is asked only
    // afterwards.
    if (!part || !ReadStoredNote(*part, zor::checkedSub(n.Tick, part->StartTick), n.Key, note))
        return false;
    n.Infos.Length = note.Second;
    // The layout lookup takes a message, so a note-on is rebuilt from the key and the stored
    // velocity.
    const TMidiMsg on(144, static_cast<std::uint8_t>(n.Key), note.Velocity);
    TNoteItem* item = nullptr;
    if (r.CurrentSystem) {
        TPrintTrackObject* printTrack = nullptr;
        item = r.CurrentSystem->FindNoteOfMessage(n.TrackNo, -1, on, n.Tick, n.Tick, printTrack);
    } else {
        item = r.Layout.FindNoteAt(n.TrackNo, -1, on, n.Tick, n.Tick, nullptr);
    }
    // May be null when the note is not laid out in the system searched; the entry stays marked all
    // the same, because the note itself exists.
    n.Infos.Note = item;
    if (item)
        item->Marked = 1;
    // The bow geometry was taken from the earlier layout, so points go back to zero and the bow
    // values to -1.
    for (plat::TPoint& p : n.Infos.BowPoints)
        p = {};
    for (plat::TPoint& p : n.Infos.Bow2Points)
        p = {};
    n.Infos.BowTick = n.Infos.BowValue = n.Infos.BowPitch = n.Infos.BowValue2 = -1;
    return true;
}

// Whether the entry's object is there again (and, when it is, linked and
// placed).
bool relinkEntry(TRelink& r, TMarkedObjBase& e)
{
    TTapeSong& song = r.Song;
    TScoreData& layout = r.Layout;
    switch (e.Kind) {
    case mk::FreeObject:
        // A free object is looked up by its pointer, not by content, and its entry needs no new
        // link.
        return layout.Pages.HoldsFreeObject(static_cast<TMarkedFreeGlobalObj&>(e).FreeObject);
    case mk::Note:
        return relinkNote(r, static_cast<TMarkedNotenObj&>(e));
    case mk::Chord:
    case mk::Karaoke:
    case mk::Lyric:
    case mk::TrackText:
    case mk::MacroSymbol: {
        auto& s = static_cast<TMarkedStringObj&>(e);
        TStrCounterColl* list = nullptr;
        // Chord, karaoke and print-track texts are searched by song tick; only lyrics replace it
        // with a relative one.
        std::int32_t tick = e.Tick;
        int verse = 0;
        if (e.Kind == mk::Chord || e.Kind == mk::Karaoke) {
            list = e.Kind == mk::Chord ? &song.ChordList : &song.KaraokeList;
        } else if (e.Kind == mk::Lyric) {
            // A part's verses may hold the same syllable at one tick.
            if (TPart* part = trackInRange(e.TrackNo) ? song.GetPart(e.TrackNo, e.PartIndex) : nullptr) {
                list = &part->LyricsList;
                tick = zor::checkedSub(e.Tick, part->StartTick);
                verse = s.Infos.Verse;
            }
        } else if (TPrintTrackList* printTracks = ScoreAction_PrintTracks(&layout)) {
            if (TPrintTrackObject* pt = printTracks->Find(e.TrackNo))
                list = &pt->FreeTrackTextList;
        }
        // The verse is 0 for all kinds but lyrics. A list that could not be determined gives -1,
        // and the entry is dropped.
        const int at = list ? ScoreAction_FindText(*list, tick, s.Infos.Text, s.Infos.OffsetX, verse, -1) : -1;
        if (at < 0)
            return false;
        TStrCounter* t = (*list)[at];
        markText(s, t);
        // Takes the entry's song tick, not the converted one, since systems and bars are searched
        // by song ticks. The entry counts as found even if it cannot be placed.
        placeText(r, s, *t, e.Tick);
        return true;
    }
    case mk::PartSymbol:
    case mk::TrackSymbol:
    case mk::GlobalSymbol: {
        auto& s = static_cast<TMarkedStringObj&>(e);
        TGraficCharCounter* symbol = nullptr;
        if (e.Kind == mk::GlobalSymbol) {
            symbol = findSymbol(layout.GlobalGrafics, e.Tick, s);
        } else if (e.Kind == mk::TrackSymbol) {
            TPrintTrackList* printTracks = ScoreAction_PrintTracks(&layout);
            if (TPrintTrackObject* t = printTracks ? printTracks->Find(e.TrackNo) : nullptr)
                symbol = findSymbol(t->TrackGraficList, e.Tick, s);
        } else if (TPart* part = trackInRange(e.TrackNo) ? song.GetPart(e.TrackNo, e.PartIndex) : nullptr) {
            // Only part symbols need a relative tick; the global and print-track lists are
            // searched with the entry's own.
            symbol = findSymbol(part->GraficList, zor::checkedSub(e.Tick, part->StartTick), s);
        }
        if (!symbol)
            return false;
        markSymbol(s, symbol);
        if (e.Kind != mk::GlobalSymbol)
            if (auto* m = dynamic_cast<TMarkedSymbolObj*>(&e)) {
                m->UpdateBounds(r.Zoom);
                // Once true it stays true, whatever entries follow.
                r.TrackSymbolLinked = r.TrackSymbolLinked || e.Kind == mk::TrackSymbol;
            }
        return true;
    }
    // Entries of a kind not handled here count as gone and are unmarked by the caller.
    default:
        return false;
    }
}

} // namespace

// Goes through the whole list once and keeps only the entries whose object is found. It is to run
// after a change, when the pointers in the entries may be stale.
void RelinkMarkedObjects(TTapeSong& song, TZor_Canvas& canvas, TScoreData& layout, double zoom,
                         TPageLineObject* system, bool flag, TMarkedList& marked)
{
    (void)flag;
    // The caller's system serves notes and texts alike. Without one, notes are looked up in the
    // whole layout and the first text searches for a system.
    TRelink r{song, canvas, layout, zoom, system, system, system != nullptr};
    // Backwards, because UnmarkAt takes entries out and would otherwise shift those not yet
    // visited.
    for (int i = marked.Count() - 1; i >= 0; --i) {
        TMarkedObjBase* e = marked[i];
        // The old references may point at freed objects: forget them before
        // the entry is looked up or removed.
        if (e->Kind == mk::Note)
            static_cast<TMarkedNotenObj*>(e)->Infos.Note = nullptr;
        else if (auto* s = dynamic_cast<TMarkedStringObj*>(e))
            s->Infos.Target = nullptr;
        if (relinkEntry(r, *e))
            continue;
        if (e->Kind == mk::Note) {
            auto* n = static_cast<TMarkedNotenObj*>(e);
            // A note that is gone gives up its tied notes in both places before the entry is
            // removed.
            n->TiedNotes.reset();
            n->Infos.TiedNotes.reset();
        }
        marked.UnmarkAt(i);
    }
    // The selection frame round a single print-track symbol follows it.
    if (marked.FrameShown && r.TrackSymbolLinked)
        marked.UpdateSingleSymbolFrame();
}
