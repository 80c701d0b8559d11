// Marking stored notes, deleting the marked objects as one record, the
// attribute, slur, join and tie commands on marked notes, and sounding the
// notes a click finds.

#include "score_editor/K_ScoreEditorBase.h"

#include <algorithm>
#include <map>
#include <set>

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_BarNotes.h"
#include "layout/u_Page.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace editormarks {

// Action numbers of the records.
constexpr int DeleteRecord = 13304, BowRecord = 13302, SymbolDragRecord = 13305;

// A marked note as it is stored: where it lies and a copy of it (start
// relative to the part, length in Second).
struct TStoredMark {
    TMarkedNotenObj* Entry = nullptr;
    std::int32_t Track = 0;
    int PartIndex = -1;
    TPart* Part = nullptr;
    TNoteMsg Note;
    [[nodiscard]] std::int32_t End() const { return checkedAdd(Note.Start, Note.Second); }
};

std::int32_t markTrack(const TMarkedNotenObj& e) { return e.TrackNo >= 1 ? e.TrackNo : e.Infos.Track; }

// The marked notes found stored, in the list's order (ascending tick).
std::vector<TStoredMark> storedMarks(TTapeSong& song, const TMarkedList& marks)
{
    std::vector<TStoredMark> out;
    for (const auto& e : marks) {
        if (e->Kind != mk::Note)
            continue;
        auto& n = static_cast<TMarkedNotenObj&>(*e);
        TStoredMark m;
        m.Entry = &n;
        m.Track = markTrack(n);
        m.PartIndex = n.PartIndex;
        m.Part = song.GetPart(m.Track, m.PartIndex);
        if (!m.Part || !ReadStoredNote(*m.Part, checkedSub(n.Tick, m.Part->StartTick), n.Key, m.Note))
            continue;
        out.push_back(std::move(m));
    }
    return out;
}

// The marked notes grouped by track, tracks in the order first met.
std::vector<std::vector<TStoredMark>> byTrack(std::vector<TStoredMark> all)
{
    std::vector<std::vector<TStoredMark>> out;
    for (auto& m : all) {
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.front().Track == m.Track; });
        if (it == out.end())
            out.emplace_back().push_back(std::move(m));
        else
            it->push_back(std::move(m));
    }
    return out;
}

bool onePart(const std::vector<TStoredMark>& notes)
{
    return std::all_of(notes.begin(), notes.end(), [&](const TStoredMark& m) { return m.Part == notes.front().Part; });
}

std::unique_ptr<TUndoBasisObject> newRecord(TTapeSong& song, int text)
{
    auto record = std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound);
    record->Song = &song;
    return record;
}

// How many of the first marked notes start a join or tie search: the first
// half (rounded up) plus one.
std::size_t searchCount(std::size_t n) { return std::min(n, (n + 1) / 2 + 1); }

// A later marked note of the same key that starts where or after the first
// ends, less than a quarter after that end, while the part holds the first
// note's note-off before the later one starts (the two do not overlap).
bool hasTieCandidates(const std::vector<TStoredMark>& notes, std::int32_t quarter)
{
    for (std::size_t i = 0; i < searchCount(notes.size()); ++i) {
        const TStoredMark& a = notes[i];
        for (std::size_t j = i + 1; j < notes.size(); ++j) {
            const TStoredMark& b = notes[j];
            if (b.Note.Key != a.Note.Key || b.Note.Start < a.End() || checkedSub(b.Note.Start, a.End()) >= quarter)
                continue;
            TNoteFind f = a.Part->NoteList.FindNoteAt(a.Note.Start, a.Note.Key);
            if (f && f.Off.Tick > a.Note.Start && f.Off.Tick <= b.Note.Start)
                return true;
        }
    }
    return false;
}

// The song track (1-64) and part index of the part that holds the list a
// mark's object stands in (its lyric or symbol list); false when no part
// holds it.
bool partOfList(const TTapeSong& song, const void* list, std::int32_t& track, int& partIndex)
{
    for (std::int32_t t = 1; t <= 64; ++t) {
        const TTrackHeader& h = song.Track(t);
        for (int i = 0; i < h.Parts.Count(); ++i)
            if (&h.Parts[i]->LyricsList == list || &h.Parts[i]->GraficList == list) {
                track = t;
                partIndex = i;
                return true;
            }
    }
    return false;
}

} // namespace editormarks

using namespace editormarks;

// ------------------------------------------------------------------ marking

bool TScoreEditorBase::MarkStoredNote(std::int32_t track, std::int32_t partIndex, std::int32_t tick, int key,
                                      bool clearFirst)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || track < 1 || track > 64)
        return false;
    TPart* part = song->GetPart(track, partIndex);
    if (!part)
        return false;
    const std::int32_t rel = checkedSub(tick, part->StartTick);
    TNoteFind f = part->NoteList.FindNoteAt(rel, key);
    if (!f)
        return false;
    std::vector<TPageLineObject*> lines;
    if (const TPageObject* page = CurrentPage()) {
        for (const auto& l : page->Lines)
            lines.push_back(l.get());
    } else if (FSingleLine) {
        lines.push_back(FSingleLine);
    }
    for (std::size_t li = 0; li < lines.size(); ++li) {
        TPrintTrackObject* printTrack = nullptr;
        TNoteItem* item = lines[li]->FindNoteOfMessage(track, -1, *f.On.Msg, tick, tick, printTrack);
        if (!item)
            continue;
        if (clearFirst)
            FMarkedList.UnmarkAll();
        TSymbolMsgInfos in;
        ClearHitRecord(in);
        in.Tick = tick;
        in.Track = track;
        in.Staff = printTrack ? layout->PrintTracks().IndexOf(printTrack) : 0;
        in.NoteList = &part->NoteList;
        in.Note = item;
        in.Length = checkedSub(f.Off.Tick, f.On.Tick);
        in.NoteValue1 = f.On.Msg->Data2;
        in.OffVelocity = f.Off.Msg->Data2;
        in.PartIndex = partIndex;
        in.LineIndex = ViewKind == svk::Line ? 0 : static_cast<std::int32_t>(li);
        in.Voice = f.On.Msg->Attributes ? f.On.Msg->Attributes->GetVoice(GetCurrentStaff()) : 0;
        TMarkedNotenObj* entry = FMarkedList.MarkNote(in, false);
        if (!entry)
            return false;
        entry->TrackNo = track;
        entry->PartIndex = partIndex;
        item->Marked = 1;
        return true;
    }
    return false;
}

