#include "editing/u_do_MarkedNotes.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// One marked note while it moves: where it stood before and what became of
// it.
struct TNoteMove {
    TMarkedNotenObj* Entry = nullptr;
    bool Found = false;
    TPart* FromPart = nullptr;
    int FromTrack = -1;
    std::int32_t FromTick = 0, FromLength = 0;
    int FromKey = 0;
    // The place its messages held within their ticks (-1 unknown).
    int FromPlace = -1;
    // Inserted at a new place (pass three repairs its links), and its
    // attributes as they were before the move.
    bool Moved = false;
    std::unique_ptr<TAttributeList> Before;
};

void insertNoteItem(TTapeSong& song, TUndoBasisObject& record, TPart& part, int track, const TNoteMsg& note,
                    int place = -1)
{
    auto item = NewEventItem(noteaction::Inserted, uop::Inserted, ukind::Notes, track,
                             PartIndexInTrack(song, track, &part));
    place = DoInsertNote(song, part, note, place);
    item->Saved.Add(std::make_unique<TUndoPlacedCopy<TNoteMsg>>(std::make_unique<TNoteMsg>(note), place));
    record.Saved.Add(std::move(item));
}

// A copy of the attributes; none for none or an empty list, as the stored
// notes keep them.
std::unique_ptr<TAttributeList> attributesCopy(const TAttributeList* source)
{
    if (!source || source->Empty())
        return nullptr;
    return TAttributeList::CreateCopy(source);
}

std::unique_ptr<TAttributeList>& attributesOf(TMarkedNotenObj& e)
{
    if (!e.Attributes)
        e.Attributes = std::make_unique<TAttributeList>();
    return e.Attributes;
}

// The new voice of a voice step on a two-staff track (voice numbers 9 and
// 13 name the two staves).
int steppedVoice(int voice, int step)
{
    if (step == 9)
        return 13;
    if (step == -9)
        return 9;
    int v = voice;
    if (step > 0 && (voice < 4 || voice == 9))
        v = voice + step;
    else if (voice - step > 0)
        v = voice + step;
    return v < 0 ? voice : v;
}

// The accordion commands on a note of an accordion tablature staff: key,
// row (Tab) and bellows direction (ChgPress) of the score part number.
void stepAccordionNote(const THarmonicaLayout& layout, TMarkedNotenObj& e, std::int32_t scorePart, int mode,
                       int step, int& key)
{
    const TNotenAttribut* n = e.Attributes ? e.Attributes->FindNotenAttribut(scorePart) : nullptr;
    std::uint8_t row = n ? n->Tab : 0;
    bool push = n && n->ChgPress != 0;
    std::uint8_t k = static_cast<std::uint8_t>(std::clamp(key, 0, 127));
    const int lastRow = std::max(0, layout.nDiskantRow - 1);
    switch (mode) {
    case markmove::Move:
    case markmove::Voice:
        AccordionMoveBySteps(layout, step, k, push, row);
        attributesOf(e)->SetTab(scorePart, row, true);
        break;
    case markmove::RowByTwo: {
        int to = row;
        if (step <= 0 && row >= 2 && row <= 4)
            to = row - 2;
        else if (step > 0 && row <= 1)
            to = row + 2;
        else if (step > 0 && row == 2 && layout.nDiskantRow == 5)
            to = 4;
        to = std::min(to, lastRow);
        if (to == row)
            break;
        AccordionChangeRow(layout, k, row, push, static_cast<std::uint8_t>(to));
        attributesOf(e)->SetTab(scorePart, to, true);
        break;
    }
    case markmove::Direction:
        AccordionChangeDirection(layout, k, row, step == 1, push);
        attributesOf(e)->SetChgPress(scorePart, push ? 1 : 0);
        break;
    case markmove::RowOfKey:
        if (AccordionFindRowOfKey(layout, k, row, step > 0, push)) {
            attributesOf(e)->SetChgPress(scorePart, push ? 1 : 0);
            attributesOf(e)->SetTab(scorePart, row, true);
        }
        break;
    case markmove::NextRow: {
        const std::uint8_t before = row;
        std::uint8_t to = step <= 0 ? 0 : static_cast<std::uint8_t>(std::min(row + 1, 3));
        AccordionNextRowWithKey(layout, k, to, push);
        to = static_cast<std::uint8_t>(std::min<int>(to, lastRow));
        if (to != before)
            attributesOf(e)->SetTab(scorePart, to, true);
        break;
    }
    default: break;
    }
    key = k;
}

