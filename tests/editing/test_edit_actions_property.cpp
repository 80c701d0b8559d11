// Seeded runs of random edit actions on the fixture song: every action's
// record is kept; undoing and redoing them, in order and interleaved at
// random, must give back the song's binary form of each step byte for byte.
// After every action no two parts of a track may overlap. The seed (and the
// actions run) are printed on failure.
//
// TESSIL_EDIT_SEEDS (count of seeds, from TESSIL_EDIT_FIRST_SEED) and
// TESSIL_EDIT_STEPS (actions per run) make longer runs; see
// bench/README.md.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_MarkedNotes.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SelectedNotes.h"
#include "editing/u_do_SymbolAction.h"
#include "layout/u_MarkedObj.h"
#include "editing/u_do_TextAction.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_Page.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PageLine.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_NotenMap.h"
#include "render/u_ScoreBase.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounter.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "sequencer/u_TapeControl.h"

namespace {
namespace test_edit_actions_property {

using namespace edittest;

namespace {

using TRecord = std::unique_ptr<TUndoBasisObject>;

// What an action gets: the song and the run's random source.
struct TActionContext {
    // Held by reference, so the run must keep the song alive as long as the context. Part pointers
    // taken from it are good within one action only, since a later action may remove, split or
    // replace parts.
    TTapeSong& Song;
    // The same generator picks the actions, fills their arguments and steers the random walk of
    // undo and redo. One draw more or less in an action shifts every later choice of the run, so a
    // seed then names a different run.
    std::mt19937& Rng;
    // Counted up before use by the part rename and the song meta text, so no two of those texts
    // are equal within a run: the first use may give "Teil1" and the next "Meta2".
    int Serial = 0; // numbers the pasted karaoke texts

    // Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so a caller must still
    // test for an empty list before using the result as an index. The plain remainder ties the
    // value to the generator's output alone, not to a library's distribution class.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Rng() % static_cast<unsigned>(n)); }
    // Both ends are included: Between(-1, 2) is -1 + Below(4), thus -1, 0, 1 or 2. When hi is
    // below lo the result is lo and nothing is drawn.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Coin() { return Below(2) == 0; }
    // The two tests use 96 and 480. The actions build their spans from it, so 4 * Quarter() is the
    // length of a 4/4 bar: 384 or 1920 ticks.
    std::int32_t Quarter() const { return Song.ppQTickerRes; }

    // A used track with a part: track number and part index (0 when none).
    int Track(int& partIndex)
    {
        // Track numbers start at 1 here, which leaves 0 free to mean that nothing was found.
        // Callers test the returned number and not the index.
        static const int used[] = {2, 3, 4, 5};
        // Earlier actions may have removed every part of a track, so an empty draw is tried again.
        // The bound ends the search when no track has parts left; with bad luck it also gives up
        // while one still has some, and the action is then skipped.
        for (int tries = 0; tries < 8; ++tries) {
            const int t = used[Below(4)];
            const int n = Song.Track(t).Parts.Count();
            if (n > 0) {
                partIndex = Below(n);
                return t;
            }
        }
        partIndex = -1;
        return 0;
    }
    // EndTick belongs to the part, hence the + 1: a part from 384 to 767 is 384 ticks long.
    // Below(PartLength(p)) is therefore a tick counted from the part's start that still lies
    // inside it.
    std::int32_t PartLength(const TPart& p) const { return p.EndTick - p.StartTick + 1; }