bool TScoreEditorBase::MarkNextNote(std::int32_t tick, std::int32_t track, std::int32_t /*staff*/)
{
    TTapeSong* song = EditSong();
    if (!song || track < 1 || track > 64)
        return false;
    const TPartList& parts = song->Track(track).Parts;
    // The next note-on after the tick, else the last one before it.
    std::int32_t bestTick = -1, bestKey = -1;
    int bestPart = -1;
    bool after = false;
    for (int p = 0; p < parts.Count(); ++p) {
        const TPart& part = *parts[p];
        for (const auto& e : part.NoteList) {
            const std::int32_t abs = checkedAdd(part.StartTick, e->Tick);
            for (const TMidiMsg& m : e->Messages) {
                if (m.Status < 144 || m.Status > 159 || m.Data2 == 0)
                    continue;
                if (abs > tick) {
                    if (!after || abs < bestTick) {
                        after = true;
                        bestTick = abs;
                        bestKey = m.Data1;
                        bestPart = p;
                    }
                } else if (!after && abs >= bestTick) {
                    bestTick = abs;
                    bestKey = m.Data1;
                    bestPart = p;
                }
            }
        }
    }
    if (bestPart < 0)
        return false;
    return MarkStoredNote(track, bestPart, bestTick, bestKey, true);
}

int TScoreEditorBase::GetMarkedNoteVoice() const
{
    for (const auto& e : FMarkedList)
        if (e->Kind == mk::Note) {
            const auto& n = static_cast<const TMarkedNotenObj&>(*e);
            if (n.Infos.Note && n.Infos.Note->Msg && n.Infos.Note->Msg->Attributes)
                return n.Infos.Note->Msg->Attributes->GetVoice(GetCurrentStaff());
            return 0;
        }
    return 0;
}

// ------------------------------------------------------------------ hit test and marking

int TScoreEditorBase::HitTestStaff(const TPrintTrackObject& printTrack, TPageLineObject& line, std::int32_t x,
                                   std::int32_t y, TBarInfoObject& bar, TPageLineTrackObject& staff, TPart* part)
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout || !layout->PrintSection || !line.Bars)
        return ssm_None;
    const int barIndex = line.Bars->IndexOf(&bar);
    if (barIndex < 0)
        return ssm_None;
    const int partIndex = part ? PartIndexInTrack(*song, staff.TrackNumber, part) : -1;
    ClearHitRecord(FHit);
    // Texts and part symbols, then the score-wide symbols of the staff.
    int r = line.HitTestTexts(x, y, FLineScale, OutputCanvas(), barIndex, staff, part, printTrack,
                              *layout->PrintSection, FHit);
    bool global = false;
    if (r == 0) {
        r = line.HitTestGlobalSymbols(x, y, FLineScale, barIndex, staff, printTrack, layout->GlobalGrafics, FHit);
        global = r != 0;
    }
    if (r != 0) {
        FScreenSubSelectMode = static_cast<std::uint8_t>(r);
        if (global || (r >= ssm_TrackSymbol && r <= ssm_TrackText))
            FHit.PartIndex = -1;
        else if (r == ssm_Lyric || r == ssm_PartSymbol)
            FHit.PartIndex = partIndex;
        if (FHit.Target)
            FScreenGraficSymbol = static_cast<char32_t>(FHit.Target->GetKind());
        return r;
    }
    r = line.HitTestChordsAndKaraoke(x, y, FLineScale, OutputCanvas(), *layout->PrintSection, barIndex, staff,
                                     printTrack, ScoreNumber, KeyMap, &song->ChordList, &song->KaraokeList, FHit);
    if (r != 0) {
        FScreenSubSelectMode = static_cast<std::uint8_t>(r);
        return r;
    }
    r = line.HitTestNotes(x, y, FLineScale, barIndex, staff, part ? &part->NoteList : nullptr, FHit);
    if (r == 0)
        return ssm_None;
    FHit.Track = staff.TrackNumber;
    FHit.PartIndex = partIndex;
    FHit.Staff = staff.PrintTrackIndex;
    FHit.LineIndex = 0;
    if (const TPageObject* page = CurrentPage())
        FHit.LineIndex = page->Lines.IndexOf(&line);
    FScreenSubSelectMode = static_cast<std::uint8_t>(r);
    if (part && FHit.Note && FHit.Note->Msg) {
        const int key = FHit.Note->Msg->Data1;
        TNoteFind f = part->NoteList.FindNoteAt(checkedSub(FHit.Note->SourceTick, part->StartTick), key);
        if (f) {
            FHit.PrevTick = FHit.Tick;
            FHit.Tick = checkedAdd(part->StartTick, f.On.Tick);
            FHit.Length = checkedSub(f.Off.Tick, f.On.Tick);
            FHit.NoteValue1 = f.On.Msg->Data2;
            FHit.OffVelocity = f.Off.Msg ? f.Off.Msg->Data2 : 0;
            SoundChordAt(FHit.Tick, FHit.Track, key, part);
        }
    }
    return r;
}