// Pass one: the stored values; a moved note leaves its place, a copy keeps
// no tie or slur.
void takeStoredNotes(TTapeSong& song, TUndoBasisObject& record, std::vector<TNoteMove>& moves, bool move,
                     const TScoreData& layout)
{
    for (TNoteMove& m : moves) {
        TMarkedNotenObj& e = *m.Entry;
        if (e.TrackNo < 1 || e.TrackNo > SongTrackCount)
            continue;
        TPart* part = song.GetPart(e.TrackNo, e.PartIndex);
        if (!part || layout.FindPrintTrack(e.TrackNo) < 0)
            continue;
        TNoteMsg stored;
        if (!ReadStoredNote(*part, checkedSub(e.Tick, part->StartTick), e.Key, stored))
            continue;
        m.Found = true;
        m.FromPart = part;
        m.FromTrack = e.TrackNo;
        m.FromTick = e.Tick;
        m.FromKey = e.Key;
        m.FromLength = stored.Second;
        e.Velocity = stored.Velocity;
        e.Release = stored.Release;
        e.Flags = stored.Flags;
        e.Length = stored.Second;
        if (move) {
            e.Attributes = attributesCopy(stored.Attributes.get());
            if (auto item = DoDeleteNoteAt(song, e.TrackNo, e.Key, e.Tick, e.PartIndex)) {
                if (item->Saved.Count() > 0)
                    if (auto* c = dynamic_cast<TUndoPlacedCopy<TNoteMsg>*>(item->Saved[0]))
                        m.FromPlace = c->Index;
                record.Saved.Add(std::move(item));
            }
            continue;
        }
        if (!e.Attributes)
            e.Attributes = attributesCopy(stored.Attributes.get());
        if (e.Attributes) {
            // A copy carries no tie or slur, in no layout: its partners
            // stay linked to the original.
            for (int i = e.Attributes->Count() - 1; i >= 0; --i) {
                const std::uint8_t t = (*e.Attributes)[i]->Type;
                if (t == attr::BowStart || t == attr::BowEnd)
                    e.Attributes->DeleteAndFree(i);
            }
            if (e.Attributes->Empty())
                e.Attributes.reset();
        }
    }
}

// The part of the track holding the tick, created within the layout's
// printed bars when there is none; index follows it.
TPart* partAtTarget(TTapeSong& song, TUndoBasisObject& record, int track, std::int32_t tick,
                    const TScoreData& layout, int& index)
{
    if (TPart* p = song.Track(track).FindPartAt(tick, index))
        return p;
    // The printed bars run from the first field's start to the bar after
    // the last field (the limit).
    std::unique_ptr<TUndoBasisObject> made;
    TPart* p = PartTrackAction_GetOrCreatePart(made, song, track, layout.Fields.GetEndBar(),
                                               layout.Fields.GetStartBar(), song.TaktArtList->BarOfTick(tick));
    if (made)
        while (made->Saved.Count() > 0)
            record.Saved.Add(made->Saved.Extract(0));
    if (!p || tick < p->StartTick || tick > p->EndTick)
        return nullptr;
    index = PartIndexInTrack(song, track, p);
    return p;
}

// The moved note's own ties and slurs to a note that stays take the new
// distance before the note is put in, so its insert item holds them.
void followUnmovedPartners(TTapeSong& song, const std::vector<TNoteMove>& moves, const TNoteMove& m,
                           std::int32_t tick)
{
    TMarkedNotenObj& e = *m.Entry;
    if (!e.Attributes || tick == m.FromTick)
        return;
    for (const auto& a : *e.Attributes) {
        auto* b = dynamic_cast<TBogenAttribut*>(a.get());
        if (!b || (b->Type != attr::BowStart && b->Type != attr::BowEnd))
            continue;
        const bool start = b->Type == attr::BowStart;
        const std::int32_t old = start ? checkedAdd(m.FromTick, b->TickDelta) : checkedSub(m.FromTick, b->TickDelta);
        const bool marked = std::any_of(moves.begin(), moves.end(), [&](const TNoteMove& o) {
            return &o != &m && o.Found && o.FromTick == old && (o.FromKey == b->EndRelKey || o.FromKey == b->EndAbsKey);
        });
        int index = -1;
        const TPart* p = marked ? nullptr : song.Track(m.FromTrack).FindPartAt(old, index);
        if (!p || !p->NoteList.FindNoteAt(checkedSub(old, p->StartTick), b->EndRelKey))
            continue;
        const std::int32_t delta = start ? checkedSub(old, tick) : checkedSub(tick, old);
        if (delta > 0)
            b->TickDelta = delta;
    }
}

void updateEntry(TMarkedNotenObj& e, TTapeSong& song, int track, TPart& part, std::int32_t tick, int key)
{
    e.TrackNo = track;
    e.PartIndex = PartIndexInTrack(song, track, &part);
    e.Tick = tick;
    e.Key = key;
    e.Attributes.reset();
}