    // The part's notes as the note actions take them.
    std::vector<TNoteMsg> Notes(const TPart& p)
    {
        // The result holds note values of its own, not pointers into the part. An action may
        // change them, or let an edit alter the part while it walks them.
        std::vector<TNoteMsg> out;
        for (const auto& e : p.NoteList)
            for (const TMidiMsg& m : e->Messages) {
                TNoteMsg n;
                // Kind 144 is a note-on. The stored event gives only tick and key, so
                // ReadStoredNote fills in the whole note, from which the actions take start,
                // length (Second) and attributes; where it returns false the note is left out.
                if (GetMsgKind(m) == 144 && ReadStoredNote(p, e->Tick, m.Data1, n))
                    out.push_back(std::move(n));
            }
        return out;
    }
    // A few of the part's notes (none when it has none).
    std::unique_ptr<TNoteMsgList> SomeNotes(const TPart& p, int most)
    {
        // The list is never null. It is empty when the part has no notes, and the note builders
        // are then called with an empty list on purpose of the draw, not stopped beforehand.
        std::vector<TNoteMsg> all = Notes(p);
        auto list = std::make_unique<TNoteMsgList>();
        // Draws with replacement: one note can come twice, as two separate copies. The builders
        // thus also meet a second request for a note that the first has already deleted or
        // changed.
        for (int i = 0, n = Between(1, most); i < n && !all.empty(); ++i)
            list->Add(std::make_unique<TNoteMsg>(all[static_cast<std::size_t>(Below(static_cast<int>(all.size())))]));
        return list;
    }
    std::vector<TCtrlMsg> Ctrls(const TPart& p)
    {
        // Like Notes, a snapshot: ticks are counted from the part's start, and the events can be
        // walked while an action edits the part's controller list.
        std::vector<TCtrlMsg> out;
        for (const auto& e : p.CtrlList)
            for (const TMidiMsg& m : e->Messages)
                out.emplace_back(m.Status, m.Data1, m.Data2, 255, 255, e->Tick, 0);
        return out;
    }
    TCtrlMsg NewCtrl(std::int32_t tick)
    {
        // Status 176 (control change) stands three times among seven, so it comes up in three of
        // seven draws. The others are program change, pitch bend, channel pressure and key
        // pressure, one in seven each.
        static const std::uint8_t statuses[] = {176, 176, 176, 192, 224, 208, 160};
        const std::uint8_t s = statuses[Below(7)];
        // Half of the control changes use controller 7. New events therefore often share status
        // and number with ones already in the part, which random numbers from 0 to 127 would
        // seldom do.
        const auto d1 = static_cast<std::uint8_t>(s == 176 ? (Coin() ? 7 : Between(0, 127)) : Between(0, 127));
        return TCtrlMsg(s, d1, static_cast<std::uint8_t>(Between(0, 127)), 255, 255, tick, 0);
    }
    TStrCounter NewText(std::int32_t tick)
    {
        // The words differ in form and not just in spelling: plain syllables, one with a trailing
        // hyphen, a lone carriage return and one with spaces and an @ part. Undo must give back
        // each of them byte for byte.
        static const char* words[] = {"la", "Lied-", "oh", "\r", "Sonne", "mit @F1114Arial"};
        TStrCounter t(tick, words[Below(6)], Below(3) * 10, Below(2) * 5, static_cast<std::uint8_t>(Below(2)));
        // Set by hand because the constructor call above does not carry it. Values 0 to 3 give
        // texts that can differ in nothing but this field.
        t.Code = Below(4);
        return t;
    }
};

// The built-in valve tables, read once.
const TZorList<TVentilMap>& valveTables()
{
    // Built at the first call and kept to the end of the program, so the pointer handed to the
    // valve text action stays good in every run.
    static const std::unique_ptr<TZorList<TVentilMap>> tables = BuiltInValveTables();
    return *tables;
}

using TAction = std::function<TRecord(TActionContext&)>;
// Run returns the record of what it did, or null when it found nothing to act on. A null or empty
// record is a promise that the song is unchanged, and the run checks it. Name goes into the
// printed list of actions and into the message of a failed undo or redo.
struct TNamedAction {
    const char* Name;
    TAction Run;
};

// The items of a record, for the failure message.
std::string describe(const TUndoBasisObject& r)
{
    // Builds one brace group for each saved item. It only reads the record, so it can be called in
    // the middle of a failing assertion.
    std::string out;
    for (int i = 0; i < r.Saved.Count(); ++i) {
        // A record can also save objects that are no undo items. The cast yields null for those
        // and they are skipped, as they have neither kind nor code to print.
        const auto* item = dynamic_cast<const TUndoBasisObject*>(r.Saved[i]);
        if (!item)
            continue;
        out += " {kind " + std::to_string(item->Kind) + " code " + std::to_string(item->Code);
        // Held in a std::function so that the lambda can call itself: a part item may save further
        // part items, and each level opens its own bracket. The captures are references, which is
        // fine because it is not used after this loop pass.
        std::function<void(const TUndoBasisObject&)> parts = [&](const TUndoBasisObject& it) {
            if (const auto* po = dynamic_cast<const TUndoPartObject*>(&it)) {
                out += " [c" + std::to_string(po->Code);
                // The letters are short forms of the entry's fields: t track, s start tick, A
                // Second, B Third, C PartIndex, D Difference, and a closing m when Move is set. An
                // entry could read " (t3 s384 A0 B0 C1 D0)".
                for (const auto& e : po->Parts)
                    out += " (t" + std::to_string(e->TrackNr) + " s" + std::to_string(e->StartTick) + " A" +
                           std::to_string(e->Second) + " B" + std::to_string(e->Third) + " C" +
                           std::to_string(e->PartIndex) + " D" + std::to_string(e->Difference) + (e->Move ? " m" : "") + ")";
                for (const auto& sub : po->Saved)
                    if (auto* so = dynamic_cast<const TUndoBasisObject*>(sub.get()))
                        parts(*so);
                out += "]";
            }
        };
        parts(*item);
        if (const auto* n = dynamic_cast<const TUndoNotenObject*>(item))
            out += " track " + std::to_string(n->TrackNr) + " part " + std::to_string(n->PartIndex);
        // Note copies print as key@start+length, so " note 60@96+48" is key 60 from tick 96 for 48
        // ticks. Copies of other types are passed over.
        for (int k = 0; k < item->Saved.Count(); ++k)
            if (const auto* c = dynamic_cast<const TUndoCopy<TNoteMsg>*>(item->Saved[k]))
                out += " note " + std::to_string(c->Item->Key) + "@" + std::to_string(c->Item->Start) + "+" +
                       std::to_string(c->Item->Second);
        out += "}";
    }
    return out;
}

// The ticks of the song's tempo events.
std::vector<std::int32_t> tempoTicks(const TTapeSong& song)
{
    // Status 16 marks a tempo event in the song's global list. The ticks come in list order, and a
    // tick with two tempo messages is listed twice.
    std::vector<std::int32_t> ticks;
    for (const auto& e : song.GlobalCtrlColl)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status == 16)
                ticks.push_back(e->Tick);
    return ticks;
}

// Many actions return one bare item, while the run and the replay work on a record that holds its
// items in Saved. This puts the item into a compound record and takes ownership of it.
TRecord wrap(std::unique_ptr<TUndoBasisObject> item)
{
    // A null item must stay a null record. An item slot filled with null would make the record
    // look non-empty, and the run would store a step that changed nothing.
    if (!item)
        return nullptr;
    auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
    r->Saved.Add(std::move(item));
    return r;
}

// ---------------------------------------------------------------- the actions

const std::vector<TNamedAction>& actionTable()
{
    // The table is built once and picked from by index, so its order and length are part of what a
    // seed means: a new entry changes the actions that old seeds run. An action must draw all it
    // needs from the context and give up, if it has to, before it touches the song.
    static const std::vector<TNamedAction> table = {
        {"insert notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             auto notes = std::make_unique<TNoteMsgList>();
             for (int i = 0, n = c.Between(1, 3); i < n; ++i) {
                 // Now and then one that reaches past the part's end.
                 const std::int32_t len = c.Between(1, 2 * c.Quarter());
                 // One note in six starts so late that about half of it sticks out. In a part of
                 // 384 ticks a note of 100 starts at 384 - 50 = 334 and would end at 434. The max
                 // keeps the start at 0 or above when the part is shorter than half the note.
                 const std::int32_t start =
                     c.Below(6) == 0 ? std::max(0, c.PartLength(*p) - len / 2) : c.Below(c.PartLength(*p));
                 // Velocity starts at 1 because in MIDI a note-on with velocity 0 counts as a
                 // note-off.
                 notes->Add(std::make_unique<TNoteMsg>(static_cast<std::uint8_t>(c.Between(30, 90)),
                                                       static_cast<std::uint8_t>(c.Between(1, 127)), 0, start, len, 0,
                                                       nullptr));
             }
             // The second argument names the operation: 1 inserts here, and the actions below pass
             // 2 to delete and 3 to change. Part pointer and track number go along together and
             // must belong to each other.
             return BuildNoteListUndo(c.Song, 1, 0, notes, p, t);
         }},
        {"strike a key again where it ended",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const std::vector<TNoteMsg> all = c.Notes(*p);
             if (all.empty())
                 return nullptr;
             const TNoteMsg& old = all[static_cast<std::size_t>(c.Below(static_cast<int>(all.size())))];
             // The new note begins on the very tick where the old one is released, so the note-off
             // and the note-on of one key meet at one tick and have to be told apart.
             const std::int32_t at = old.Start + old.Second;
             const std::int32_t len = c.Between(1, c.Quarter());
             // Legal unless the key is struck again before the new note ends.
             const TMsgFind next = p->NoteList.FindNextMsgOfKind(144, old.Key, at);
             // With the old note at 0 for 96 ticks and a length of 48, the new one runs from 96 to
             // 144. A next strike at 144 is still legal, one at 143 is not, and the part must be
             // at least 144 ticks long.
             const bool legal = (!next || next.Tick >= at + len) && at + len <= c.PartLength(*p);
             auto notes = std::make_unique<TNoteMsgList>();
             notes->Add(std::make_unique<TNoteMsg>(old.Key, static_cast<std::uint8_t>(c.Between(1, 127)), 0, at, len,
                                                   0, nullptr));
             // A legal note must yield a record with something in it. The failure added below is
             // not fatal: the test counts as failed, yet this run goes on with the returned
             // record. A note that is not legal may be refused or taken; both are accepted here.
             TRecord r = BuildNoteListUndo(c.Song, 1, 0, notes, p, t);
             if (legal && (!r || r->Saved.Empty()))
                 ADD_FAILURE() << "key " << int(old.Key) << " struck again at " << at << " was refused";
             return r;
         }},
        {"delete notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             // May be empty, or name one note twice; either way the builder decides what ends up
             // in the record.
             auto notes = c.SomeNotes(*p, 3);
             return BuildNoteListUndo(c.Song, 2, 0, notes, p, t);
         }},
        {"change notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             auto notes = c.SomeNotes(*p, 3);
             for (auto& n : *notes) {
                 // Key, start and length stay as they were read, since they tell which stored note
                 // is meant. Velocity and the articulation are what changes.
                 n->Velocity = static_cast<std::uint8_t>(c.Between(1, 127));
                 if (c.Coin()) {
                     // A note without attributes has no list at all, so one is made before the
                     // articulation is set. In the copy this does no harm to the stored note.
                     if (!n->Attributes)
                         n->Attributes = std::make_unique<TAttributeList>();
                     n->Attributes->SetArtik(0, c.Between(1, 9));
                 }
             }
             return BuildNoteListUndo(c.Song, 3, 0, notes, p, t);
         }},
        {"delete the note at",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             std::vector<TNoteMsg> all = c.Notes(*p);
             if (all.empty())
                 return nullptr;
             const TNoteMsg& n = all[static_cast<std::size_t>(c.Below(static_cast<int>(all.size())))];
             // This call takes a song tick, hence the part's start added to the note's own. Half
             // of the draws ask one tick after the note's start, where the lookup need not find a
             // note beginning exactly there.
             return wrap(DoDeleteNoteAt(c.Song, t, n.Key, p->StartTick + n.Start + c.Below(2), pi));
         }},
        {"delete the notes of a range",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             // Length comes before start in this call. The start is a song tick inside the part,
             // but the range can reach well past the part's end.
             return wrap(DeleteRangeNotes(c.Song, t, *p, c.Between(1, 4 * c.Quarter()),
                                          p->StartTick + c.Below(c.PartLength(*p))));
         }},
        {"split the notes at a tick",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             // Starts as null and is passed by reference, so the helper itself makes the record
             // when it has something to put in. The tick for the split counts from the part's
             // start.
             TRecord r;
             BuildPartNotesUndo(r, c.Song, t, c.Below(c.PartLength(*c.Song.GetPart(t, pi))), *c.Song.GetPart(t, pi));
             return r;
         }},
        {"paste a clip's notes, controllers, texts and SysEx",
         [](TActionContext& c) -> TRecord {
             // Source and target are drawn apart and can be the same part. The clip is filled
             // before the first paste, so pasting a part into itself does not read what it has
             // just written.
             int from = 0, to = 0;
             const int ts = c.Track(from);
             const int tt = c.Track(to);
             if (!ts || !tt)
                 return nullptr;
             TPart* src = c.Song.GetPart(ts, from);
             TPart* dst = c.Song.GetPart(tt, to);
             TPartClip clip;
             // The start counts from the part's start, while the paste target below is a song
             // tick. The length of up to eight quarters may exceed what is left of the source.
             src->CopyRangeToClip(c.Below(c.PartLength(*src)), c.Between(1, 8 * c.Quarter()), false, clip);
             const std::int32_t target = dst->StartTick + c.Below(c.PartLength(*dst));
             TRecord r;
             // The four pastes share one record, so they are undone and redone as a single step.
             // The first one that has something to record makes it; the later ones add to it.
             PasteClipNotes(r, c.Song, tt, target, clip, *dst);
             PasteClipCtrls(r, c.Song, tt, target, clip, *dst);
             PasteClipTexts(r, c.Song, tt, c.Between(-1, 2), target, clip, *dst);
             PasteClipSysex(r, c.Song, tt, target, clip, *dst);
             return r;
         }},
        {"clear the links of a note",
         [](TActionContext& c) -> TRecord {
             // Fixed to the first part of track 3 rather than drawn. Other actions can remove that
             // part, so the lookup is tested for null.
             TPart* p = c.Song.GetPart(3, 0);
             if (!p)
                 return nullptr;
             auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
             // The attributes tested here are those of the snapshot. Clearing one note's link may
             // change its partner in the part, and the loop still goes on over the notes as they
             // stood at the start.
             for (const TNoteMsg& n : c.Notes(*p))
                 if (n.Attributes && c.Coin())
                     DoClearNoteLink(*r, c.Song, 0, n.Key, n.Start, 0, 3);
             return r;
         }},
        {"edit controllers",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             // A snapshot taken before the requests are made, so the requests describe events as
             // the part holds them now.
             std::vector<TCtrlMsg> have = c.Ctrls(*p);
             // By what the requests below hold, 1 inserts, 2 deletes, 3 changes values and 4 moves
             // to another tick.
             const int op = c.Between(1, 4);
             TCtrlRequests requests;
             // Picks one of the part's events, or makes up a new one when there are none. A delete
             // or change may thus name an event the part does not hold, which must then leave the
             // song as it was.
             auto existing = [&]() -> TCtrlMsg {
                 return have.empty() ? c.NewCtrl(c.Below(c.PartLength(*p)))
                                     : have[static_cast<std::size_t>(c.Below(static_cast<int>(have.size())))];
             };
             for (int i = 0, n = c.Between(1, 3); i < n; ++i) {
                 TCtrlMsg r = op == 1 ? c.NewCtrl(c.Below(c.PartLength(*p))) : existing();
                 // A change carries both states: the spare bytes keep the old values by which the
                 // event is known, the data bytes take the new ones. Saving must come first, or
                 // the old values would be overwritten.
                 if (op == 3) {
                     r.Spare1 = r.Data1;
                     r.Spare2 = r.Data2;
                     // Some control changes put 255 in both spare bytes, a number no data byte can
                     // have, so the request names no old values.
                     if (r.Status == 176 && c.Coin())
                         r.Spare1 = 255, r.Spare2 = 255;
                     r.Data2 = static_cast<std::uint8_t>(c.Between(0, 127));
                     // In a control change the first data byte is the controller number and stays.
                     // For the other statuses it is a value like the second, so it is drawn anew
                     // too.
                     if (r.Status != 176)
                         r.Data1 = static_cast<std::uint8_t>(c.Between(0, 127));
                 }
                 // Each request has its own mode beside the operation of the whole call. A move
                 // has none of its own: its first half goes in as a deletion, mode 2.
                 r.Mode = static_cast<std::uint8_t>(op == 4 ? 2 : op);
                 requests.Add(std::make_unique<TCtrlMsg>(r));
                 // The second half of a move: the same event as an insertion, mode 1, at a new
                 // tick. An event moved from 10 to 200 becomes a deletion at 10 followed by an
                 // insertion at 200, always in that order.
                 if (op == 4) {
                     r.Mode = 1;
                     r.Tick = c.Below(c.PartLength(*p));
                     requests.Add(std::make_unique<TCtrlMsg>(r));
                 }
             }
             return BuildCtrlEditUndo(c.Song, c.Coin() ? 0 : 11, op, requests, c.Coin(), *p, t);
         }},
        {"delete the controllers of a range",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             // Unlike the note ranges, the length may be 0 here, so an empty range is among the
             // cases.
             return wrap(DeleteRangeCtrls(c.Song, t, *p, c.Between(0, 4 * c.Quarter()),
                                          p->StartTick + c.Below(c.PartLength(*p))));
         }},
        {"controller function",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             std::vector<std::unique_ptr<TTrackCtrlRequests>> lists;
             auto l = std::make_unique<TTrackCtrlRequests>();
             l->Track = t;
             // A song tick somewhere in the first eight bars of 4/4, drawn without a look at the
             // parts. The values may therefore fall into a gap between parts or behind the last
             // one.
             const std::int32_t start = c.Below(8 * 4 * c.Quarter());
             // The events lie a quarter apart in rising order: from start 0 at 96 ticks per
             // quarter they are at 0, 96, 192 and so on.
             for (int i = 0, n = c.Between(1, 5); i < n; ++i)
                 l->Requests.Add(std::make_unique<TCtrlMsg>(176, 7, static_cast<std::uint8_t>(c.Between(0, 127)), 255,
                                                            255, start + i * c.Quarter(), 1));
             lists.push_back(std::move(l));
             return BuildCtrlFunctionUndo(c.Song, lists);
         }},
        {"change a controller value",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             // Made up front and filled by the loop below. When no control change is there or no
             // coin falls right, it goes back empty and the run takes the step as not done.
             auto r = std::make_unique<TUndoBasisObject>(13340, 0, ukind::Compound);
             // The old value and the controller number come from the snapshot, so each call names
             // an event as it stood before this action began.
             for (const TCtrlMsg& m : c.Ctrls(*p))
                 if (m.Status == 176 && c.Coin())
                     DoChangeCtrlValue(*r, c.Song, t, c.Between(0, 127), m.Data2, m.Data1, 176, m.Tick, pi, *p);
             return r;
         }},
        {"edit texts",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const int op = c.Between(1, 4);
             const TStrCounter fresh = c.NewText(c.Below(c.PartLength(*p)));
             // Points into the part's own list, so it must not be used once an edit has begun. The
             // insertion below does not need it.
             const TStrCounter* old = p->LyricsList.Empty() ? nullptr : p->LyricsList[c.Below(p->LyricsList.Count())];
             if (op == 1)
                 return wrap(BuildPartTextUndo(c.Song, 1, t, nullptr, fresh, pi));
             if (!old)
                 return nullptr;
             // The edit may change or free the entry it is given, and it gets the entry by
             // reference. A copy keeps the description whole for the length of the call.
             const auto stored = TStrCounter::CreateCopy(*old);
             if (op == 2)
                 return wrap(BuildPartTextUndo(c.Song, 2, t, nullptr, *stored, pi));
             if (op == 3)
                 return wrap(BuildPartTextUndo(c.Song, 3, t, &fresh, *stored, pi));
             // What is left is operation 4, a replacement through its own builder. The new text
             // brings its own tick, so it can land elsewhere than the old one.
             return BuildReplaceTextUndo(c.Song, t, pi, fresh, *stored);
         }},
        {"delete the texts of a range",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             return wrap(DeleteRangeTexts(c.Song, t, *p, c.Between(-1, 2), c.Between(1, 4 * c.Quarter()),
                                          p->StartTick + c.Below(c.PartLength(*p))));
         }},
        {"edit meta texts",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const int op = c.Between(1, 4);
             const TMetaStrCounter fresh =
                 FixtureMeta(c.Below(c.PartLength(*p)), static_cast<std::uint8_t>(c.Between(1, 7)), c.Coin() ? "A" : "Bb");
             if (op == 1)
                 return BuildMetaTextUndo(c.Song, 1, t, nullptr, fresh, *p);
             if (p->MetaList.Empty())
                 return nullptr;
             // Copied by value for the same reason as the part texts: the list may drop the entry
             // during the call.
             const TMetaStrCounter old = *p->MetaList[c.Below(p->MetaList.Count())];
             TMetaStrCounter changed = fresh;
             // In operation 3 the new event keeps the old tick, so the list stays in tick order
             // when the content is exchanged. In the others the fresh tick is used.
             changed.Tick = op == 3 ? old.Tick : fresh.Tick;
             return BuildMetaTextUndo(c.Song, op, t, &changed, old, *p);
         }},
        {"edit SysEx",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             int t = c.Track(pi);
             // Half of the calls, and those that find no part, go to the song's own SysEx list. A
             // null part and track -1 together stand for it, so both are set in step.
             TPart* p = t && c.Coin() ? c.Song.GetPart(t, pi) : nullptr;
             if (!p)
                 t = -1;
             TSysexCounterColl& list = p ? p->SysexList : c.Song.SysExColl;
             const int op = c.Between(1, 4);
             // The bytes end with 0xF7, the MIDI end mark of a SysEx message, and the first one is
             // random so that entries differ.
             auto fresh = std::make_unique<TSysexCounter>(
                 c.Below(4 * c.Quarter()), FixtureSysex({static_cast<std::uint8_t>(c.Between(0, 127)), 0x01, 0xF7}));
             if (op == 1)
                 return BuildSysexUndo(c.Song, 1, 0, 0, std::move(fresh), p, t);
             if (list.Empty())
                 return nullptr;
             const int index = c.Below(list.Count());
             // A deletion is named by its index. The entry passed along is a copy, because the
             // builder takes ownership of what it gets and the list still owns its own.
             if (op == 2)
                 return BuildSysexUndo(c.Song, 2, 0, index, std::make_unique<TSysexCounter>(*list[index]), p, t);
             if (op == 3)
                 fresh->Tick = list[index]->Tick; // an exchange in place keeps the list in tick order
             return BuildSysexUndo(c.Song, op, 0, index, std::move(fresh), p, t);
         }},
        {"delete the SysEx of a range",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             return wrap(DeleteRangeSysex(c.Song, t, *p, c.Between(1, 4 * c.Quarter()),
                                          p->StartTick + c.Below(c.PartLength(*p))));
         }},
        {"lyric marks and pasted karaoke texts",
         [](TActionContext& c) -> TRecord {
             // Two unrelated edits of the karaoke list share this entry of the table, half of the
             // draws each.
             if (c.Coin()) {
                 // Bare pointers into the song's list. They hold because nothing alters the list
                 // between here and the call. With no coin won the vector is empty.
                 std::vector<const TStrCounter*> entries;
                 for (const auto& e : c.Song.KaraokeList)
                     if (c.Coin())
                         entries.push_back(e.get());
                 return BuildLyricFlagUndo(c.Song, entries, c.Between(0, 1));
             }
             // The same texts again and again: equal entries at one tick.
             TTapeClip clip(SongTrackCount);
             // The first text lies at the clip's start, the second less than a quarter after it.
             // Only the first varies in its third value, so a later paste at the same tick can
             // meet an entry equal to it in all fields.
             clip.Texts1.AddText(0, c.Below(3), 0, "Hei-");
             clip.Texts1.AddText(c.Below(c.Quarter()), 0, 0, "ja");
             TRecord r;
             PasteKaraokeTexts(r, c.Song, c.Below(8 * c.Quarter()), clip);
             return r;
         }},
        // ---- song-wide lists and settings
        {"edit the tempo",
         [](TActionContext& c) -> TRecord {
             // Taken before the edit, so that codes 2 to 4 can aim at a tick that really holds a
             // tempo event.
             const std::vector<std::int32_t> ticks = tempoTicks(c.Song);
             const int code = c.Between(1, 5);
             const std::int32_t any = c.Below(16 * 4 * c.Quarter());
             // Code 1 inserts and may go to any tick. The other codes take a listed one, and fall
             // back to any tick when the song has no tempo events left.
             const std::int32_t tick =
                 code == 1 || ticks.empty() ? any : ticks[static_cast<std::size_t>(c.Below(static_cast<int>(ticks.size())))];
             const std::int32_t tempo = c.Between(40, 200);
             // Code 5 deletes a range and returns a bare item, so it is wrapped, while the other
             // codes return a record of their own.
             if (code == 5)
                 return wrap(GlobalAction_DeleteTempoRange(c.Song, any, any + c.Below(8 * c.Quarter())));
             return GlobalAction_EditTempo(c.Song, code, tick, tempo, c.Below(16 * 4 * c.Quarter()), tempo);
         }},
        {"change a list of tempo entries",
         [](TActionContext& c) -> TRecord {
             // Mode 1 replaces the range of the entries, 2 deletes it, 3
             // exchanges the values at existing tempo events, 4 moves them.
             const std::vector<std::int32_t> ticks = tempoTicks(c.Song);
             const int mode = c.Between(1, 4);
             std::vector<TTapeControl::TTempoEntry> entries;
             const int n = c.Between(1, 4);
             if (mode <= 2) {
                 // The next tick is at least one further on, so the entries are in strictly rising
                 // order and none share a tick.
                 std::int32_t tick = c.Below(16 * 4 * c.Quarter());
                 for (int i = 0; i < n; ++i, tick += 1 + c.Below(4 * c.Quarter()))
                     entries.push_back({tick, 0, c.Between(40, 200), 0});
             } else {
                 if (ticks.empty())
                     return nullptr;
                 // Takes neighbouring tempo events from a random one onwards, at most n. Near the
                 // end of the list there are fewer, but at least one, since an empty list has been
                 // turned away.
                 const std::size_t first = static_cast<std::size_t>(c.Below(static_cast<int>(ticks.size())));
                 // Each entry holds the event's tick, a later tick as the goal of a move, and a
                 // new value. The goals are drawn one by one, so moved events can overtake each
                 // other: 0 may go to 300 while 96 goes to 100.
                 for (std::size_t i = first; i < ticks.size() && entries.size() < static_cast<std::size_t>(n); ++i)
                     entries.push_back({ticks[i], ticks[i] + c.Between(1, 4 * c.Quarter()), c.Between(40, 200), 0});
             }
             return TTapeControl::ApplyTempoList(c.Song, mode, entries);
         }},
        {"edit the keys",
         [](TActionContext& c) -> TRecord {
             TTonartListe& keys = c.Song.TuneList;
             const auto key = static_cast<std::uint8_t>(c.Below(16));
             const int bar = c.Between(1, 16);
             // Bars count from 1, and the tick follows the meters the song has now. Earlier steps
             // may have put in 3/4 or 5/8, so multiplying by a fixed bar length would miss the bar
             // line.
             const std::int32_t tick = c.Song.TaktArtList->BarToTick(bar);
             switch (c.Below(4)) {
             case 0:
                 // Half of the calls pass -1 in place of the tick and leave only the bar number to
                 // say where.
                 return GlobalAction_ChangeKeyAt(c.Song, bar, c.Coin() ? -1 : tick, key);
             case 1:
                 return GlobalAction_EditKey(c.Song, 1, TTonartObj(bar, tick, key), key, tick, bar);
             case 2: {
                 // The first entry is left alone here and in the case below: the index starts at
                 // 1, so the list must hold at least two.
                 if (keys.Count() < 2)
                     return nullptr;
                 const TTonartObj& entry = *keys[c.Between(1, keys.Count() - 1)];
                 return GlobalAction_ChangeExistingKey(c.Song, entry.BarNr, entry.Tick, key);
             }
             default: {
                 if (keys.Count() < 2)
                     return nullptr;
                 // By value, where the case above needs only a reference for its two fields: this
                 // edit can remove or move the entry it is given.
                 const TTonartObj entry = *keys[c.Between(1, keys.Count() - 1)];
                 return GlobalAction_EditKey(c.Song, c.Coin() ? 2 : 4, entry, key, tick, bar);
             }
             }
         }},
        {"transpose the song",
         [](TActionContext& c) -> TRecord {
             // Never 0: a shift of one to four semitones up or down. The coin in the call below is
             // a separate choice.
             const int semitones = c.Coin() ? c.Between(1, 4) : -c.Between(1, 4);
             return GlobalAction_TransposeSong(c.Song, semitones, c.Coin());
         }},
        {"edit chords and lyrics",
         [](TActionContext& c) -> TRecord {
             const bool lyrics = c.Coin();
             // Chords and karaoke texts are kept in lists of one type, so one action serves both
             // and branches only at the calls.
             TStrCounterColl& list = lyrics ? c.Song.KaraokeList : c.Song.ChordList;
             static const char* chords[] = {"D7@x00212", "Em", "F#m7", "Bb@x13331"};
             TStrCounter other(c.Below(16 * c.Quarter()), lyrics ? "Wort" : chords[c.Below(4)], c.Below(3), 0, 0);
             const int code = c.Between(1, 4);
             // With nothing to delete, change or move, each code turns into an insertion. The
             // entry and its counterpart then describe the same new text.
             if (code == 1 || list.Empty()) {
                 TStrCounter entry(other.Tick, other.Text, other.Pos, 0, 0);
                 return lyrics ? GlobalAction_EditLyrics(c.Song, 1, entry, nullptr, other)
                               : GlobalAction_EditChord(c.Song, 1, entry, other);
             }
             const auto entry = TStrCounter::CreateCopy(*list[c.Below(list.Count())]);
             if (code == 3)
                 other.Tick = entry->Tick; // a change keeps the entry's tick
             // One in four lyric edits deletes a range in place of the drawn code. It starts at an
             // existing entry, so it is likely to hit at least one text.
             if (lyrics && c.Below(4) == 0)
                 return wrap(GlobalAction_DeleteLyricsRange(c.Song, entry->Tick, entry->Tick + c.Below(4 * c.Quarter())));
             return lyrics ? GlobalAction_EditLyrics(c.Song, code, *entry, nullptr, other)
                           : GlobalAction_EditChord(c.Song, code, *entry, other);
         }},
        {"edit song meta texts",
         [](TActionContext& c) -> TRecord {
             TMetaStrCounterColl& list = c.Song.MetaEvents;
             const int code = c.Between(1, 4);
             const TMetaStrCounter other = FixtureMeta(c.Below(16 * c.Quarter()), static_cast<std::uint8_t>(c.Between(1, 7)),
                                                       "Meta" + std::to_string(++c.Serial));
             // An insertion has no place in the list yet, hence index -1, and the new text is
             // passed both as the entry and as its counterpart.
             if (code == 1 || list.Empty())
                 return GlobalAction_EditMetaText(c.Song, 1, other, -1, other);
             const int index = c.Below(list.Count());
             // A copy next to the index: the builder gets the old content even when it takes the
             // entry out of the list.
             const TMetaStrCounter meta = *list[index];
             return GlobalAction_EditMetaText(c.Song, code, meta, index, other);
         }},
        {"master volume, alla breve and the opening meter style",
         [](TActionContext& c) -> TRecord {
             // The three setters add to this record rather than return one. If a setter leaves it
             // empty, because the drawn value was already set for instance, the song must be
             // unchanged.
             auto r = std::make_unique<TUndoBasisObject>(13277, 0, ukind::Compound);
             switch (c.Below(3)) {
             case 0:
                 GlobalAction_SetMasterVolume(c.Song, *r, c.Between(-50, 50));
                 break;
             case 1:
                 GlobalAction_SetScoreOption(*r, c.Song, 0, c.Between(0, 3), c.Coin());
                 break;
             default:
                 GlobalAction_SetFirstMeterStyle(*r, c.Song, c.Between(0, 5), c.Between(0, 3));
                 break;
             }
             return r;
         }},
        // ---- parts, as the part actions record them
        {"rename, grow, shrink or transpose a part",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const int pick = c.Below(4);
             const std::uint8_t code = pick == 0   ? partcode::Renamed
                                       : pick == 1 ? partcode::Grown
                                       : pick == 2 ? partcode::Shrunk
                                                   : partcode::Transposed;
             // Used by the rename and the transposition only. Growing and shrinking go through the
             // part length action, which fills a record of its own, and this item is then dropped.
             auto item = PartTrackAction_NewItem(13213, code);
             const TPartList& parts = c.Song.Track(t).Parts;
             switch (pick) {
             case 0:
                 // The old name has to go into the item before the part gets the new one; the
                 // other way round, undo would have nothing to return to.
                 item->AddPart(t, 0, p->Name, nullptr, p->StartTick, pi, 0);
                 PartTrackAction_SetPartName(c.Song, *p, "Teil" + std::to_string(++c.Serial));
                 break;
             case 1:
                 if (pi + 1 < parts.Count())
                     return nullptr; // only the last part of a track has room
             {
                 // As the part length action records it: with both last
                 // ticks, which a later meter change leaves apart from the
                 // bars.
                 auto r = std::make_unique<TUndoBasisObject>(13287, 0, ukind::Compound);
                 PartTrackAction_ChangePartLength(*r, c.Song, t, 2, *p);
                 return r;
             }
             case 2:
                 // One bar is taken off, so the part needs two to keep one.
                 if (p->TaktNum < 2)
                     return nullptr;
             {
                 auto r = std::make_unique<TUndoBasisObject>(13287, 0, ukind::Compound);
                 PartTrackAction_ChangePartLength(*r, c.Song, t, -1, *p);
                 return r;
             }
             default: {
                 // A shift of one to five semitones either way, never 0, kept in the item because
                 // undo must know how far to go back.
                 item->Value = c.Coin() ? c.Between(1, 5) : -c.Between(1, 5);
                 item->AddPart(t, 0, p->Name, nullptr, p->StartTick, pi, 0);
                 // What the transposition returns is saved with the item. The amount alone could
                 // not tell undo which notes it must treat differently from the rest.
                 auto stayed = std::make_unique<TStayedNotes>(t, p->StartTick);
                 stayed->Notes = PartTrackAction_TransposePart(c.Song, *p, item->Value);
                 item->Saved.Add(std::move(stayed));
                 break;
             }
             }
             return wrap(std::move(item));
         }},
        {"insert or remove a part",
         [](TActionContext& c) -> TRecord {
             const std::int32_t bar = 4 * c.Quarter();
             if (c.Coin()) {
                 // A new part on track 6 in a free stretch.
                 const std::int32_t first = c.Below(8);
                 // Sixteen 4/4 bars in, plus up to seven: at 96 ticks per quarter the start lies
                 // between 6144 and 8832. The last tick is start + 2 * bar - 1 because the end
                 // belongs to the part.
                 const std::int32_t start = 16 * bar + first * bar;
                 // Also an unused track may hold parts the run put there.
                 if (!c.Song.Track(6).IsRangeFree(start, start + 2 * bar - 1))
                     return nullptr;
                 auto p = std::make_unique<TPart>("Neu", start, start + 2 * bar - 1, ptype::Normal, 2, 2, 16 + first);
                 AddFixtureNote(*p, 0, c.Quarter(), c.Between(40, 80));
                 // The song takes the part over and p is empty afterwards, so the returned pointer
                 // is the one to use from here on.
                 TPart* in = PartTrackAction_AddPart(c.Song, 6, std::move(p));
                 auto item = PartTrackAction_NewItem(13213, partcode::Inserted);
                 // The null in the place of a part says that the record does not own one: the
                 // inserted part lives in the song. The removal below passes the part itself
                 // there.
                 item->AddPart(6, 0, in->Name, nullptr, in->StartTick, 0, 0);
                 return wrap(std::move(item));
             }
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const std::int32_t start = p->StartTick;
             auto item = PartTrackAction_NewItem(13213, partcode::Removed);
             // The part is taken out of its track and handed to the record instead of being freed.
             // Undo can then put it back with all its notes, texts and symbols.
             item->AddPart(t, 0, p->Name, PartTrackAction_UnlinkPart(c.Song, t, p), start, pi, 0);
             return wrap(std::move(item));
         }},
        {"set a margin or distance of a layout",
         [](TActionContext& c) -> TRecord {
             static const std::uint8_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 23, 25};
             // The 16 must match the length of the list above. The same holds for the other
             // constant bounds used with lists in this table.
             const std::uint8_t kind = kinds[c.Below(16)];
             return ScoreAction_SetMarginValue(c.Song, kind, c.Below(4), c.Between(0, 600), c.Below(6));
         }},
        {"change a stored system value or bar-line offset",
         [](TActionContext& c) -> TRecord {
             static const std::uint8_t kinds[] = {9, 10, 11, 12, 13, 14, 15, 16, 17};
             const std::uint8_t kind = kinds[c.Below(9)];
             const std::int32_t bar = 4 * c.Quarter();
             // Kinds 15 and 17 address a bar line by its tick, the others by a small index. So the
             // same argument is a multiple of the 4/4 bar in one case and 0 to 6 in the other.
             const bool barLine = kind == 15 || kind == 17;
             const std::int32_t at = barLine ? bar * c.Below(10) : c.Below(7);
             // Half of the calls pass a change of 0, and the rest may draw 0 as well.
             const std::int32_t delta = c.Coin() ? 0 : c.Between(-60, 60);
             return ScoreAction_ChangeLayoutValue(c.Song, kind, c.Below(3), delta, at, c.Below(5));
         }},
        {"change the bar count or lock of a system",
         [](TActionContext& c) -> TRecord {
             const std::uint8_t kind = static_cast<std::uint8_t>(c.Between(18, 20));
             return ScoreAction_SetSystemBarCount(c.Song, kind, c.Below(3), c.Below(5), c.Below(5));
         }},
        {"hide or show bars",
         [](TActionContext& c) -> TRecord {
             std::unique_ptr<TUndoBasisObject> r;
             // One or two calls write into the same record. The second works on what the first
             // left, so undo has to take them back in reverse order.
             for (int i = 0, n = c.Between(1, 2); i < n; ++i) {
                 const std::int32_t first = c.Between(1, 14);
                 ScoreAction_ShowHideBars(c.Song, r, c.Below(3), c.Coin(), first, first + c.Below(4));
             }
             return r;
         }},
        {"switch the display of a print track",
         [](TActionContext& c) -> TRecord {
             return wrap(ScoreAction_SetPrintTrackSwitches(c.Song, true, c.Below(3), "", c.Below(3), 0, c.Below(4)));
         }},
        {"insert or delete a score symbol or line text",
         [](TActionContext& c) -> TRecord {
             const int l = c.Below(3);
             TScoreData* layout = c.Song.GetScoreData(l);
             // -1 stands for the symbols of the whole layout, 0 and up for a print track. With
             // three print tracks Below(4) - 1 gives -1, 0, 1 or 2, and with none it is always -1.
             const int pt = c.Below(layout->PrintTracks().Count() + 1) - 1;
             const std::int32_t tick = c.Quarter() * c.Below(40);
             switch (c.Below(4)) {
             case 0: {
                 TGraficCharCounter s(tick, c.Between(0, 40), 0, static_cast<std::uint8_t>(c.Between(60, 64)), 0, 0,
                                      0);
                 return wrap(pt < 0 ? ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolsInserted, l, nullptr, s)
                                    : ScoreAction_ChangeTrackSymbol(c.Song, scoreentry::SymbolsInserted, l, s, pt));
             }
             case 1: {
                 const TGraficCollection& list =
                     pt < 0 ? layout->GlobalGrafics : layout->PrintTracks()[pt]->TrackGraficList;
                 if (list.Empty())
                     return nullptr;
                 // A copy describes the symbol to delete, so the description outlives the entry in
                 // the list.
                 auto s = TGraficCharCounter::CreateCopy(*list[c.Below(list.Count())]);
                 return wrap(pt < 0 ? ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolsDeleted, l, nullptr, *s)
                                    : ScoreAction_ChangeTrackSymbol(c.Song, scoreentry::SymbolsDeleted, l, *s, pt));
             }
             // Two of the four draws end here, so line texts come up as often as inserting and
             // deleting symbols together. They belong to a print track, which is why -1 is turned
             // away.
             default: {
                 if (pt < 0)
                     return nullptr;
                 const TStrCounterColl& texts = layout->PrintTracks()[pt]->FreeTrackTextList;
                 static const std::uint8_t kinds[] = {13, 14, 15, 16};
                 const std::uint8_t kind = kinds[c.Below(4)];
                 // Kind 13 puts in a new text and is also the way out when the track has none. The
                 // other three kinds work on a copy of an existing text.
                 if (kind == 13 || texts.Empty()) {
                     TStrCounter t(tick, c.Coin() ? "dolce" : "piu mosso", 0, 0, 0);
                     return wrap(ScoreAction_ChangeLyricEntry(c.Song, 13, l, 0, t, pt));
                 }
                 auto t = TStrCounter::CreateCopy(*texts[c.Below(texts.Count())]);
                 // Kind 15 is the one that gets new words. The offset of up to four quarters in
                 // the call below is passed for each kind.
                 if (kind == 15)
                     t->Text = c.Coin() ? "a tempo" : "dolce";
                 return wrap(ScoreAction_ChangeLyricEntry(c.Song, kind, l, c.Quarter() * c.Between(-4, 4), *t, pt));
             }
             }
         }},
        {"change a bar-info symbol, or a multi-bar rest and spread it",
         [](TActionContext& c) -> TRecord {
             const int l = c.Below(3);
             TGraficCollection& list = c.Song.GetScoreData(l)->GlobalGrafics;
             const std::int32_t bar = 4 * c.Quarter();
             const std::int32_t tick = bar * c.Below(12);
             // Set by FindSymbol and used as an index only after it has returned 1.
             int at = -1;
             if (c.Coin()) {
                 // The bar properties of a bar: a bar-info symbol placed
                 // first, changed when it is there.
                 if (list.FindSymbol(tick, SymbolCodeText(SymbolBarInfo), 0, at) != 1) {
                     TGraficCharCounter fresh(tick, 0, 0, SymbolBarInfo, 0, 0, 0);
                     // The bar properties travel as an attribute of the symbol. It is filled first
                     // and then moved into the symbol's list, after which info is empty.
                     auto info = std::make_unique<TBarInfoAttribut>();
                     info->Info.KeyChange = static_cast<std::uint8_t>(c.Between(1, 2));
                     fresh.Attributes = std::make_unique<TAttributeList>();
                     fresh.Attributes->Add(std::move(info));
                     return wrap(ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolsInserted, l, nullptr, fresh));
                 }
                 auto edited = TGraficCharCounter::CreateCopy(*list[at]);
                 // The new properties go in through this separate object, as values set in a
                 // dialog would, while the symbol passed beside it is an unchanged copy. The
                 // multi-bar rest below does the opposite: no dialog, and the new value in the
                 // copy.
                 TBarInfoAttribut dialog;
                 dialog.Info.ShowBarNr = static_cast<std::uint8_t>(c.Between(1, 2));
                 dialog.Info.BarChange = static_cast<std::uint8_t>(c.Below(3));
                 return wrap(ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolChanged, l, &dialog, *edited));
             }
             // A multi-bar rest: its mark and the marks of the bars after
             // it placed first; changed and spread when it is there.
             if (list.FindSymbol(tick, SymbolCodeText(110), 0, at) != 1) {
                 // One to four marks, code 110 for the first bar and 111 for those after it. Each
                 // lies 0 to 2 ticks behind its bar's start, so the spreading also meets marks
                 // that are not exactly on the bar line.
                 auto r = std::make_unique<TUndoBasisObject>(13240, 0, ukind::Compound);
                 for (int k = 0, n = c.Between(1, 4); k < n; ++k) {
                     TGraficCharCounter mark(tick + k * bar + c.Below(3), 0, 0, k == 0 ? 110 : 111, 0, 0, 0);
                     r->Saved.Add(ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolsInserted, l, nullptr, mark));
                 }
                 return r;
             }
             auto edited = TGraficCharCounter::CreateCopy(*list[at]);
             // Val2 takes 2 to 5. The change is recorded first and the spreading adds to the same
             // record, so one undo takes both back.
             edited->Val2 = c.Between(2, 5);
             auto r = wrap(ScoreAction_ChangeSymbol(c.Song, scoreentry::SymbolChanged, l, nullptr, *edited));
             // Without a record nothing was changed and there is nothing to spread. The call
             // passes the list's own entry at the index, not the edited copy, so it sees the
             // symbol as the change left it.
             if (r)
                 ScoreAction_SpreadBarSymbols(c.Song, *r, list, *list[at], at);
             return r;
         }},
        {"paste score symbols and texts n times",
         [](TActionContext& c) -> TRecord {
             TTapeClip clip(64);
             // The clip is made by hand: one print track with a symbol at its start and a text a
             // quarter later, and one symbol for the whole layout. Both kinds of content are thus
             // there whichever paste is drawn.
             auto p = std::make_unique<TPrintTrackClip>();
             p->Symbols.InsertSymbol(0, 12, 0, 60, 0, 0, 0, 0, nullptr);
             p->Texts.AddText(c.Quarter(), 0, 0, "dolce");
             clip.PrintTrackClips.Add(std::move(p));
             clip.GlobalGrafics.InsertSymbol(0, 0, 0, 126, 0, 0, 0, 0, nullptr);
             auto r = std::make_unique<TUndoBasisObject>(13243, 0, ukind::Compound);
             // The step is one 4/4 bar and so no shorter than the clip's content. With n = 3 and a
             // start of 384 the copies begin at 384, 768 and 1152 at 96 ticks per quarter.
             const std::int32_t start = 4 * c.Quarter() * c.Below(12), step = 4 * c.Quarter();
             const int l = c.Below(3), n = c.Between(1, 3);
             if (c.Coin())
                 ScoreAction_PasteClipRepeated(*r, c.Song, l, n, step, start, 0, clip);
             else
                 ScoreAction_PasteClipSymbols(*r, c.Song, l, n, step, start, clip);
             return r;
         }},
        {"delete score symbols and texts of a span",
         [](TActionContext& c) -> TRecord {
             auto r = std::make_unique<TUndoBasisObject>(13246, 0, ukind::Compound);
             const std::int32_t bar = 4 * c.Quarter(), start = bar * c.Below(8);
             // The two deletions measure differently: the first takes a start and a length, the
             // second a start and an end tick with a layout number between them, which may be -1.
             if (c.Coin())
                 ScoreAction_DeleteTrackRange(*r, c.Song, start, bar * c.Between(1, 3));
             else
                 GlobalAction_DeleteScoreSymbols(c.Song, *r, start, c.Below(4) - 1, start + bar * c.Between(1, 6));
             return r;
         }},
        {"insert or remove layout time",
         [](TActionContext& c) -> TRecord {
             auto r = std::make_unique<TUndoBasisObject>(13263, 0, ukind::Compound);
             // Both values are whole quarters, so time can be put in or taken out in the middle of
             // a bar. The three helpers below add to the one record.
             const std::int32_t at = c.Quarter() * c.Below(40), ticks = c.Quarter() * c.Between(1, 8);
             switch (c.Below(3)) {
             case 0:
                 ScoreAction_InsertTime(*r, c.Song, ticks, at, c.Below(3));
                 break;
             case 1:
                 ScoreAction_RemoveTime(*r, c.Song, ticks, at, c.Below(3));
                 break;
             default:
                 ScoreAction_ShiftTrackTexts(*r, c.Song, c.Below(3), ticks, at, c.Below(4));
                 break;
             }
             return r;
         }},
        {"add, delete, move, copy, resize or reorder page objects",
         [](TActionContext& c) -> TRecord {
             const int l = c.Below(3), page = c.Below(2);
             TScoreData* layout = c.Song.GetScoreData(l);
             TFreeDrawList& list = layout->Pages[page]->FreeDraws;
             // Pointers to objects the page owns, picked by coin and in page order. The list may
             // be empty, and then the calls below have nothing to do.
             std::vector<TFreeDrawMainObject*> some;
             for (int i = 0; i < list.Count(); ++i)
                 if (c.Coin())
                     some.push_back(list[i]);
             switch (c.Below(6)) {
             case 0:
                 return ScoreAction_AddPageObject(
                     c.Song, l, page,
                     std::make_unique<TFreeDrawLineObject>(c.Between(0, 900), c.Between(0, 900), 200, 0, ""));
             case 1:
                 return ScoreAction_DeletePageObjects(c.Song, l, page, some);
             case 2: {
                 // Moving and copying can lead to another page, so each object is named together
                 // with the page it is on now. The page step is -1, 0 or 1 and may point beyond
                 // the first or last page.
                 std::vector<TPageObjectRef> refs;
                 for (TFreeDrawMainObject* o : some)
                     refs.push_back({page, o});
                 if (c.Coin())
                     return ScoreAction_MovePageObjects(c.Song, l, c.Between(-1, 1), c.Between(-50, 50),
                                                        c.Between(-50, 50), c.Coin(), refs, 1);
                 return ScoreAction_InsertPageObjectCopies(c.Song, l, c.Between(-1, 1), 10, 10, refs);
             }
             case 3: {
                 TStateCanvas measure(1, 600, nullptr);
                 // The two factors are 0, 0.5 or 1. The canvas is there only to measure with and
                 // draws nothing that is kept.
                 return ScoreAction_ResizePageObjects(c.Song, measure, l, c.Below(3) * 0.5, c.Below(3) * 0.5, 0, 0,
                                                      some, page);
             }
             default:
                 return ScoreAction_ChangePageObjects(c.Song, l, page, c.Coin() ? 1 : -1, some);
             }
         }},
        {"move marked part symbols or lyrics",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             TScoreData& layout = *c.Song.GetScoreData(c.Below(3));
             std::unique_ptr<TUndoBasisObject> r;
             const std::int32_t dt = c.Quarter() * c.Between(-12, 12);
             if (c.Coin()) {
                 // One vector owns the marks, the other lists them for the call. As the owner
                 // holds pointers, its growth does not move the marks and the bare pointers stay
                 // good until the action returns.
                 std::vector<std::unique_ptr<TMarkedSymbolObj>> entries;
                 std::vector<TMarkedSymbolObj*> marked;
                 for (const auto& s : p->GraficList) {
                     if (!c.Coin())
                         continue;
                     TSymbolMsgInfos infos;
                     // Marks carry song ticks while the part's symbols count from its start, so
                     // the start is added. A symbol at 96 in a part from 384 is marked at 480.
                     infos.Tick = p->StartTick + s->Tick;
                     infos.Text = std::string(1, static_cast<char>(s->Char));
                     infos.Info = s->yPos;
                     entries.push_back(std::make_unique<TMarkedSymbolObj>(infos));
                     entries.back()->TrackNo = t;
                     entries.back()->PartIndex = pi;
                     marked.push_back(entries.back().get());
                 }
                 DoMoveMarkedSymbols(r, c.Song, layout, marked, c.Coin(), c.Coin(), dt, c.Between(-30, 30));
                 return r;
             }
             std::vector<std::unique_ptr<TMarkedStringObj>> entries;
             std::vector<TMarkedStringObj*> marked;
             for (const auto& l : p->LyricsList) {
                 // About one text in three is marked, so that the moved texts have unmarked
                 // neighbours to pass or to meet.
                 if (c.Below(3) != 0)
                     continue;
                 TSymbolMsgInfos infos;
                 infos.Tick = p->StartTick + l->Tick;
                 infos.Text = l->Text;
                 infos.OffsetX = l->xDelta;
                 entries.push_back(std::make_unique<TMarkedStringObj>(mk::Lyric, infos));
                 entries.back()->TrackNo = t;
                 entries.back()->PartIndex = pi;
                 marked.push_back(entries.back().get());
             }
             DoMoveMarkedLyrics(r, c.Song, layout, dt, marked);
             return r;
         }},
        {"move, copy or step marked notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const std::vector<TNoteMsg> all = c.Notes(*p);
             if (all.empty())
                 return nullptr;
             // Layout 2 holds the two-staff and the accordion staff.
             const int l = c.Below(3);
             TScoreData& layout = *c.Song.GetScoreData(l);
             std::vector<std::unique_ptr<TMarkedNotenObj>> entries;
             std::vector<TMarkedNotenObj*> marked;
             for (int i = 0, n = c.Between(1, 3); i < n; ++i) {
                 // The same note may be marked twice: the second finds it gone.
                 const TNoteMsg& note = all[static_cast<std::size_t>(c.Below(static_cast<int>(all.size())))];
                 TSymbolMsgInfos infos;
                 infos.Tick = p->StartTick + note.Start;
                 infos.Staff = layout.FindPrintTrack(t);
                 entries.push_back(std::make_unique<TMarkedNotenObj>(infos));
                 TMarkedNotenObj& e = *entries.back();
                 e.TrackNo = t;
                 e.PartIndex = pi;
                 // Both keys start out as the note's present key: nothing has been dragged yet,
                 // and the note can still be found by it.
                 e.Key = e.KeyBefore = note.Key;
                 marked.push_back(&e);
             }
             // Draws from the whole span of move modes, which works because they are consecutive
             // numbers from Move to NextRow.
             const int mode = c.Between(markmove::Move, markmove::NextRow);
             // -9 and 9 are far larger than a step between neighbours, so a voice change also has
             // to cope with going beyond its range. The other modes step by one.
             const int voiceSteps[] = {-9, -1, 1, 2, 9};
             const int step = mode == markmove::Voice ? voiceSteps[c.Below(5)] : (c.Coin() ? 1 : -1);
             int pitch = 0;
             std::int32_t dt = 0;
             // One move in eight shifts by 100 semitones. Key 60 would go to 160 or -40, outside
             // the MIDI keys 0 to 127, so the move has to deal with notes it cannot place. In the
             // other modes pitch and time stay at 0.
             if (mode == markmove::Move) {
                 pitch = c.Below(8) == 0 ? (c.Coin() ? 100 : -100) : c.Between(-7, 7);
                 // Most shifts are whole quarters, up to ten either way. One in four gets up to
                 // five ticks more or less, so the notes land off the grid.
                 dt = c.Quarter() * c.Between(-10, 10) + (c.Below(4) == 0 ? c.Between(-5, 5) : 0);
             }
             const int staffOffset = c.Below(8) == 0 ? (c.Coin() ? 1 : -1) : 0;
             auto r = std::make_unique<TUndoBasisObject>(13312, 0, ukind::Compound);
             DoMoveMarkedNotes(c.Song, *r, l, mode, step, staffOffset, pitch, dt, marked, c.Below(4) != 0, layout);
             return r;
         }},
        {"delete or paste the part symbols of a range",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             std::unique_ptr<TUndoBasisObject> r;
             const std::int32_t bar = 4 * c.Quarter();
             if (c.Coin()) {
                 // Length first, then the start as a song tick. The start may lie up to three bars
                 // into the part and so behind the end of a short one.
                 DeleteRangeSymbols(r, c.Song, t, bar * c.Between(1, 4), p->StartTick + bar * c.Below(4), *p);
                 return r;
             }
             TPartClip clip;
             // Two symbols a quarter apart with different codes, so that the result shows whether
             // both were pasted and in which order.
             clip.GraficList.InsertSymbol(0, 5, 0, 'Z', 0, 0, 0, 0, nullptr);
             clip.GraficList.InsertSymbol(c.Quarter(), 5, 0, 'Y', 0, 0, 0, 0, nullptr);
             PasteClipPartSymbols(r, c.Song, t, p->StartTick + bar * c.Below(3), clip, *p);
             return r;
         }},
        {"shift the selected notes of a range",
         [](TActionContext& c) -> TRecord {
             std::vector<std::unique_ptr<TSelectedMIDINote>> selected;
             const std::int32_t bar = 4 * c.Quarter(), from = bar * c.Below(8) + c.Quarter() * c.Below(4);
             const int tracks[] = {-1, 2, 3, 4, 5};
             // The notes are collected first and shifted afterwards from that list, so the shift
             // does not pick up a note twice because it has moved into the range.
             PartTrackAction_CollectSelectedNotes(c.Song, tracks[c.Below(5)], from, selected,
                                                  from + c.Quarter() * c.Between(1, 12));
             auto r = std::make_unique<TUndoBasisObject>(13316, 0, ukind::Compound);
             // Besides small steps and an octave there are 70 and -70. Key 60 would become 130 or
             // -10, both outside 0 to 127.
             const int amounts[] = {-12, -2, -1, 1, 2, 5, 70, -70};
             PartTrackAction_ShiftSelectedNotes(*r, c.Song, amounts[c.Below(8)], selected);
             return r;
         }},
        {"drop marked print-track symbols or texts",
         [](TActionContext& c) -> TRecord {
             const int l = c.Below(3);
             TScoreData* layout = c.Song.GetScoreData(l);
             // Below gives 0 for an empty list, which would be no valid index, so a layout without
             // print tracks is turned away first.
             if (layout->PrintTracks().Empty())
                 return nullptr;
             TPrintTrackObject* t = layout->PrintTracks()[c.Below(layout->PrintTracks().Count())];
             auto r = std::make_unique<TUndoBasisObject>(13303, 0, ukind::Compound);
             // Of the base type, so that one vector can hold both the symbol marks and the text
             // marks.
             std::vector<std::unique_ptr<TMarkedStringObj>> entries;
             std::vector<TMarkedStringObj*> marked;
             const bool symbols = c.Coin();
             if (symbols) {
                 for (const auto& s : t->TrackGraficList) {
                     TSymbolMsgInfos infos;
                     // Print-track content is stored in song ticks already. Unlike the marks on
                     // part symbols, nothing is added here.
                     infos.Tick = s->Tick;
                     infos.Text = std::string(1, static_cast<char>(s->Char));
                     infos.Info = s->yPos;
                     entries.push_back(std::make_unique<TMarkedSymbolObj>(infos));
                     // Set after construction, because the symbol mark class also serves the
                     // symbols of parts and must be told that this one belongs to a print track.
                     entries.back()->Kind = mk::TrackSymbol;
                 }
             } else {
                 for (const auto& s : t->FreeTrackTextList) {
                     TSymbolMsgInfos infos;
                     infos.Tick = s->Tick;
                     infos.Text = s->Text;
                     infos.OffsetX = s->xDelta;
                     entries.push_back(std::make_unique<TMarkedStringObj>(mk::TrackText, infos));
                 }
             }
             // Marks exist for all entries, but only those that win the coin are passed on and get
             // their track number. The list may be empty.
             for (auto& e : entries)
                 if (c.Coin()) {
                     e->TrackNo = t->TrackNr;
                     marked.push_back(e.get());
                 }
             const std::int32_t dt = c.Quarter() * c.Between(-6, 6);
             if (symbols)
                 ScoreAction_CopyMoveSymbols(*r, c.Song, l, 10, c.Between(-20, 20), dt, c.Coin(), c.Coin(), marked);
             else
                 ScoreAction_CopyMoveLyrics(*r, c.Song, l, 10, c.Between(-20, 20), dt, c.Coin(), c.Coin(), marked);
             return r;
         }},
        // ---- parts, tracks, time and meter
        {"insert bars with their meter",
         [](TActionContext& c) -> TRecord {
             static const std::uint16_t signatures[] = {MakeMeterStyle(4, 4), MakeMeterStyle(3, 4),
                                                        MakeMeterStyle(6, 8)};
             const std::uint16_t sig = signatures[c.Below(3)];
             const int bars = c.Between(1, 2);
             // A whole note divided by the denominator and multiplied by the numerator. At 96
             // ticks per quarter 4/4 gives 384, 3/4 gives 96 * 3 = 288 and 6/8 gives 48 * 6 = 288.
             // The division comes first and leaves no remainder for denominators 4 and 8.
             const std::int32_t length = (4 * c.Quarter() / MeterDenominator(sig)) * MeterNumerator(sig);
             return GlobalAction_InsertBars(c.Song, c.Between(1, 12), bars, sig, bars * length);
         }},
        {"delete bars with or without their meter",
         [](TActionContext& c) -> TRecord {
             const int bar = c.Between(1, 12), bars = c.Between(1, 2);
             const std::int32_t from = c.Song.TaktArtList->BarToTick(bar);
             // The length is the distance between two bar lines under the song's present meters.
             // Two bars of which one is 4/4 and one 3/4 give 384 + 288 = 672 at 96 ticks per
             // quarter.
             const std::int32_t ticks = c.Song.TaktArtList->BarToTick(bar + bars) - from;
             return GlobalAction_DeleteBars(c.Song, bar, bars, c.Coin(), ticks);
         }},
        {"insert or delete a time span",
         [](TActionContext& c) -> TRecord {
             // Whole quarters or half of them: 3 quarters at 96 give 288 or 144. The span can
             // therefore end on an eighth, inside a beat.
             const std::int32_t amount = c.Quarter() * c.Between(1, 6) / (c.Coin() ? 1 : 2);
             return wrap(GlobalAction_InsertOrDeleteTime(c.Song, c.Quarter() * c.Below(48), c.Coin() ? amount : -amount));
         }},
        {"signature over a range or the song",
         [](TActionContext& c) -> TRecord {
             static const std::uint16_t signatures[] = {MakeMeterStyle(4, 4), MakeMeterStyle(3, 4),
                                                        MakeMeterStyle(5, 8)};
             const std::uint16_t sig = signatures[c.Below(3)];
             // One call in four sets the meter for the whole song and needs no range, so the
             // length below is not worked out for it.
             if (c.Below(4) == 0)
                 return GlobalAction_ResetTimeSignatures(c.Song, sig);
             const std::int32_t length = (4 * c.Quarter() / MeterDenominator(sig)) * MeterNumerator(sig);
             // The start is a bar line of the present meters, the length is counted in bars of the
             // new one. One 5/8 bar is 240 ticks, so in a 4/4 bar of 384 the range ends before the
             // next old bar line.
             return GlobalAction_InsertTimeSignature(c.Song, 0, sig, length * c.Between(1, 3),
                                                     c.Song.TaktArtList->BarToTick(c.Between(1, 10)));
         }},
        {"paste a range clip's globals in a paste mode",
         [](TActionContext& c) -> TRecord {
             TTapeClip clip(SongTrackCount);
             c.Song.CopyToTapeClip(c.Between(1, 10), c.Between(1, 2), clip, false, 0);
             // A range without length gives nothing to paste. Copying only read the song, so
             // leaving here keeps the promise of a null record.
             if (clip.Length <= 0)
                 return nullptr;
             return GlobalAction_PasteClipGlobals(c.Song, nullptr, c.Between(-1, 2), clip, c.Between(1, 2),
                                                  c.Between(1, 12), c.Below(3));
         }},
        {"put a new part into a track",
         [](TActionContext& c) -> TRecord {
             // Reaches past the tracks that Track() picks from, so unused tracks get parts as
             // well.
             const int track = c.Between(2, 9);
             const int bar = c.Between(1, 16), bars = c.Between(1, 3);
             const std::int32_t from = c.Song.TaktArtList->BarToTick(bar);
             const std::int32_t to = c.Song.TaktArtList->BarToTick(bar + bars) - 1;
             // Asked only of a used track; an unused one passes to the next test.
             if (!c.Song.Track(track).IsUnused() && !c.Song.Track(track).IsRangeFree(from, to))
                 return nullptr;
             // Two spans meet when each starts no later than the other ends, both ends included.
             // For a track that counts as unused this loop is the only guard, since it may hold
             // parts from an earlier step.
             for (const auto& p : c.Song.Track(track).Parts)
                 if (p->StartTick <= to && p->EndTick >= from)
                     return nullptr;
             auto r = std::make_unique<TUndoBasisObject>(13280, 0, ukind::Compound);
             if (c.Coin()) {
                 // This call takes the first bar counted from 0, while bar itself counts from 1,
                 // as the other call below wants it.
                 PartTrackAction_InsertPartIntoTrack(*r, c.Song, from, "Neu", bars, bar - 1, track, to);
                 return r;
             }
             // Null at first. The second way fills it only if it had to make a part.
             TRecord made;
             PartTrackAction_GetOrCreatePart(made, c.Song, track, bar + bars, bar, bar);
             return made;
         }},
        {"paste a part clip into a part, a track or at a tick",
         [](TActionContext& c) -> TRecord {
             int from = 0;
             const int ts = c.Track(from);
             if (!ts)
                 return nullptr;
             TPartClip clip;
             const std::int32_t bar = 4 * c.Quarter();
             c.Song.CopyTrackRangeToClip(ts, bar * c.Below(8), bar * c.Below(8) + bar, clip, false, 0);
             // The pastes below work with a clip of one 4/4 bar, whatever range the copy covered.
             clip.Length = bar;
             auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
             const int target = c.Between(2, 8), atBar = c.Between(1, 12), n = c.Between(1, 3);
             switch (c.Below(3)) {
             case 0: {
                 TPart* p = c.Song.Track(target).FindPartByBar(atBar);
                 // Only the first way needs a part at the bar. The record made above is still
                 // empty and can be dropped, because the song has not been touched.
                 if (!p)
                     return nullptr;
                 PartTrackAction_PasteClipIntoPart(*r, c.Song, target, c.Below(3), c.Coin(), clip, n, atBar, *p);
                 break;
             }
             case 1:
                 PartTrackAction_PasteClipIntoTrack(*r, c.Song, target, c.Coin() ? -1 : 0, clip, n, bar, atBar);
                 break;
             default: {
                 const std::int32_t tick = c.Song.TaktArtList->BarToTick(atBar);
                 const std::int32_t end = c.Song.TaktArtList->BarToTick(atBar + n);
                 // A part that starts behind the target tick but before the end of the pasted span
                 // rules the paste out; one that starts at or before the tick is let through. For
                 // a span from 384 to 768 a part beginning at 576 refuses, one beginning at 0 does
                 // not.
                 for (const auto& p : c.Song.Track(target).Parts)
                     if (p->StartTick < end && p->EndTick >= tick && !(p->StartTick <= tick))
                         return nullptr;
                 PartTrackAction_PasteClipAtTick(*r, c.Song, target, clip, n, end - tick, tick, n, atBar);
                 break;
             }
             }
             return r;
         }},
        {"join, split or rename parts",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             switch (c.Below(4)) {
             case 0: {
                 auto r = std::make_unique<TUndoBasisObject>(13283, 0, ukind::Compound);
                 // Joins the drawn part with the one after it. The drawn part may be the last, and
                 // then there is no next one and the record has to stay empty.
                 PartTrackAction_JoinParts(*r, c.Song, t, pi + 1, pi);
                 return r;
             }
             case 1: {
                 // The split works on the selection, so parts of the four fixture tracks are
                 // selected by coin first, which also overwrites any earlier state.
                 for (int k = 2; k <= 5; ++k)
                     for (const auto& p : c.Song.Track(k).Parts)
                         p->Selected = c.Coin();
                 TRecord r = PartTrackAction_SplitSelectedParts(c.Song, 4 * c.Quarter() * c.Between(1, 12));
                 // The selection is cleared on all tracks, including the parts the split has just
                 // made. Otherwise it would leak into later actions that look at it.
                 for (int k = 1; k <= SongTrackCount; ++k)
                     for (const auto& p : c.Song.Track(k).Parts)
                         p->Selected = false;
                 return r;
             }
             case 2: {
                 auto r = std::make_unique<TUndoBasisObject>(13286, 0, ukind::Compound);
                 PartTrackAction_SplitPartsAt(*r, c.Song, 4 * c.Quarter() * c.Between(1, 12));
                 return r;
             }
             default:
                 // Only the drawn part is renamed, given as a pair of track number and part. With
                 // two names to choose from, a part may get the name it already has.
                 return PartTrackAction_RenameParts(c.Song, {{t, c.Song.GetPart(t, pi)}}, c.Coin() ? "Refrain" : "Vers");
             }
         }},
        {"cut, insert or extend time in the parts of a track",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             const std::int32_t bar = 4 * c.Quarter();
             const int b = c.Between(1, 10), bars = c.Between(1, 2);
             // Start and length come from the song's present meters, so they match whole bars even
             // where the meter has changed. Two of the cases below pass 4/4 as the meter of what
             // they put in.
             const std::int32_t start = c.Song.TaktArtList->BarToTick(b);
             const std::int32_t length = c.Song.TaktArtList->BarToTick(b + bars) - start;
             auto r = std::make_unique<TUndoBasisObject>(13292, 0, ukind::Compound);
             switch (c.Below(5)) {
             case 0:
                 PartTrackAction_CutPartRange(*r, c.Song, t, c.Coin(), c.Coin(), length, start, bars);
                 break;
             case 1:
                 PartTrackAction_InsertBarsInTrack(*r, c.Song, t, MakeMeterStyle(4, 4), length, start, bars, b);
                 break;
             case 2: {
                 TPart* p = c.Song.GetPart(t, pi);
                 // The extension works inside a part, so the bar must start within it, both ends
                 // included. Otherwise the record goes back empty and the song stays as it is.
                 if (p->StartTick <= start && start <= p->EndTick)
                     PartTrackAction_ExtendPart(*r, c.Song, t, MakeMeterStyle(4, 4), bar * bars, start, bars, b, *p);
                 break;
             }
             case 3:
                 // This start is taken from the part and not from the bars: its first tick plus up
                 // to seven quarters. Split point and shift therefore need not fall on a bar line.
                 PartTrackAction_SplitAndShiftPart(*r, c.Song, t, c.Coin(), c.Coin(), c.Quarter() * c.Between(1, 4),
                                                   c.Song.GetPart(t, pi)->StartTick + c.Quarter() * c.Below(8),
                                                   *c.Song.GetPart(t, pi));
                 break;
             default:
                 PartTrackAction_ChangePartLength(*r, c.Song, t, c.Coin() ? 1 : -1, *c.Song.GetPart(t, pi));
                 break;
             }
             return r;
         }},
        {"stretch the first parts or fit single parts to the bars",
         [](TActionContext& c) -> TRecord {
             if (c.Coin())
                 return PartTrackAction_SetAllTrackRanges(c.Song, 2, c.Between(3, 4));
             auto r = std::make_unique<TUndoBasisObject>(13292, 0, ukind::Compound);
             // Takes no range and no track: it goes over the song by itself, so the random source
             // plays no part beyond the coin above.
             PartTrackAction_FitSinglePartsToBars(*r, c.Song);
             return r;
         }},
        {"delete, copy or import a track",
         [](TActionContext& c) -> TRecord {
             const int t = c.Between(2, 9);
             switch (c.Below(5)) {
             case 0: {
                 auto r = std::make_unique<TUndoBasisObject>(13270, 0, ukind::Compound);
                 PartTrackAction_DeleteTrack(*r, c.Song, t);
                 return r;
             }
             case 3: {
                 // One device for all runs, made when this case first comes up. The setting below
                 // changes it for good, so it is written anew on each use and no run depends on
                 // what an earlier one left.
                 static TOutDevice device("GM", 0, devtype::GeneralMidi, false);
                 auto* select =
                     static_cast<TController*>(device.FindController(famkind::Controllers, "Bank Select").Entry);
                 select->CtrlType = static_cast<std::uint8_t>(c.Coin() ? 2 : 1);
                 TInstrument sound;
                 sound.PatchNr = static_cast<std::uint8_t>(c.Below(128));
                 // The bank is 0, 129 or 258. As 129 = 1 * 128 + 1 and 258 = 2 * 128 + 2, both
                 // seven-bit halves of a non-zero bank are non-zero, so a lost or swapped half
                 // cannot pass as a bank of 0.
                 sound.BankNr = static_cast<std::uint16_t>(c.Below(3) * 129);
                 TResolvedInstr resolved;
                 resolved.Device = &device;
                 // The resolved entry only points to the local sound and the device, both of which
                 // last until the call has returned.
                 resolved.Entry = &sound;
                 auto r = std::make_unique<TUndoBasisObject>(13342, 0, ukind::Compound);
                 PartTrackAction_SetTrackInstrument(*r, c.Song, t, resolved);
                 return r;
             }
             case 4: {
                 auto r = std::make_unique<TUndoBasisObject>(13224, 0, ukind::Compound);
                 const int first = c.Between(1, 8);
                 // The last bar comes before the first in this call; it is up to two bars later.
                 PartTrackAction_DeletePartLyrics(*r, c.Song, t, first + c.Below(3), first, c.Between(1, 2));
                 return r;
             }
             case 1: {
                 const int target = c.Between(6, 12);
                 // Settings are copied only onto a track without parts, so none are left standing
                 // under settings of another track.
                 if (!c.Song.Track(target).Parts.Empty())
                     return nullptr;
                 return PartTrackAction_CopyTrackHeader(c.Song, target, c.Song.Track(t));
             }
             default: {
                 // An import replaces the track's settings and parts.
                 auto r = std::make_unique<TUndoBasisObject>(13276, 0, ukind::Compound);
                 // Must come before the track is emptied: the record takes the old settings and
                 // parts from the track as it is now.
                 PartTrackAction_RecordTrackImport(*r, c.Song, t);
                 TTrackHeader& h = c.Song.Track(t);
                 h.Parts.ClearAndFree();
                 h.Setup("Import", 2, 4, 0, 77, 5, nullptr, true);
                 int index = 0;
                 TPart* p = h.AddPart("Imp", 0, 4 * c.Quarter() - 1, 2, 1, 0, index);
                 // Status 128 is the note-off and 144 the note-on, so the imported part holds key
                 // 70 from its start for a quarter.
                 p->NoteList.AddMsg(c.Quarter(), 128, 70, 0);
                 p->NoteList.AddMsg(0, 144, 70, 99);
                 // The lines above change the track directly and not through an action, so the
                 // mark is set here by hand.
                 c.Song.Modified = true;
                 return r;
             }
             }
         }},
        // The records of the score editor's commands on marked notes: a run
        // of repeated notes of one key joined into one note, a slur or tie
        // from the first to the last of some notes, an attribute command.
        {"join a run of repeated notes of one key",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             const std::vector<TNoteMsg> all = c.Notes(*p);
             if (all.empty())
                 return nullptr;
             const TNoteMsg& first = all[static_cast<std::size_t>(c.Below(static_cast<int>(all.size())))];
             auto removed = std::make_unique<TNoteMsgList>();
             removed->Add(std::make_unique<TNoteMsg>(first));
             std::int32_t end = first.Start + first.Second;
             // Gathers later notes of the same key that start no earlier than the last one ended;
             // gaps are allowed, overlaps are not. The upper limit of two to four is drawn afresh
             // each time a note fits, so it is not one fixed number for the run.
             for (const TNoteMsg& n : all)
                 if (n.Key == first.Key && n.Start >= end && static_cast<int>(removed->Count()) < c.Between(2, 4)) {
                     removed->Add(std::make_unique<TNoteMsg>(n));
                     end = n.Start + n.Second;
                 }
             // One note alone is nothing to join.
             if (removed->Count() < 2)
                 return nullptr;
             auto joined = std::make_unique<TNoteMsgList>();
             TNoteMsg* j = joined->Add(std::make_unique<TNoteMsg>(first));
             // The joined note is a copy of the first, with its velocity and attributes, and
             // reaches to the end of the last. Notes at 0 for 96 and at 96 for 48 become one at 0
             // for 144.
             j->Second = end - first.Start;
             auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
             // Deleting comes first, because the joined note covers the ticks of the old ones and
             // has the same key and start as the first. Both steps are in one record, so undo
             // takes out the long note before the short ones return.
             AppendNoteListUndo(c.Song, *r, 2, removed, p, t);
             AppendNoteListUndo(c.Song, *r, 1, joined, p, t);
             return r;
         }},
        {"slur or tie the first to the last of some notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             std::vector<TNoteMsg> all = c.Notes(*p);
             if (all.size() < 2)
                 return nullptr;
             // The first note is any but the last, the second any after it. With five notes and a
             // = 1, b is 2 + Below(3), thus 2, 3 or 4.
             const std::size_t a = static_cast<std::size_t>(c.Below(static_cast<int>(all.size()) - 1));
             const std::size_t b = a + 1 + static_cast<std::size_t>(c.Below(static_cast<int>(all.size() - a - 1)));
             // Later in the list need not mean later in time: notes of a chord start together. A
             // distance of 0 ticks could not link two notes, so such a pair is skipped.
             if (all[b].Start <= all[a].Start)
                 return nullptr;
             TNoteMsgList pair;
             TNoteMsg* x = pair.Add(std::make_unique<TNoteMsg>(all[a]));
             TNoteMsg* y = pair.Add(std::make_unique<TNoteMsg>(all[b]));
             const int kind = c.Below(2);
             // Both copies need a list before the marks go in, and either may come without one.
             for (TNoteMsg* n : {x, y})
                 if (!n->Attributes)
                     n->Attributes = std::make_unique<TAttributeList>();
             const std::int32_t d = y->Start - x->Start;
             // The two marks mirror each other: same distance and kind, each with the key of the
             // other note, and the flag tells the first note from the last. If one were missing,
             // the link could not be followed from that end.
             x->Attributes->SetBow(0, -1, d, y->Key, kind, true, static_cast<std::uint8_t>(kind));
             y->Attributes->SetBow(0, -1, d, x->Key, kind, false, static_cast<std::uint8_t>(kind));
             auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
             // So far only the copies have changed. This call compares nothing here but takes the
             // pair as the new state and puts it into the part, with what undo needs in r.
             BuildNoteChangeUndo(*r, pair, c.Song, *p, pi, t);
             return r;
         }},
        {"an attribute command on some notes",
         [](TActionContext& c) -> TRecord {
             int pi = 0;
             const int t = c.Track(pi);
             if (!t)
                 return nullptr;
             TPart* p = c.Song.GetPart(t, pi);
             auto notes = c.SomeNotes(*p, 4);
             static const int commands[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19};
             // Works on the copies alone and makes no record. The change reaches the song through
             // the call below, so undo need not know which command it was.
             ApplyNoteAttributeCommand(commands[c.Below(16)], *notes, 0, c.Between(0, 8));
             auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
             BuildNoteChangeUndo(*r, *notes, c.Song, *p, pi, t);
             return r;
         }},
        {"valve fingering texts of the laid-out notes",
         [](TActionContext& c) -> TRecord {
             TScoreData* layout = c.Song.GetScoreData(0);
             if (!layout)
                 return nullptr;
             const int t = c.Between(2, 5), first = c.Between(1, 8), last = first + c.Below(3);
             // The notation view lays the layout out first, as the song
             // tools have it do; its systems are no part of the stored song,
             // and the printed numbers it gives the print fields are put
             // back, so that the step shows what the action did.
             auto fields = TFieldCollection::CreateCopy(layout->Fields);
             // The resolution is a global that the layout code reads. It is saved here and put
             // back at the end, since it must match the song only while the layout is made.
             const std::uint16_t resolution = TickerRes.Ppq;
             TickerRes.SetResolution(c.Song.ppQTickerRes);
             // Follows each change of the resolution, here and at the end, as the note durations
             // depend on it. Leaving it out would mix durations of one resolution with ticks of
             // the other.
             InitNoteDurations();
             // Remembered because a layout without pages gets one just for this step. It is taken
             // away again below, or the song would differ by a page that no record knows.
             const int pages = layout->Pages.Count();
             TPageObject* page = pages > 0 ? layout->Pages[0] : layout->AddPage(1, 1, 0, 0);
             TStateCanvas canvas(1, 96, nullptr);
             {
                 // In a block of its own, so the view and its layout call are gone before the
                 // action runs and before the fields are put back.
                 TScoreBase view;
                 view.BindSong(c.Song, *layout, svk::Page, 0);
                 view.PrepareLayout();
                 // A view without a window has no width to fill; 4000 gives the systems room for
                 // bars.
                 if (view.UsableWidth == 0)
                     view.UsableWidth = 4000;
                 TScoreBase::TLayoutCall call(view);
                 // Lays out up to bar 12 or the last printed bar. The action asks for bar 10 at
                 // most (first up to 8, last up to 2 more), so its whole range has systems where
                 // the song has bars.
                 for (std::int32_t bar = 1; bar <= view.PrintedBarCount && bar <= 12;) {
                     auto system = std::make_unique<TPageLineObject>(
                         bar, 0, std::make_unique<TBarInfoColl>(false), layout->PrintTracks(), nullptr, 0, 0, 600, 1.0);
                     view.FillPageLine(canvas, bar, view.PrintedBarCount, *system, nullptr, 0, true, false);
                     // A system that took in no bar would leave the loop at the same bar for ever.
                     if (system->BarCount() <= 0)
                         break;
                     // Read before the system is moved to the page, as the local pointer is empty
                     // afterwards.
                     bar += system->BarCount();
                     page->Lines.Add(std::move(system));
                 }
             }
             // Tables 0 to 3: the harmonica table (4) switches print
             // settings without an undo item.
             auto r = std::make_unique<TUndoBasisObject>(13323, 0, ukind::Compound);
             // The last bar is passed before the first. The texts are placed from the systems laid
             // out above, so those must still be there.
             PartTrackAction_WriteValveTexts(*r, c.Song, t, last, first, c.Below(4), c.Below(3), 0,
                                             &valveTables());
             // From here on everything but the recorded change is put back: the systems, the print
             // fields, a page that was added, and the global resolution. What remained would show
             // up as a difference at the first undo.
             page->Lines.ClearAndFree();
             std::swap(layout->Fields.Raw(), fields->Raw());
             if (pages == 0)
                 layout->Pages.ClearAndFree();
             TickerRes.SetResolution(resolution);
             InitNoteDurations();
             return r;
         }},
        {"place a chord name or karaoke text, resize a staff symbol or delete a part symbol",
         [](TActionContext& c) -> TRecord {
             const int l = c.Below(3);
             TScoreData* layout = c.Song.GetScoreData(l);
             switch (c.Below(3)) {
             case 0: {
                 const TStrCounter entry(c.Quarter() * c.Below(40), c.Coin() ? "Am7" : "la", 0, 0, 0);
                 // The kind of text and the list it goes to are drawn apart, so a chord name may
                 // land among the lyrics and a syllable among the chords.
                 return wrap(c.Coin() ? GlobalAction_InsertChord(c.Song, entry)
                                      : GlobalAction_InsertLyric(c.Song, entry));
             }
             case 1: {
                 // A hot-spot drag: the symbol takes its new length, the
                 // record keeps the old one for the exchange.
                 const int pt = c.Below(layout->PrintTracks().Count());
                 TGraficCollection& list = layout->PrintTracks()[pt]->TrackGraficList;
                 if (list.Empty())
                     return nullptr;
                 const int at = c.Below(list.Count());
                 TGraficCharCounter& symbol = *list[at];
                 // Taken before the length is written: the record needs the symbol as it was, and
                 // the list then holds only the new one.
                 const auto old = TGraficCharCounter::CreateCopy(symbol);
                 symbol.LengthT = c.Between(1, 8 * c.Quarter());
                 auto group = std::make_unique<TUndoNotenObject>(13305, scoresub::Group, ukind::Layout);
                 group->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolChanged, l, *old, -1, pt, at));
                 return wrap(std::move(group));
             }
             default: {
                 // A marked part symbol deleted: recorded, then taken out.
                 int pi = 0;
                 const int t = c.Track(pi);
                 if (!t)
                     return nullptr;
                 TGraficCollection& list = c.Song.GetPart(t, pi)->GraficList;
                 if (list.Empty())
                     return nullptr;
                 const int at = c.Below(list.Count());
                 // Recorded while the symbol is still in the list, together with its index, so
                 // undo can put it back at the same place. After the deletion the reference would
                 // be dead.
                 auto item = ScoreAction_NewSymbolUndo(scoreentry::SymbolsDeleted, l, *list[at], pi, t, at);
                 list.DeleteAndFree(at);
                 return wrap(std::move(item));
             }
             }
         }},
    };
    return table;
}