void TScoreEditorBase::MarkHit(TSymbolMsgInfos& hit, std::int32_t value, double scale, bool clearFirst)
{
    if (clearFirst)
        FMarkedList.UnmarkAll();
    HideInPlaceEdit();
    const TScoreData* layout = GetScoreData();
    const int before = FMarkedList.Count();
    TMarkedObjBase* added = nullptr;
    auto stringMark = [&](std::int32_t size, plat::TFontStyles style, const std::string& font, std::uint8_t kind) {
        const int i = FMarkedList.MarkString(OutputCanvas(), hit, ScoreNumber, scale, false, size, style, font, kind);
        if (i >= 0)
            added = FMarkedList[i];
    };
    switch (FScreenSubSelectMode) {
    case ssm_Chord:
        if (layout && layout->PrintSection)
            stringMark(layout->PrintSection->C.High, layout->PrintSection->C.Style, layout->PrintSection->C.FontName,
                       mk::Chord);
        break;
    case ssm_Karaoke:
        if (layout && layout->PrintSection)
            stringMark(layout->PrintSection->K.High, layout->PrintSection->K.Style, layout->PrintSection->K.FontName,
                       mk::Karaoke);
        break;
    case ssm_Lyric:
        if (layout && layout->PrintSection) {
            const int line = std::clamp(hit.Verse, 1, 5);
            stringMark(layout->PrintSection->GetLyricFontHeight(line), layout->PrintSection->GetLyricFontStyle(line),
                       layout->PrintSection->GetLyricFontName(line), mk::Lyric);
        }
        break;
    case ssm_PartSymbol:
    case ssm_TrackSymbol:
    case ssm_GlobalSymbol: {
        const std::uint8_t kind = FScreenSubSelectMode == ssm_PartSymbol    ? mk::PartSymbol
                                  : FScreenSubSelectMode == ssm_TrackSymbol ? mk::TrackSymbol
                                                                            : mk::GlobalSymbol;
        const int i = FMarkedList.MarkSymbol(hit, static_cast<TSubSelectMode>(FScreenSubSelectMode), scale, false, kind);
        if (i >= 0) {
            added = FMarkedList[i];
            FMarkedList.UpdateSingleSymbolFrame();
        }
        break;
    }
    case ssm_MacroSymbol:
    case ssm_TrackText:
        stringMark(10, 0, "", FScreenSubSelectMode == ssm_MacroSymbol ? mk::MacroSymbol : mk::TrackText);
        break;
    case ssm_Noten:
        if (TMarkedNotenObj* n = FMarkedList.MarkNote(hit, false)) {
            n->TrackNo = hit.Track;
            n->PartIndex = hit.PartIndex;
            if (n->Infos.Note)
                n->Infos.Note->Marked = 1;
            if (FMarkedList.Count() > before)
                added = n;
        }
        break;
    default:
        break;
    }
    if (added && added->Kind != mk::Note)
        added->TrackNo = hit.Track;
    (void)value;
}

// ------------------------------------------------------------------ deleting

void TScoreEditorBase::forgetDeleted(int index)
{
    // The object is gone with its deletion: the entry must not reach it.
    if (auto* m = dynamic_cast<TMarkedStringObj*>(FMarkedList[index]))
        m->Infos.Target = nullptr;
    FMarkedList.UnmarkAt(index);
}