// Pass two: the new staff, track, tick and key of each note, inserted where
// it fits; a moved note that fits nowhere is put back where it was.
void placeNotes(TTapeSong& song, TUndoBasisObject& record, std::vector<TNoteMove>& moves, std::int32_t scorePart,
                int mode, int voiceStep, int staffOffset, int pitchStep, std::int32_t tickOffset, bool move,
                const TScoreData& layout)
{
    const TPrintTrackList& tracks = layout.PrintTracks();
    const std::int32_t minLength = std::max<std::int32_t>(1, TickerRes.HundredTwentyEighth);
    for (TNoteMove& m : moves) {
        if (!m.Found)
            continue;
        TMarkedNotenObj& e = *m.Entry;
        // The attributes as the note had them, should it stay where it was.
        m.Before = attributesCopy(e.Attributes.get());
        const TAttributeList* kept = m.Before.get();
        int staff = e.Infos.Staff;
        if (staffOffset != 0) {
            const int shifted = checkedAdd(staff, staffOffset);
            if (shifted >= 0 && shifted < tracks.Count())
                staff = shifted;
        }
        const TPrintTrackObject* print = staff >= 0 && staff < tracks.Count() ? tracks[staff] : nullptr;
        int track = print ? print->TrackNr : 0;
        TPart* part = nullptr;
        int index = -1;
        std::int32_t tick = e.Tick;
        int key = e.Key;
        if (print && track >= 1 && track <= SongTrackCount) {
            e.Infos.Staff = staff;
            tick = checkedAdd(e.Tick, tickOffset);
            std::int32_t length = e.Length;
            if (tick < 0) {
                length = checkedAdd(length, tick);
                tick = 0;
            }
            if (length < minLength)
                length = TickerRes.ThirtySecond;
            e.Length = length;
            e.KeyBefore = e.Key;
            if (print->KeyType == 12 && print->Layout) {
                stepAccordionNote(*print->Layout, e, scorePart, mode, mode <= markmove::Voice ? pitchStep : voiceStep,
                                  key);
            } else {
                key = checkedAdd(key, pitchStep);
                if (print->KeyType == 1 && voiceStep != 0) {
                    const int voice = e.Attributes ? e.Attributes->GetVoice(scorePart) : 0;
                    const int next = steppedVoice(voice, voiceStep);
                    if (next != voice)
                        attributesOf(e)->SetVoice(scorePart, next, false);
                }
            }
            key = std::clamp(key, 1, 127);
            part = partAtTarget(song, record, track, tick, layout, index);
            // Each note is kept inside the part that takes it: one that
            // would end after it keeps its tick.
            if (part && checkedSub(checkedAdd(tick, e.Length), 1) > part->EndTick && tick != m.FromTick) {
                tick = m.FromTick;
                part = song.Track(track).FindPartAt(tick, index);
            }
        }
        if (part && move)
            followUnmovedPartners(song, moves, m, tick);
        if (part) {
            const TNoteMsg note(static_cast<std::uint8_t>(key), e.Velocity, e.Release,
                                checkedSub(tick, part->StartTick), e.Length, e.Flags, e.Attributes.get());
            if (part->NoteList.NoteFits(note)) {
                insertNoteItem(song, record, *part, track, note);
                updateEntry(e, song, track, *part, tick, key);
                m.Moved = true;
                continue;
            }
        }
        // The note does not fit at its target: a moved note stays where it
        // was (put back, so the record holds the way back too); a copy is
        // not made.
        e.Key = e.KeyBefore = m.FromKey;
        e.Length = m.FromLength;
        if (move) {
            const TNoteMsg back(static_cast<std::uint8_t>(m.FromKey), e.Velocity, e.Release,
                                checkedSub(m.FromTick, m.FromPart->StartTick), m.FromLength, e.Flags, kept);
            if (m.FromPart->NoteList.NoteFits(back))
                insertNoteItem(song, record, *m.FromPart, m.FromTrack, back, m.FromPlace);
            updateEntry(e, song, m.FromTrack, *m.FromPart, m.FromTick, m.FromKey);
        } else {
            e.Attributes.reset();
        }
    }
}

// The bow of the partner note at (part, relative tick, key) of the given
// score part number and type; nullptr when there is none.
TBogenAttribut* partnerBow(TPart& part, std::int32_t relTick, int key, std::int32_t partNr, std::uint8_t type)
{
    TNoteFind f = part.NoteList.FindNoteAt(relTick, key);
    if (!f || !f.On.Msg->Attributes)
        return nullptr;
    return dynamic_cast<TBogenAttribut*>(f.On.Msg->Attributes->FindExactType(partNr, type));
}