// ---------------------------------------------------------------- the run

struct TRunSettings {
    // Values used when nothing is set outside. The number of seeds is replaced by each test's own
    // default before the environment is looked at.
    unsigned FirstSeed = 1;
    int Seeds = 12;
    int Steps = 40;
};

// The environment is read anew by each test, and a value found there wins over the test's default.
// The seeds of a run are FirstSeed, FirstSeed + 1 and so on, Seeds in number.
TRunSettings runSettings(int defaultSeeds)
{
    TRunSettings s;
    s.Seeds = defaultSeeds;
    if (const char* v = std::getenv("TESSIL_EDIT_SEEDS"))
        s.Seeds = std::max(1, std::atoi(v));
    if (const char* v = std::getenv("TESSIL_EDIT_FIRST_SEED"))
        s.FirstSeed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    if (const char* v = std::getenv("TESSIL_EDIT_STEPS"))
        s.Steps = std::max(1, std::atoi(v));
    return s;
}

// Sets up the global state that the song code and the replay lean on, and runs one seed at a time.
// It goes through three stages: do random actions and keep a record and the song's bytes for each,
// then undo and redo all of them, then walk back and forth among the states.
class EditActionsProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is one that should not exist, so no settings file of the machine has a say in
        // the results.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // Replay finds the code for an item by what has been registered. All five groups must be
        // in place before the first undo, since one run mixes items from all of them.
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterScoreUndoAppliers();
        RegisterSelectedNoteAppliers();
    }
    void TearDown() override { MainSettings.reset(); }

    // One seeded run; false (with the failure reported) at the first
    // inexact step.
    void runSeed(unsigned seed, int steps, int ticksPerQuarter)
    {
        // Seed, step count and resolution together fix the run: the fixture song is built anew and
        // every choice comes from this generator.
        std::mt19937 rng(seed);
        auto song = BuildFixtureSong(ticksPerQuarter);
        TActionContext c{*song, rng};
        const std::vector<TNamedAction>& table = actionTable();
        // states[i] is the song after i recorded steps, so it begins with the untouched song and
        // is always one longer than records.
        std::vector<std::vector<std::uint8_t>> states{SongBytes(*song)};
        // The same states as readable lines, kept in step with states. The bytes decide whether a
        // state is right; the lines only show where it differs.
        std::vector<std::vector<std::string>> lines{SongLines(*song)};
        std::vector<TRecord> records;
        std::vector<std::string> names;
        std::string done;
        // Holds references, so it prints the actions run up to the moment of the failure and costs
        // nothing while all goes well.
        auto trace = [&] { return "seed " + std::to_string(seed) + " at " + std::to_string(ticksPerQuarter) +
                                  " ticks per quarter, actions:" + done; };
        for (int step = 0; step < steps; ++step) {
            const TNamedAction& a = table[static_cast<std::size_t>(c.Below(static_cast<int>(table.size())))];
            // Added before the action runs, so the last name in a message is the action that was
            // at work, also when it left no record.
            done += std::string(" [") + a.Name + "]";
            TRecord r = a.Run(c);
            const std::string overlap = FirstOverlappingParts(*song);
            // A fatal assertion returns from runSeed at once. The undo stage is then not reached,
            // as its results would say little about a song that is already wrong.
            ASSERT_EQ(overlap, "") << "step " << step << " left two parts of a track overlapping; " << trace();
            std::vector<std::uint8_t> now = SongBytes(*song);
            // Null and empty mean the same here: no step. The song must then still equal the last
            // recorded state, or a change was made that undo could never take back.
            if (!r || r->Saved.Empty()) {
                ASSERT_EQ(now, states.back()) << "an action without a record changed the song; " << trace()
                                              << "\n" << FirstDifference(lines.back(), SongLines(*song));
                // Nothing is stored for such a step, so the number of recorded steps is mostly
                // below the number of actions run.
                continue;
            }
            // The four lists grow together. Were one left out, the indexes below would compare a
            // step with the state or name of another.
            records.push_back(std::move(r));
            names.push_back(a.Name);
            states.push_back(std::move(now));
            lines.push_back(SongLines(*song));
        }
        const int n = static_cast<int>(records.size());
        // The number of records in force, from 0 to n. The song must equal states[at] whenever
        // step is not at work.
        int at = n;
        auto step = [&](bool undo) {
            // Undo takes the last record in force, redo the next one not in force. At 3, undo
            // replays records[2] and leads to states[2], redo replays records[3] and leads to
            // states[4].
            TUndoBasisObject& r = *records[static_cast<std::size_t>(undo ? at - 1 : at)];
            (void)ReplayUndoRecord(*song, *song, r, undo);
            // Moved before the comparison, so that at already names the state the song should now
            // be in.
            at += undo ? -1 : 1;
            const std::size_t i = static_cast<std::size_t>(at);
            // Inside the lambda a fatal assertion leaves only the lambda. Each caller therefore
            // asks HasFatalFailure and stops; going on would report the same damage at every later
            // step.
            ASSERT_EQ(SongBytes(*song), states[i])
                << (undo ? "undo of " : "redo of ") << names[undo ? i : i - 1] << describe(r) << " to state " << at
                << " of " << n
                << "; " << trace() << "\n"
                << FirstDifference(lines[i], SongLines(*song));
        };
        // All undone, all redone, then a random walk.
        while (at > 0) {
            // Goes back to the untouched fixture song. Each state on the way is compared, so the
            // first step that is not exact is the one reported.
            step(true);
            if (HasFatalFailure())
                return;
        }
        while (at < n) {
            // Forward again with the same records. A record may swap its content when replayed, so
            // this also checks that undo left it fit for redo.
            step(false);
            if (HasFatalFailure())
                return;
        }
        for (int k = 0; k < 3 * n; ++k) {
            // At the end only undo is possible and at the start only redo; between them a coin
            // decides. No coin is drawn at either end. With 3 * n steps many records are replayed
            // several times and in both directions.
            const bool undo = at == n || (at > 0 && c.Coin());
            if (n == 0)
                break;
            step(undo);
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_F(EditActionsProperty, UndoAndRedoGiveBackEachStepExactly)
{
    const TRunSettings s = runSettings(12);
    for (int i = 0; i < s.Seeds; ++i) {
        // Seeds 1 to 12 by default. The check after each run stops at the first seed that failed
        // fatally, so its message is not buried under others.
        runSeed(s.FirstSeed + static_cast<unsigned>(i), s.Steps, 96);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(EditActionsProperty, AtFourHundredEightyTicksPerQuarter)
{
    const TRunSettings s = runSettings(3);
    for (int i = 0; i < s.Seeds; ++i) {
        // The offset of 1000 gives seeds 1001 to 1003 by default, so these runs do other actions
        // than the ones at 96 ticks. The finer resolution also brings larger ticks and other
        // roundings where a length is halved.
        runSeed(1000 + s.FirstSeed + static_cast<unsigned>(i), s.Steps, 480);
        if (HasFatalFailure())
            return;
    }
}

} // namespace

} // namespace test_edit_actions_property
} // namespace