std::unique_ptr<TUndoBasisObject> TScoreEditorBase::DeleteMarkedObjects(std::int32_t /*staffValue*/,
                                                                         bool& layoutChanged)
{
    layoutChanged = false;
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout)
        return nullptr;
    RemoveAllPreviews();
    auto record = newRecord(*song, DeleteRecord);
    HideInPlaceEdit();
    FHit.Target = nullptr;
    for (int i = FMarkedList.Count() - 1; i >= 0; --i) {
        TMarkedObjBase& e = *FMarkedList[i];
        switch (e.Kind) {
        case mk::Note: {
            auto& n = static_cast<TMarkedNotenObj&>(e);
            const std::int32_t track = markTrack(n);
            TPart* part = song->GetPart(track, n.PartIndex);
            TNoteMsg stored;
            if (!part || !ReadStoredNote(*part, checkedSub(n.Tick, part->StartTick), n.Key, stored)) {
                n.Infos.Note = nullptr;
                break;
            }
            // The delete action takes the ties and slurs of every score
            // part off the partner notes first.
            auto list = std::make_unique<TNoteMsgList>();
            list->Add(std::make_unique<TNoteMsg>(stored));
            AppendNoteListUndo(*song, *record, uop::Deleted, list, part, track);
            if (part->NoteList.FindNoteAt(stored.Start, stored.Key)) {
                n.Infos.Note = nullptr;
                break;
            }
            FMarkedList.UnmarkAt(i);
            layoutChanged = true;
            break;
        }
        case mk::Chord:
        case mk::Karaoke: {
            auto& m = static_cast<TMarkedStringObj&>(e);
            const auto* text = dynamic_cast<const TStrCounter*>(m.Infos.Target);
            if (!text)
                break;
            const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*text);
            TStrCounter none(copy->Tick);
            auto done = e.Kind == mk::Chord ? GlobalAction_EditChord(*song, 2, *copy, none)
                                            : GlobalAction_EditLyrics(*song, 2, *copy, nullptr, none);
            if (done && !done->Saved.Empty()) {
                while (!done->Saved.Empty())
                    record->Saved.Add(done->Saved.Extract(0));
                forgetDeleted(i);
                layoutChanged = true;
            }
            break;
        }
        case mk::Lyric: {
            auto& m = static_cast<TMarkedStringObj&>(e);
            const auto* text = dynamic_cast<const TStrCounter*>(m.Infos.Target);
            std::int32_t track = 0;
            int partIndex = -1;
            if (!text || !partOfList(*song, m.Infos.NoteList, track, partIndex))
                break;
            const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*text);
            if (auto item = BuildPartTextUndo(*song, textaction::Delete, track, nullptr, *copy, partIndex)) {
                record->Saved.Add(std::move(item));
                forgetDeleted(i);
                layoutChanged = true;
            }
            break;
        }
        case mk::PartSymbol: {
            auto& m = static_cast<TMarkedSymbolObj&>(e);
            auto* symbol = dynamic_cast<TGraficCharCounter*>(m.Infos.Target);
            std::int32_t track = 0;
            int partIndex = -1;
            if (!symbol || !partOfList(*song, m.Infos.NoteList, track, partIndex))
                break;
            TGraficCollection& list = song->GetPart(track, partIndex)->GraficList;
            const int at = list.IndexOf(symbol);
            if (at < 0)
                break;
            symbol->Selected = 0;
            record->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolsDeleted, ScoreNumber, *symbol, partIndex,
                                                        track, at));
            const std::uint8_t code = symbol->Char;
            forgetDeleted(i);
            list.DeleteAndFree(at);
            if (code == 180 || code == 181 || code == 183)
                layoutChanged = true;
            break;
        }
        case mk::TrackText:
        case mk::MacroSymbol: {
            auto& s = static_cast<TMarkedStringObj&>(e);
            const auto* text = dynamic_cast<const TStrCounter*>(s.Infos.Target);
            if (!text)
                break;
            const std::unique_ptr<TStrCounter> copy = TStrCounter::CreateCopy(*text);
            if (auto item = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextsDeleted, ScoreNumber, 0, *copy,
                                                         s.Infos.Staff)) {
                record->Saved.Add(std::move(item));
                forgetDeleted(i);
            }
            break;
        }
        case mk::TrackSymbol:
        case mk::GlobalSymbol: {
            auto& s = static_cast<TMarkedSymbolObj&>(e);
            auto* symbol = dynamic_cast<TGraficCharCounter*>(s.Infos.Target);
            if (!symbol)
                break;
            const std::unique_ptr<TGraficCharCounter> kept = TGraficCharCounter::CreateCopy(*symbol);
            TGraficCharCounter& copy = *kept;
            std::unique_ptr<TUndoNotenObject> item;
            if (e.Kind == mk::TrackSymbol) {
                item = ScoreAction_ChangeTrackSymbol(*song, scoreentry::SymbolsDeleted, ScoreNumber, copy,
                                                     s.Infos.Staff);
            } else {
                // A bar mark taken out: the marks after it close up onto
                // consecutive bars in the same group of the record.
                auto own = newRecord(*song, DeleteRecord);
                TGraficCollection& list = layout->GlobalGrafics;
                const int index = list.IndexOf(symbol);
                if (auto group = ScoreAction_ChangeSymbol(*song, scoreentry::SymbolsDeleted, ScoreNumber, nullptr,
                                                          copy)) {
                    own->Saved.Add(std::move(group));
                    // The marks that followed now begin at the deleted
                    // one's index, also when it was the first.
                    if ((copy.Char == 110 || copy.Char == 111) && index >= 0)
                        ScoreAction_SpreadBarSymbolsFrom(*song, *own, list, copy, index);
                    while (!own->Saved.Empty())
                        record->Saved.Add(own->Saved.Extract(0));
                    layoutChanged = true;
                    forgetDeleted(i);
                }
                break;
            }
            if (item) {
                record->Saved.Add(std::move(item));
                layoutChanged = true;
                forgetDeleted(i);
            }
            break;
        }
        default:
            break;
        }
    }
    if (record->Saved.Empty())
        return nullptr;
    return record;
}

// ------------------------------------------------------------------ attribute commands

void TScoreEditorBase::ApplyToMarkedNotes(int command, int value)
{
    TTapeSong* song = EditSong();
    if (!song)
        return;
    if (command == 5 && FMarkedList.IsLyricPair(1))
        return;
    RemoveAllPreviews();
    std::unique_ptr<TUndoBasisObject> record;
    std::set<int> printTracks;
    // Each part with marked notes: the changed copies exchanged into it.
    std::map<std::pair<std::int32_t, int>, std::vector<TStoredMark>> parts;
    for (auto& m : storedMarks(*song, FMarkedList))
        parts[{m.Track, m.PartIndex}].push_back(std::move(m));
    for (auto& [key, notes] : parts) {
        TNoteMsgList copies;
        for (const auto& m : notes) {
            copies.Add(std::make_unique<TNoteMsg>(m.Note));
            printTracks.insert(m.Entry->Infos.Staff);
        }
        ApplyNoteAttributeCommand(command, copies, GetCurrentStaff(), value);
        if (!record)
            record = newRecord(*song, noteaction::List);
        BuildNoteChangeUndo(*record, copies, *song, *notes.front().Part, key.second, key.first);
    }
    if (!record)
        return;
    if (command == 0 && value > 0) {
        // A voice given: the staffs show their voices from now on.
        if (TScoreData* layout = GetScoreData())
            for (int index : printTracks)
                if (TPrintTrackObject* t = layout->PrintTracks().GetAt(index); t && t->Voices == 0)
                    t->Voices = 1;
        if (!record->Saved.Empty() && Owner()) {
            Owner()->ExecuteUndoable(std::move(record));
            Owner()->RebuildViews();
        }
        return;
    }
    HandUpUndo(std::move(record), true);
}