// Pass three: the partners of each moved note's ties and slurs take its new
// key (and, when they stayed, the new distance).
void repairLinks(TTapeSong& song, TUndoBasisObject& record, std::vector<TNoteMove>& moves)
{
    for (TNoteMove& m : moves) {
        if (!m.Moved)
            continue;
        TMarkedNotenObj& e = *m.Entry;
        if (!m.Before)
            continue;
        struct TLink {
            std::uint8_t Type;
            std::int32_t PartNr, Delta;
            int EndKey, EndAbsKey;
        };
        std::vector<TLink> links;
        // The links as they were: their distances lead to the old places.
        for (const auto& a : *m.Before)
            if (const auto* b = dynamic_cast<const TBogenAttribut*>(a.get());
                b && (b->Type == attr::BowStart || b->Type == attr::BowEnd))
                links.push_back({b->Type, b->PartNr, b->TickDelta, b->EndRelKey, b->EndAbsKey});
        // One item per part whose partners change.
        std::map<TPart*, std::unique_ptr<TUndoNotenObject>> items;
        for (const TLink& l : links) {
            const bool start = l.Type == attr::BowStart;
            const std::int32_t markTick = start ? checkedAdd(e.MarkTick, l.Delta) : checkedSub(e.MarkTick, l.Delta);
            TPart* partnerPart = nullptr;
            int partnerTrack = -1;
            std::int32_t partnerTick = 0;
            int partnerKey = 0;
            bool stayed = false;
            for (const TNoteMove& o : moves)
                if (&o != &m && o.Found && o.Entry->MarkTick == markTick &&
                    (o.Entry->KeyBefore == l.EndKey || o.Entry->KeyBefore == l.EndAbsKey)) {
                    partnerTrack = o.Entry->TrackNo;
                    partnerPart = song.GetPart(partnerTrack, o.Entry->PartIndex);
                    partnerTick = o.Entry->Tick;
                    partnerKey = o.Entry->Key;
                    break;
                }
            if (!partnerPart) {
                // The unmoved note at the old place.
                const std::int32_t old = start ? checkedAdd(m.FromTick, l.Delta) : checkedSub(m.FromTick, l.Delta);
                int index = -1;
                partnerTrack = m.FromTrack;
                partnerPart = song.Track(m.FromTrack).FindPartAt(old, index);
                partnerTick = old;
                partnerKey = l.EndKey;
                stayed = true;
            }
            if (!partnerPart)
                continue;
            const std::int32_t rel = checkedSub(partnerTick, partnerPart->StartTick);
            TBogenAttribut* bow =
                partnerBow(*partnerPart, rel, partnerKey, l.PartNr, start ? attr::BowEnd : attr::BowStart);
            if (!bow && stayed && l.EndAbsKey != l.EndKey) {
                partnerKey = l.EndAbsKey;
                bow = partnerBow(*partnerPart, rel, partnerKey, l.PartNr, start ? attr::BowEnd : attr::BowStart);
            }
            if (!bow)
                continue;
            auto& item = items[partnerPart];
            if (!item)
                item = NewEventItem(markmove::BowLinks, uop::Bow, ukind::Notes, partnerTrack,
                                    PartIndexInTrack(song, partnerTrack, partnerPart));
            item->Saved.Add(std::make_unique<TUndoCopy<TUndoBogenAttribut>>(
                std::make_unique<TUndoBogenAttribut>(partnerKey, rel, 0, *bow)));
            bow->EndRelKey = bow->EndAbsKey = e.Key;
            if (stayed)
                bow->TickDelta = start ? checkedSub(partnerTick, e.Tick) : checkedSub(e.Tick, partnerTick);
            song.Modified = true;
        }
        for (auto& [p, item] : items)
            if (item->Saved.Count() > 0)
                record.Saved.Add(std::move(item));
    }
}

} // namespace

void DoMoveMarkedNotes(TTapeSong& song, TUndoBasisObject& record, std::int32_t scorePart, int mode, int voiceStep,
                       int staffOffset, int pitchStep, std::int32_t tickOffset,
                       const std::vector<TMarkedNotenObj*>& marked, bool move, const TScoreData& layout)
{
    std::vector<TNoteMove> moves;
    moves.reserve(marked.size());
    for (TMarkedNotenObj* e : marked)
        if (e) {
            TNoteMove m;
            m.Entry = e;
            moves.push_back(std::move(m));
        }
    takeStoredNotes(song, record, moves, move, layout);
    placeNotes(song, record, moves, scorePart, mode, voiceStep, staffOffset, pitchStep, tickOffset, move, layout);
    if (move)
        repairLinks(song, record, moves);
    song.Modified = true;
}