void TScoreEditorBase::ToggleVoiceGroupOfMarked()
{
    TTapeSong* song = EditSong();
    TScoreData* layout = GetScoreData();
    if (!song || !layout)
        return;
    FDropMarks.UnmarkAll();
    RemoveAllPreviews();
    std::int32_t track = -1;
    const std::vector<TStoredMark> all = storedMarks(*song, FMarkedList);
    for (const auto& m : all) {
        const TPrintTrackObject* t = layout->PrintTracks().GetAt(m.Entry->Infos.Staff);
        if (t && t->KeyType == StaffTwoStaves) {
            track = m.Track;
            break;
        }
    }
    if (track < 0)
        return;
    std::map<int, TNoteMsgList> parts;
    for (const auto& m : all)
        if (m.Track == track)
            parts[m.PartIndex].Add(std::make_unique<TNoteMsg>(m.Note));
    auto record = newRecord(*song, noteaction::List);
    for (auto& [partIndex, copies] : parts) {
        ApplyNoteAttributeCommand(17, copies, GetCurrentStaff(), 0);
        BuildNoteChangeUndo(*record, copies, *song, *song->GetPart(track, partIndex), partIndex, track);
    }
    HandUpUndo(std::move(record), true);
}

void TScoreEditorBase::ApplyToMarkedChords(int command, std::int32_t a, std::int32_t b)
{
    applyToMarkedTexts(mk::Chord, command, a, b);
}

void TScoreEditorBase::ApplyToMarkedKaraoke(int command, std::int32_t a, std::int32_t b)
{
    applyToMarkedTexts(mk::Karaoke, command, a, b);
}

void TScoreEditorBase::applyToMarkedTexts(std::uint8_t kind, int command, std::int32_t a, std::int32_t b)
{
    TTapeSong* song = EditSong();
    if (!song)
        return;
    auto record = newRecord(*song, kind == mk::Chord ? 13222 : 13225);
    for (const auto& e : FMarkedList) {
        if (e->Kind != kind)
            continue;
        const auto* text = dynamic_cast<const TStrCounter*>(static_cast<TMarkedStringObj&>(*e).Infos.Target);
        if (!text)
            continue;
        // The changed copy is exchanged into the song's entry, which keeps
        // its place among the texts of its tick.
        const std::unique_ptr<TStrCounter> entry = TStrCounter::CreateCopy(*text);
        std::unique_ptr<TStrCounter> changed = TStrCounter::CreateCopy(*text);
        ApplyCounterAttributeCommand(command, {&changed->Attributes}, ScoreNumber, b, a);
        auto done = kind == mk::Chord ? GlobalAction_EditChord(*song, 3, *entry, *changed)
                                      : GlobalAction_EditLyrics(*song, 3, *entry, nullptr, *changed);
        if (done)
            while (!done->Saved.Empty())
                record->Saved.Add(done->Saved.Extract(0));
    }
    HandUpUndo(std::move(record), true);
}

// ------------------------------------------------------------------ slurs, joins and ties

void TScoreEditorBase::AddSlurToMarked(int kind)
{
    TTapeSong* song = EditSong();
    if (!song)
        return;
    if (kind == 0 && FMarkedList.IsLyricPair(1))
        return;
    RemoveAllPreviews();
    const std::int32_t scorePart = GetCurrentStaff();
    const std::int32_t quarter = song->ppQTickerRes;
    std::unique_ptr<TUndoBasisObject> record;
    for (auto& notes : byTrack(storedMarks(*song, FMarkedList))) {
        if (!onePart(notes)) {
            ShowMessageDlgById(this, MessageCaption, SeveralPartsText, 0);
            continue;
        }
        if (notes.size() < 2) {
            ShowMessageDlgById(this, MessageCaption, TooFewNotesText, 0);
            continue;
        }
        TPart& part = *notes.front().Part;
        const int partIndex = notes.front().PartIndex;
        const std::int32_t track = notes.front().Track;
        if (!record)
            record = newRecord(*song, noteaction::List);
        if (hasTieCandidates(notes, quarter)) {
            // Repeated notes of one key become one note each run: a note
            // taken into a join is never joined again, so no two joined
            // notes of the key overlap.
            auto removed = std::make_unique<TNoteMsgList>();
            auto joined = std::make_unique<TNoteMsgList>();
            std::vector<bool> used(notes.size(), false);
            for (std::size_t i = 0; i < searchCount(notes.size()); ++i) {
                if (used[i])
                    continue;
                std::size_t last = i;
                for (std::size_t j = i + 1; j < notes.size(); ++j)
                    if (!used[j] && notes[j].Note.Key == notes[i].Note.Key &&
                        notes[j].Note.Start >= notes[last].End()) {
                        if (last == i)
                            removed->Add(std::make_unique<TNoteMsg>(notes[i].Note));
                        removed->Add(std::make_unique<TNoteMsg>(notes[j].Note));
                        used[j] = true;
                        last = j;
                    }
                if (last == i)
                    continue;
                used[i] = true;
                auto note = std::make_unique<TNoteMsg>(notes[i].Note);
                note->Second = checkedSub(notes[last].End(), note->Start);
                joined->Add(std::move(note));
            }
            AppendNoteListUndo(*song, *record, uop::Deleted, removed, &part, track);
            AppendNoteListUndo(*song, *record, uop::Inserted, joined, &part, track);
        } else {
            const TStoredMark& first = notes.front();
            const TStoredMark& last = notes.back();
            if (first.Note.Start == last.Note.Start && first.Note.Key == last.Note.Key)
                continue;
            const std::int32_t distance = checkedSub(last.Note.Start, first.Note.Start);
            TNoteMsgList pair;
            TNoteMsg* a = pair.Add(std::make_unique<TNoteMsg>(first.Note));
            TNoteMsg* b = pair.Add(std::make_unique<TNoteMsg>(last.Note));
            if (!a->Attributes)
                a->Attributes = std::make_unique<TAttributeList>();
            if (!b->Attributes)
                b->Attributes = std::make_unique<TAttributeList>();
            const auto bowKind = static_cast<std::uint8_t>(kind);
            a->Attributes->SetBow(scorePart, -1, distance, b->Key, kind, true, bowKind);
            b->Attributes->SetBow(scorePart, -1, distance, a->Key, kind, false, bowKind);
            BuildNoteChangeUndo(*record, pair, *song, part, partIndex, track);
        }
    }
    if (record && !record->Saved.Empty())
        HandUpUndo(std::move(record), true);
}

void TScoreEditorBase::TieMarkedNote(int command)
{
    TTapeSong* song = EditSong();
    if (!song)
        return;
    RemoveAllPreviews();
    const std::int32_t scorePart = GetCurrentStaff();
    std::unique_ptr<TUndoBasisObject> record;
    bool done = false;
    for (auto& notes : byTrack(storedMarks(*song, FMarkedList))) {
        if (!onePart(notes))
            continue;
        TPart& part = *notes.front().Part;
        const int partIndex = notes.front().PartIndex;
        const std::int32_t track = notes.front().Track;
        TNoteMsg first = notes.front().Note, second;
        bool pair = false;
        if (const TBogenAttribut* bow = first.FindBow(scorePart, true)) {
            pair = ReadStoredNote(part, checkedAdd(first.Start, bow->TickDelta), bow->EndRelKey, second);
        } else if (const TBogenAttribut* back = first.FindBow(scorePart, false)) {
            // The earlier note counts only when it holds the bow that starts
            // the pair: a one-sided link has nothing to change there.
            TNoteMsg earlier;
            if (ReadStoredNote(part, checkedSub(first.Start, back->TickDelta), back->EndRelKey, earlier) &&
                earlier.FindBow(scorePart, true)) {
                second = first;
                first = earlier;
                pair = true;
            }
        }
        TNoteMsgList changed;
        if (pair) {
            TNoteMsg* a = changed.Add(std::make_unique<TNoteMsg>(first));
            TNoteMsg* b = changed.Add(std::make_unique<TNoteMsg>(second));
            if (command == 11)
                a->Attributes->ToggleBowChg(scorePart, 2);
            else if (command == 13)
                a->Attributes->ToggleBowChg(scorePart, 3);
            else if (command == 12) {
                a->DeleteBow(scorePart, true);
                b->DeleteBow(scorePart, false);
            } else {
                continue;
            }
        } else if (command == 13 && !first.FindBow(scorePart, true)) {
            TNoteMsg* a = changed.Add(std::make_unique<TNoteMsg>(first));
            if (!a->Attributes)
                a->Attributes = std::make_unique<TAttributeList>();
            a->Attributes->ToggleBowChg(scorePart, 1);
        } else {
            continue;
        }
        if (!record)
            record = newRecord(*song, command == 12 ? BowRecord : noteaction::List);
        const int before = record->Saved.Count();
        BuildNoteChangeUndo(*record, changed, *song, part, partIndex, track);
        done |= record->Saved.Count() > before;
    }
    if (record && !record->Saved.Empty())
        HandUpUndo(std::move(record), true);
    RelinkMarks(1, FLineScale);
    if (!done)
        ShowMessageDlgById(this, MessageCaption, NothingToTieText, 0);
}

// ------------------------------------------------------------------ sounding


void TScoreEditorBase::SoundNote(int key, int velocity, std::int32_t track)
{
    TTapeSong* song = EditSong();
    int port = 0;
    TTrackHeader* header = song ? soundingHeader(track, port) : nullptr;
    if (!header || key < 0 || key > 127)
        return;
    header->SendNote(*song->PlayParams.Library, port, static_cast<std::uint8_t>(key),
                     static_cast<std::uint8_t>(std::clamp(velocity, 0, 127)), 64, PreviewMs);
}

void TScoreEditorBase::SoundChordAt(std::int32_t tick, std::int32_t track, int key, TPart* part)
{
    TTapeSong* song = EditSong();
    int port = 0;
    TTrackHeader* header = song ? soundingHeader(track, port) : nullptr;
    if (!header || !part)
        return;
    TNoteMsgList sounding;
    part->NoteList.GetSoundingNotes(checkedAdd(checkedSub(tick, part->StartTick), 1), sounding);
    for (const auto& n : sounding) {
        const bool clicked = n->Key == key;
        if (!clicked) {
            // A highlighted marked note of that key is not sounded again.
            bool highlighted = false;
            for (const auto& e : FMarkedList)
                if (e->Kind == mk::Note) {
                    const auto& m = static_cast<const TMarkedNotenObj&>(*e);
                    highlighted |= m.Key == n->Key && m.Infos.Note && m.Infos.Note->Marked;
                }
            if (highlighted)
                continue;
        }
        header->SendNote(*song->PlayParams.Library, port, n->Key,
                         static_cast<std::uint8_t>(clicked ? ClickedVelocity : OtherVelocity), 64, PreviewMs);
    }
}

// ------------------------------------------------------------------ bar queries

bool TScoreEditorBase::SelectCurrentBar()
{
    FScreenSubSelectMode = ssm_Bars;
    HideInPlaceEdit();
    if (FCurBar && FCurLine && FCurStaff && FCurBarNotes) {
        const plat::TRect rect{FCurBar->Left, FCurStaff->Top, FCurBar->Right, FCurStaff->Bottom};
        FSelectedBars.SetSingle(std::make_unique<TSelBarObj>(checkedSub(FCurBar->BarNumber, 1), rect, *FCurBar));
        FSelectedBars.OneStaff = true;
        FSelectedBars.FirstAnchor = FSelectedBars.SecondAnchor = FCurLine->Staffs.IndexOf(FCurStaff);
    }
    return false;
}

bool TScoreEditorBase::GetCurrentBarInfo(TGraficCharCounter*& symbol) const
{
    symbol = nullptr;
    TScoreData* layout = GetScoreData();
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !layout)
        return false;
    for (const auto& s : layout->GlobalGrafics)
        if (s->Tick == FCurBar->StartTick && s->Char == SymbolBarInfo)
            symbol = s.get();
    return true;
}

bool TScoreEditorBase::GetSelectedBarProperties(TBarInfoObject*& bar, int& position, bool& keyChanged,
                                                std::uint8_t& key, int& staffKind, std::int32_t& staffValue,
                                                TGraficCharCounter*& barInfo) const
{
    bar = nullptr;
    barInfo = nullptr;
    position = 0;
    keyChanged = false;
    key = 0;
    staffKind = 0;
    staffValue = 0;
    const TScoreData* layout = GetScoreData();
    if (!layout || FSelectedBars.Count() != 1 || FSelectedBars.FirstAnchor < 0)
        return false;
    const std::int32_t number = FSelectedBars[0]->BarNumber;
    TPageLineObject* line = nullptr;
    TPageLineTrackObject* staff = nullptr;
    const auto findIn = [&](TPageLineObject* l) {
        if (!bar && l && l->FindBarByNumber(number, FSelectedBars.FirstAnchor, staff, bar) && bar)
            line = l;
    };
    for (const auto& page : layout->Pages)
        for (const auto& l : page->Lines)
            findIn(l.get());
    findIn(FSingleLine);
    if (!bar || !line || !staff || !staff->PrintTrack)
        return false;
    const int index = line->Bars->IndexOf(bar);
    position = index == 0 ? 0 : index == line->Bars->Count() - 1 ? 1 : 2;
    for (const auto& s : layout->GlobalGrafics)
        if (s->Tick == bar->StartTick && s->Char == SymbolBarInfo)
            barInfo = s.get();
    if (KeyMap) {
        for (int i = 1; i < KeyMap->Count(); ++i)
            keyChanged |= (*KeyMap)[i]->Tick == bar->StartTick;
        key = TransposeKey(KeyAtBar(*KeyMap, bar->BarNumber), staff->PrintTrack->Transpose, false);
    }
    staffKind = staff->PrintTrack->KeyType;
    staffValue = staff->PrintTrack->SplitKey;
    return true;
}

// ------------------------------------------------------------------ pitch drag

void TScoreEditorBase::BuildDragList()
{
    TTapeSong* song = EditSong();
    RemoveDragPreviews();
    FDragNotes.clear();
    if (!song)
        return;
    for (auto& m : storedMarks(*song, FMarkedList)) {
        auto n = std::make_unique<TPlayMIDIMsgInfos>();
        n->Pitch = n->SourcePitch = m.Note.Key;
        n->Tick = checkedAdd(m.Part->StartTick, m.Note.Start);
        n->Length = m.Note.Second;
        n->Velocity = m.Note.Velocity;
        if (const TNotenAttribut* a = m.Note.Attributes ? m.Note.Attributes->FindNotenAttribut(ScoreNumber) : nullptr) {
            n->Voice = static_cast<std::uint8_t>(std::clamp<std::int32_t>(a->Voice, 0, 255));
            n->Push = a->ChgPress != 0;
            n->AltButton = a->Tab;
        }
        n->OutPort = FInsertNote.OutPort;
        n->Channel = FInsertNote.Channel;
        n->Track = m.Track;
        n->LineIndex = FInsertNote.LineIndex;
        n->Part = m.Part;
        n->SourcePush = n->Push;
        n->SourceRow = n->AltButton;
        FDragNotes.push_back(std::move(n));
    }
    FInsertNote.SourcePush = FInsertNote.Push;
    FInsertNote.SourceRow = FInsertNote.AltButton;
}

void TScoreEditorBase::HideMarkedNotes()
{
    for (const auto& e : FMarkedList) {
        if (e->Kind != mk::Note)
            continue;
        const auto& note = static_cast<const TMarkedNotenObj&>(*e);
        if (note.Infos.Note)
            note.Infos.Note->Hidden = true;
        if (note.TiedNotes)
            for (TNoteItem* piece : *note.TiedNotes)
                if (piece)
                    piece->Hidden = true;
    }
}

// ------------------------------------------------------------------ resizing a symbol by its hot spots

void TScoreEditorBase::FinishSymbolDrag(std::int32_t dx)
{
    TTapeSong* song = EditSong();
    auto* mark = FMarkedList.Count() == 1 ? dynamic_cast<TMarkedSymbolObj*>(FMarkedList[0]) : nullptr;
    auto* symbol = mark ? dynamic_cast<TGraficCharCounter*>(mark->Infos.Target) : nullptr;
    if (!song || !symbol)
        return;
    // Where the record finds the symbol again: a part's, a print track's or
    // the score-wide list.
    int voice = -1, printTrack = -1;
    if (mark->Kind == mk::PartSymbol) {
        std::int32_t track = 0;
        if (!partOfList(*song, mark->Infos.NoteList, track, voice))
            return;
        printTrack = track;
    } else if (mark->Kind == mk::TrackSymbol) {
        printTrack = mark->Infos.Staff;
    } else if (mark->Kind != mk::GlobalSymbol) {
        return;
    }
    const std::uint8_t code = symbol->Char;
    const bool located = FCurPart && FCurBar && FCurLine;
    std::int32_t e = symbol->Tick;
    if (located)
        e = FCurBar->XToTick(zor::checkedTruncInt((checkedAdd(FDownX, dx) - FCurLine->Left) / FLineScale), 1);
    std::int32_t length = symbol->LengthT;
    bool relayout = false;
    if (code == 155 || code == 161 || code == 162 || (code >= 186 && code <= 194)) {
        if (!located)
            return;
        const bool moved = code == 188 ? (e > symbol->Tick || FDragDX != 0)
                                       : (e != symbol->Tick || (code == 155 && FDragDX != 0));
        if (!moved)
            return;
        if (code == 155) {
            length = checkedAdd(length, zor::checkedRoundInt(FDragDX / FLineScale));
            relayout = true;
        } else {
            length = checkedSub(e, symbol->Tick);
        }
    } else if (code >= 180 && code <= 185) {
        if (FDragDY == 0)
            return;
        length = checkedAdd(length, zor::checkedRoundInt(FDragDY / FLineScale));
    } else if (code >= 195 && code <= 209) {
        if (!located || (FSubMoveMode != 5 && FSubMoveMode != 7))
            return;
        length = checkedSub(e, symbol->Tick);
    } else {
        return;
    }
    if (length == symbol->LengthT)
        return;
    // The symbol takes the new length; the record keeps the old one, which
    // each replay exchanges with the stored symbol's.
    const std::unique_ptr<TGraficCharCounter> old = TGraficCharCounter::CreateCopy(*symbol);
    old->Selected = 0;
    symbol->LengthT = length;
    auto group = std::make_unique<TUndoNotenObject>(SymbolDragRecord, scoresub::Group, ukind::Layout);
    // The symbol's place in its list: another symbol equal in tick, code and
    // height is then never changed in its stead.
    const TGraficCollection* list = nullptr;
    if (mark->Kind == mk::PartSymbol) {
        if (const TPart* part = song->GetPart(printTrack, voice))
            list = &part->GraficList;
    } else if (TScoreData* layout = GetScoreData()) {
        if (mark->Kind == mk::GlobalSymbol)
            list = &layout->GlobalGrafics;
        else if (printTrack >= 0 && printTrack < layout->PrintTracks().Count())
            list = &layout->PrintTracks()[printTrack]->TrackGraficList;
    }
    const int place = list ? list->IndexOf(symbol) : -1;
    group->Saved.Add(
        ScoreAction_NewSymbolUndo(scoreentry::SymbolChanged, ScoreNumber, *old, voice, printTrack, place));
    auto record = newRecord(*song, SymbolDragRecord);
    record->Saved.Add(std::move(group));
    song->Modified = true;
    if (relayout)
        RelayoutBarOfTick(symbol->Tick);
    HandUpUndo(std::move(record), true);
    RefreshMarkedSymbols();
    repaintView();
}

// ------------------------------------------------------------------ the anchor of a drag

void TScoreEditorBase::SetDragAnchor(std::int32_t x, std::int32_t /*y*/, double /*scale*/)
{
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FMarkedList.Anchor.Entry)
        return;
    const std::int32_t px = zor::checkedRoundInt((checkedSub(x, FGrabDX) - FCurLine->Left) / FLineScale);
    std::int32_t tick = 0;
    const std::int32_t columnX = FCurBar->SnapXToTick(px, tick);
    if (columnX < 0 || tick < 0)
        return;
    std::int32_t* v = FMarkedList.Anchor.Values;
    v[AnchorTick] = tick;
    v[AnchorX] = columnX;
    const TPageObject* page = CurrentPage();
    v[AnchorLine] = page ? page->Lines.IndexOf(FCurLine) : 0;
    v[AnchorTrack] = FCurStaff->PrintTrackIndex;
}

void TScoreEditorBase::DrawAnchorLine(int originX, int originY, bool fromMarks, std::int32_t dx, std::int32_t dy,
                                      double /*scale*/)
{
    const bool marks = fromMarks && FMarkedList.HasMarks() && FMarkedList.Anchor.Entry;
    const std::int32_t* v = FMarkedList.Anchor.Values;
    const int lineIndex = marks ? v[AnchorLine] : FHit.LineIndex;
    const int track = marks ? v[AnchorTrack] : FHit.Staff;
    const std::int32_t column = marks ? v[AnchorX] : FHit.BarLeft;
    const TPageObject* page = CurrentPage();
    TPageLineObject* line = page ? (lineIndex >= 0 && lineIndex < page->Lines.Count() ? page->Lines[lineIndex] : nullptr)
                                 : FSingleLine;
    if (!line)
        return;
    const TPageLineTrackObject* staff = nullptr;
    for (const auto& st : line->Staffs)
        if (st->PrintTrackIndex == track)
            staff = st.get();
    if (!staff)
        return;
    const double z = ViewZoom();
    const auto px = [&](double pageUnits, int origin) { return checkedAdd(origin, zor::checkedRoundInt(pageUnits * z)); };
    const int x1 = px(line->Left + column * FLineScale, originX);
    const int y1 = px(staff->Top + staff->FirstDist * FLineScale, originY);
    const int x2 = px(static_cast<double>(FHit.ScreenX) + FHit.PosX * FLineScale + dx, originX);
    const int y2 = px(static_cast<double>(FHit.ScreenY) + FHit.PosY * FLineScale + dy, originY);
    plat::Canvas& c = GetCanvas();
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = plat::clBlue;
    c.Pen.Mode = plat::pmNot;
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.Pen.Mode = plat::pmCopy;
}

void TScoreEditorBase::DeleteMarkedAndMarkNext()
{
    if (!FMarkedList.HasMarks())
        return;
    if (FMarkedList[0]->Kind == mk::FreeObject) {
        DeleteOrMovePageObjects();
        return;
    }
    std::int32_t track = -1, tick = 0;
    if (const TMarkedNotenObj* last = FMarkedList.GetLastMarkedNote()) {
        track = last->TrackNo >= 1 ? last->TrackNo : last->Infos.Track;
        tick = last->Tick;
    }
    bool layoutChanged = false;
    auto record = DeleteMarkedObjects(0, layoutChanged);
    if (record)
        HandUpUndo(std::move(record), true);
    if (track >= 1)
        (void)MarkNextNote(tick, track, -1);
}

