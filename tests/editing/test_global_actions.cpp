// The global actions and their replay: every action's record undone and
// redone, compared with the song's stored forms; the tempo sent to the
// player; the whole-song transposition with its kept notes, skipped tracks
// and chord texts; key, chord, lyric and meta text edits; master volume,
// alla breve and the opening meter style; meter fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "Zor_Lib/u_global.h"
#include "editing/u_do_GlobalAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "part_global_test_util.h"
#include "song_test_support.h"

namespace {
namespace test_global_actions {

using namespace partglobal;

namespace {

// An engine link that logs the tempo and the volumes sent.
class TGlobalSendLog : public songtest::TOrdinalLink {
public:
    // Each call becomes one line of text: 122, port, channel, volume, parted by single blanks. The
    // tests compare these lines whole and also count them by the prefix "122", so a change to the
    // order or the blanks breaks their expected strings.
    void SendVolume(int port, std::uint8_t channel, std::uint8_t volume) override
    {
        Calls.push_back("122 " + std::to_string(port) + " " + std::to_string(channel) + " " +
                        std::to_string(volume));
    }
    // The same kind of line under 121, with the controller number before the value: a volume of 78
    // sent as controller 7 on channel 2 reads "121 <port> 2 7 78".
    void SendController(const TControllerSend& c) override
    {
        Calls.push_back("121 " + std::to_string(c.Port) + " " + std::to_string(c.Channel) + " " +
                        std::to_string(c.CtrlNr) + " " + std::to_string(c.Value));
    }
};

// The parameter is the song's resolution in ticks per quarter. Every test of this fixture runs at
// both 96 and 480, so ticks have to be written as multiples of q or bar; a plain tick number would
// mean another place in each run.
class GlobalActions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        registerAppliers();
        fillEditSong(song, GetParam());
        q = song.ppQTickerRes;
        bar = 4 * q;
        // Taken last, once the song is filled. A test that changes the song by other means than
        // the record it checks has to take this form again, as SongTransposition does, or undo
        // can't lead back to it.
        before = songForms(song);
    }
    // The record must cover everything changed since before was taken. Afterwards the song is in
    // the redone state with the record applied, so checks that follow see the edited song and not
    // the opening one.
    void exact(std::unique_ptr<TUndoBasisObject> record) { expectExactUndoRedo(song, before, std::move(record)); }
    TTapeSong song{"global"};
    // SetUp replaces both values with those of the filled song; bar is four quarters, so it fits
    // only where the meter has that length.
    std::int32_t q = 96, bar = 384;
    TSongForms before;
    TGlobalSendLog link;
    // Declared after link on purpose: members are destroyed in reverse order, so the scope that
    // holds the link's address ends while the link still exists.
    songtest::TLinkScope scope{&link};
};

INSTANTIATE_TEST_SUITE_P(Resolutions, GlobalActions, ::testing::Values(96, 480));

// ---------------------------------------------------------------- tempo

TEST_P(GlobalActions, TempoChangeIsSentBothWays)
{
    // Quarter 9 has no tempo of its own; the entry at quarter 8 is in force there. The action
    // changes that entry, which is why the tempo is read back at quarter 8.
    auto r = GlobalAction_ChangeTempoAt(song, 9 * q, 140);
    EXPECT_EQ(song.GetTempoAt(8 * q), 140);
    EXPECT_EQ(link.Calls.back(), "80 140");
    // The action has already changed the song when it returns its record. Push only stores the
    // record, so the first replay must be an undo.
    song.Undo->Push(std::move(r));
    undo(song);
    EXPECT_EQ(song.GetTempoAt(8 * q), 90);
    EXPECT_EQ(link.Calls.back(), "80 90");
    redo(song);
    EXPECT_EQ(song.GetTempoAt(8 * q), 140);
    EXPECT_EQ(link.Calls.back(), "80 140");
    undo(song);
    EXPECT_TRUE(songForms(song) == before);
}

// Tick and NewTick are multiplied by q when a row is run. The insert and delete rows give only
// Tick and Tempo; the change and move rows also give the new tempo and the tick it goes to.
struct TempoCase {
    const char* Name;
    int Code;
    int Tick, NewTempo, NewTick, Tempo; // in quarters, beats per minute
};

// The filled song has a tempo of 120 at tick 0 and one of 90 at quarter 8. Two rows aim at such an
// occupied tick, so their record must also bring back the tempo that was overwritten there, not
// just take the new one out.
const TempoCase tempoCases[] = {
    {"insert", 1, 4, 0, 0, 100},
    {"insert where one stands", 1, 8, 0, 0, 100},
    {"delete", 2, 8, 0, 0, 90},
    {"change at the new tick", 3, 0, 77, 9, 120},
    {"move", 4, 8, 66, 12, 90},
    {"move onto another", 4, 8, 66, 0, 90},
};

TEST_P(GlobalActions, TempoEditsUndoInOneStep)
{
    for (const TempoCase& c : tempoCases) {
        SCOPED_TRACE(c.Name);
        // A fresh song for each row, so that no row builds on the tempi an earlier one left
        // behind.
        TTapeSong s("tempo");
        fillEditSong(s, GetParam());
        const TSongForms b = songForms(s);
        auto r = GlobalAction_EditTempo(s, c.Code, c.Tick * q, c.NewTempo, c.NewTick * q, c.Tempo);
        // Without this check an action that did nothing would pass, since undo and redo of no
        // change compare equal as well.
        EXPECT_FALSE(songForms(s) == b);
        expectExactUndoRedo(s, b, std::move(r));
    }
    // The codes run from 1 to 4; any other gives no record.
    EXPECT_EQ(GlobalAction_EditTempo(song, 5, 0, 1, 0, 1), nullptr);
}

// Code 3 changes the tempo in force at the new tick; undo puts back the
// tempo of that tick, not of the other one.
TEST_P(GlobalActions, TempoChangeKeepsTheTickItChanged)
{
    auto r = GlobalAction_EditTempo(song, 3, 0, 77, 9 * q, 120);
    EXPECT_EQ(song.GetTempoAt(0), 120);
    EXPECT_EQ(song.GetTempoAt(9 * q), 77);
    song.Undo->Push(std::move(r));
    undo(song);
    EXPECT_EQ(song.GetTempoAt(0), 120);
    // 90 is the value of the entry at quarter 8, in force at quarter 9. The 120 handed in as the
    // last argument belongs to tick 0, so a record that took its old value from that argument
    // would leave 120 here.
    EXPECT_EQ(song.GetTempoAt(9 * q), 90);
}

TEST_P(GlobalActions, TempoRangeDeletion)
{
    // Both ends of the range count: from 0 to 0 still finds the one tempo at tick 0.
    auto item = GlobalAction_DeleteTempoRange(song, 0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Saved.Count(), 1);
    EXPECT_EQ(song.GetTempoAt(8 * q), 90);
    exact(recordOf(std::move(item)));
    // The song is in the redone state here, and ticks 1 to 2 hold no tempo. A range that finds
    // nothing gives null instead of an empty item.
    EXPECT_EQ(GlobalAction_DeleteTempoRange(song, 1, 2), nullptr);
}

// A song read from a file may hold two tempo events at one tick: deleting
// them, in a range or at the tick, keeps both, and undo puts both back in
// their order. A message there that is no tempo event (data bytes set) is
// neither deleted nor saved.
TEST_P(GlobalActions, TwoTempiAtOneTickAreBothDeletedAndPutBack)
{
    // The entry ends up with three messages in this order: the one with a data byte set, then
    // tempo 100, then tempo 110. With the other message in front, a deletion that looks only at
    // the first message of a tick would miss both tempi.
    auto entry = std::make_unique<TMidiCounter>(4 * q, 16, 0, 0, 100, nullptr);
    entry->Messages.Add(TMidiMsg(16, 0, 0, 110, nullptr));
    entry->Messages.Insert(0, TMidiMsg(16, 1, 0, 0, nullptr));
    song.GlobalCtrlColl.AddCounter(std::move(entry)); // as the song file stores it
    // The reference for this test in place of before, which was taken without the extra entry.
    const TSongForms two = songForms(song);
    {
        auto item = GlobalAction_DeleteTempoRange(song, 2 * q, 4 * q);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Saved.Count(), 2);
        EXPECT_FALSE(FindMsgAtTick(song.GlobalCtrlColl, 4 * q, 16, 0, 0));
        expectExactUndoRedo(song, two, recordOf(std::move(item)));
        // The check above leaves the deletion redone; this undo brings both tempi back for the
        // loop below.
        undo(song);
    }
    ASSERT_TRUE(songForms(song) == two);
    // Delete and move both have to clear quarter 4. The tempo handed in, 100, matches only one of
    // the two events there, yet both must go; the move also puts 70 at quarter 6.
    for (const int code : {2, 4}) {
        SCOPED_TRACE(code);
        auto r = GlobalAction_EditTempo(song, code, 4 * q, 70, 6 * q, 100);
        EXPECT_FALSE(FindMsgAtTick(song.GlobalCtrlColl, 4 * q, 16, 0, 0));
        expectExactUndoRedo(song, two, std::move(r));
        undo(song);
        ASSERT_TRUE(songForms(song) == two);
    }
}

// ---------------------------------------------------------------- keys

TEST_P(GlobalActions, OpeningKeyWithALaterKeyEntry)
{
    auto r = GlobalAction_ChangeKeyAt(song, 0, -1, 6);
    ASSERT_NE(r, nullptr);
    // The opening key is changed in its own entry: 9 becomes 6, no entry is added, and the later
    // one keeps its key 3.
    ASSERT_EQ(song.TuneList.Count(), 2);
    EXPECT_EQ(song.TuneList[0]->Tonart, 6);
    EXPECT_EQ(song.TuneList[1]->Tonart, 3);
    exact(std::move(r));
}

TEST_P(GlobalActions, ExistingKeyOnlyWhereAnEntryBegins)
{
    // Bars count from 1, so bar 4 begins at 3 * bar and bar 5 at 4 * bar. The second key entry
    // begins at bar 5; bar 4 lies inside the first entry's span and gives null, leaving the song
    // as it was for the next call.
    EXPECT_EQ(GlobalAction_ChangeExistingKey(song, 4, 3 * bar, 1), nullptr);
    auto r = GlobalAction_ChangeExistingKey(song, 5, 4 * bar, 11);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(song.TuneList[1]->Tonart, 11);
    exact(std::move(r));
}

// Bars count from 1 here too. Key and Bar are filled only in the move row and stay 0 in the
// others.
struct KeyCase {
    const char* Name;
    int Code;
    int EntryBar, EntryKey; // the entry handed in
    int Key, Bar;           // the move's target
};

const KeyCase keyCases[] = {
    {"insert", 1, 9, 5, 0, 0},
    {"insert the key before it again", 1, 3, 3, 0, 0}, // bar 5 repeats it and goes
    {"the opening key set to the next one's", 1, 1, 3, 0, 0}, // bar 5 repeats it and goes
    {"delete", 2, 5, 3, 0, 0},
    {"move", 4, 5, 3, 4, 7},
};

TEST_P(GlobalActions, KeyEdits)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.Name);
        TTapeSong s("keys");
        fillEditSong(s, GetParam());
        const TSongForms b = songForms(s);
        // The entry carries both its bar and that bar's tick. The tick is taken from the song's
        // own meter list, so the two agree at either resolution.
        const TTonartObj entry(c.EntryBar, s.TaktArtList->BarToTick(c.EntryBar), static_cast<std::uint8_t>(c.EntryKey));
        auto r = GlobalAction_EditKey(s, c.Code, entry, static_cast<std::uint8_t>(c.Key),
                                      s.TaktArtList->BarToTick(c.Bar), c.Bar);
        EXPECT_FALSE(songForms(s) == b);
        expectExactUndoRedo(s, b, std::move(r));
    }
    // Unlike the tempo edit, the key edit has no code 3: it gives null.
    EXPECT_EQ(GlobalAction_EditKey(song, 3, TTonartObj(1, 0, 0), 0, 0, 0), nullptr);
}

// ---------------------------------------------------------------- transposition

bool holdsMessage(const TPart& p, const TMidiMsg* m)
{
    // Addresses are compared, not values. The mark holds a bare pointer to the message, so an
    // equal copy of the note elsewhere in the part would not keep the mark valid.
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& x : e->Messages)
            if (&x == m)
                return true;
    return false;
}

// A note marked in the event list through a song transposition and its
// undo: the mark keeps pointing at the note's message in the part.
TEST_P(GlobalActions, AMarkedNoteSurvivesATranspositionAndItsUndo)
{
    TPart* p = song.GetPart(2, 0);
    // 144 is the MIDI note-on status of the first channel. Key 64 moved up by 2 gives the 66
    // expected below, and undo must bring 64 back in a message the part still holds.
    TMsgFind on = p->NoteList.FindNextMsg(144, 64, -1, 0);
    ASSERT_TRUE(on);
    song.MarkedList.Add(std::make_unique<TMarkedMidiObj>(on.Tick, nullptr, on.Msg, on.Tick));
    song.Undo->Push(GlobalAction_TransposeSong(song, 2, false));
    ASSERT_EQ(song.MarkedList.Count(), 1);
    const auto* mark = static_cast<const TMarkedMidiObj*>(song.MarkedList[0]);
    EXPECT_TRUE(holdsMessage(*p, mark->Message)) << "after the action";
    EXPECT_EQ(mark->Message->Data1, 66);
    undo(song);
    ASSERT_EQ(song.MarkedList.Count(), 1);
    EXPECT_TRUE(holdsMessage(*p, mark->Message)) << "after undo";
    EXPECT_EQ(mark->Message->Data1, 64);
}

TEST_P(GlobalActions, SongTransposition)
{
    song.Track(5).Condition = ntc::DeleteTrack; // marked 0x10
    // The track's condition was set directly and is in no record, so the reference form is taken
    // again after it.
    before = songForms(song);
    const auto drums = noteRows(*song.GetPart(3, 0));
    const auto hidden = noteRows(*song.GetPart(4, 0));
    const auto marked = noteRows(*song.GetPart(5, 1));
    auto r = GlobalAction_TransposeSong(song, 2, true);
    EXPECT_EQ(noteRows(*song.GetPart(5, 1)), marked);
    // One item holds the global changes and one the parts, in this order. Undo and redo of the
    // whole transposition go through this single record.
    ASSERT_EQ(r->Saved.Count(), 2);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(r->Saved[0])->Kind, ukind::Global);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(r->Saved[1])->Kind, ukind::Part);
    // drums and the hidden track stay; key 127 stays while the others move
    EXPECT_EQ(noteRows(*song.GetPart(3, 0)), drums);
    EXPECT_EQ(noteRows(*song.GetPart(4, 0)), hidden);
    const auto moved = noteRows(*song.GetPart(2, 0));
    // A note gives two rows, its start and its end, so four rows are two notes on key 127. Moved
    // by 2 they would reach 129, beyond the MIDI range of 0 to 127, and therefore they stay.
    EXPECT_EQ(std::count_if(moved.begin(), moved.end(), [](const auto& row) { return row[2] == 127; }), 4);
    EXPECT_EQ(moved.front()[2], 62);
    // the key map and the chords (their grips dropped)
    EXPECT_EQ(song.TuneList[0]->Tonart, TransposeKey(9, 2, false));
    // The chord was "C@x32010". Two semitones up its name is D, and the grip after the @ goes, as
    // it belongs to the old chord. A text that is no chord, such as the one at index 3, is left
    // alone.
    EXPECT_EQ(song.ChordList[0]->Text, "D");
    EXPECT_EQ(song.ChordList[3]->Text, "no chord");
    exact(std::move(r));
    EXPECT_EQ(song.ChordList[0]->Text, "D");
}

// Chords with grips transposed +2 and back by -2: every text as it was.
TEST_P(GlobalActions, ChordsWithGripsUpAndBack)
{
    auto up = std::make_unique<TUndoBasisObject>(13204, 0, ukind::Compound);
    // The call transposes the song's chords at once and also appends the item that undoes this to
    // the record handed in. The range from 0 to the sentinel takes in the whole song.
    GlobalAction_AddTransposeUndo(song, *up, 2, 0, TickSentinel);
    // Am two semitones up is B minor, written Hm or Bm depending on the setting for German note
    // names.
    EXPECT_EQ(song.ChordList[2]->Text, MainSettingBool(1727, true) ? "Hm" : "Bm");
    const TSongForms after = songForms(song);
    song.Undo->Push(std::move(up));
    undo(song);
    EXPECT_EQ(song.ChordList[0]->Text, "C@x32010");
    // Moving the new chord down by 2 yields only "Am". The grip "@x02210" can't be worked out from
    // the transposed text, so it has to come from what the record saved.
    EXPECT_EQ(song.ChordList[2]->Text, "Am@x02210");
    EXPECT_TRUE(songForms(song) == before);
    redo(song);
    EXPECT_TRUE(songForms(song) == after);
    // the item keeps the one encoding: +2 undone is -2
    TUndoBasisObject* r = song.Undo->UndoAt(0);
    auto* item = dynamic_cast<TUndoGlobalObject*>(r->Saved[0]);
    EXPECT_EQ(dynamic_cast<TGlobalObj*>(item->Saved[0])->Third, 2);
}

// A slurred note whose slur would pass key 127 keeps its key; where it ends
// its key is struck again by a note that moves. Undo moves that note back
// beside the one that stayed, in the order the tick had (in both orders a
// file may bring).
TEST_P(GlobalActions, ANoteStruckAgainWhereAKeptNoteEndsIsUndoneInItsPlace)
{
    // The flag decides whether the second note on key 100 starts before or after the first one
    // ends at tick q. Undo has to restore either order exactly.
    for (const bool onFirst : {false, true}) {
        SCOPED_TRACE(onFirst);
        TTapeSong s("struck again");
        fillEditSong(s, GetParam());
        TPart* p = addPart(s, 2, 8, 1, "Slur");
        addNote(*p, 0, q, 100);
        addNote(*p, q, 2 * q, 125);
        edittest::AddFixtureNote(*p, q, 2 * q, 100, 90, onFirst);
        // The slur leads from the first note to key 125 at tick q. Up by 4 that key would be 129,
        // so the slurred note stays on 100 too; without the slur it would simply move to 104.
        p->NoteList.FindNoteAt(0, 100).On.Msg->EnsureAttributes().SetBow(0, -1, q, 125, 1, true, 0);
        const TSongForms b = songForms(s);
        auto r = GlobalAction_TransposeSong(s, 4, false);
        const auto rows = noteRows(*p);
        // The kept note leaves its two rows on key 100, and the note struck at q has its two rows
        // on 104. Undo moves the latter back to 100, where its start shares tick q with the end of
        // the kept note.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row[2] == 100; }), 2);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row[2] == 104; }), 2);
        expectExactUndoRedo(s, b, std::move(r));
    }
}

TEST_P(GlobalActions, TransposingTheSongWithoutChordsLeavesThem)
{
    auto r = GlobalAction_TransposeSong(song, -3, false);
    // With the last argument false the chord keeps its name and also its grip.
    EXPECT_EQ(song.ChordList[0]->Text, "C@x32010");
    exact(std::move(r));
}

// ---------------------------------------------------------------- chords and lyrics

TEST_P(GlobalActions, ChordEdits)
{
    for (int code = 1; code <= 4; ++code) {
        SCOPED_TRACE(code);
        TTapeSong s("chords");
        fillEditSong(s, GetParam());
        const TSongForms b = songForms(s);
        TStrCounter other(4 * q, "F@133211", 0, 0, 0);
        // The replacement carries an attribute, so that the change of code 3 has to take over the
        // attributes and not just the text.
        other.Attributes = std::make_unique<TAttributeList>();
        other.Attributes->Add(std::make_unique<TNotenAttribut>(0));
        // Both branches give a temporary, so for codes 2 to 4 entry is a copy of the list's chord,
        // kept alive by the reference. The action may delete or change the chord in the list
        // without touching what it was handed.
        const TStrCounter& entry = code == 1 ? TStrCounter(4 * q, "D7", 0, 0, 0) : *s.ChordList[1];
        auto r = GlobalAction_EditChord(s, code, entry, other);
        if (code == 3) {
            EXPECT_EQ(s.ChordList[1]->Text, "F@133211");
            ASSERT_NE(s.ChordList[1]->Attributes, nullptr);
        }
        expectExactUndoRedo(s, b, std::move(r));
    }
    TStrCounter any(0);
    auto empty = GlobalAction_EditChord(song, 9, any, any);
    // For an unknown code the chord edit returns an empty record, where the tempo, key and meta
    // text edits return null.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Saved.Empty());
}

// Two lyric lines at one tick: deleting the first and undoing puts it back
// in front of the second.
TEST_P(GlobalActions, LyricEditsKeepTheOrderOfOneTick)
{
    for (int code = 1; code <= 4; ++code) {
        SCOPED_TRACE(code);
        TTapeSong s("lyrics");
        fillEditSong(s, GetParam());
        const TSongForms b = songForms(s);
        TStrCounter other(2 * q, "Hallo", 0, 0, 3); // its own tick is no matter for a change
        other.Code = 1;
        // As with the chords this is a copy, so it outlives the removal of the list's own entry.
        const TStrCounter& entry = code == 1 ? TStrCounter(0, "neu", 0, 0, 0) : *s.KaraokeList[0];
        auto r = GlobalAction_EditLyrics(s, code, entry, nullptr, other);
        ASSERT_NE(r, nullptr);
        expectExactUndoRedo(s, b, std::move(r));
    }
    TStrCounterColl list;
    list.AddText(0, 1, 0, "eins");
    list.AddText(2 * q, 1, 0, "zwei");
    TStrCounter unused(0);
    // Code 1 with a list hands in several texts in one call, and they must come out again in one
    // undo. The two single entries are passed only to fill their places.
    exact(GlobalAction_EditLyrics(song, 1, unused, &list, unused));
}

TEST_P(GlobalActions, LyricRangeDeletion)
{
    auto item = GlobalAction_DeleteLyricsRange(song, 0, q);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Saved.Count(), 3);
    EXPECT_TRUE(song.KaraokeList.Empty());
    exact(recordOf(std::move(item)));
}

TEST_P(GlobalActions, ReplacedChordAndLyric)
{
    // Four edits in one record. The inserts go to tick 0, in front of or beside entries already
    // there, so every undo step meets the list as its own edit left it only if the steps run last
    // first.
    auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
    GlobalAction_ReplaceChord(song, *r, *song.ChordList[1], TStrCounter(5 * q, "E", 0, 0, 0));
    GlobalAction_ReplaceLyric(song, *r, *song.KaraokeList[1], TStrCounter(0, "Servus", 0, 0, 0));
    // The two replace calls append their items to the record themselves. The insert calls return
    // theirs, and the caller has to add it or the insertion can't be undone.
    r->Saved.Add(GlobalAction_InsertChord(song, TStrCounter(0, "C", 0, 0, 0)));
    r->Saved.Add(GlobalAction_InsertLyric(song, TStrCounter(0, "vorn", 0, 0, 0)));
    exact(std::move(r));
}

// ---------------------------------------------------------------- meta texts

TEST_P(GlobalActions, MetaTextEdits)
{
    for (int code = 1; code <= 4; ++code) {
        SCOPED_TRACE(code);
        TTapeSong s("meta");
        fillEditSong(s, GetParam());
        const TSongForms b = songForms(s);
        TMetaStrCounter meta(4 * q);
        meta.Type = 6;
        meta.SetText(code == 1 ? "Intro" : "Coda");
        TMetaStrCounter other(8 * q);
        other.Type = 1;
        other.SetText("Text");
        // The fourth argument is the place in the list where the entry is expected: 0 for the
        // insertion, 1 for the existing text.
        auto r = GlobalAction_EditMetaText(s, code, meta, code == 1 ? 0 : 1, other);
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(songForms(s) == b);
        expectExactUndoRedo(s, b, std::move(r));
    }
    TMetaStrCounter m(0);
    EXPECT_EQ(GlobalAction_EditMetaText(song, 0, m, 0, m), nullptr);
}

// The entry inserted moved in the list by another edit: undo deletes it by
// search when the hint no longer fits.
TEST_P(GlobalActions, MetaTextFoundAfterAMove)
{
    TMetaStrCounter meta(4 * q);
    meta.Type = 6;
    meta.SetText("Bridge");
    auto r = GlobalAction_EditMetaText(song, 1, meta, 0, meta);
    ASSERT_EQ(song.MetaEvents[0]->GetText(), "Bridge");
    auto other = std::make_unique<TMetaStrCounter>(0);
    other->SetText("Start");
    int at = 0;
    // Bridge moves from index 0 to 1, so the place its record remembers now holds Start. An undo
    // that trusted the index alone would delete the wrong text.
    song.MetaEvents.InsertAt(std::move(other), at);
    song.Undo->Push(std::move(r));
    undo(song);
    // The song's own two texts and Start remain.
    ASSERT_EQ(song.MetaEvents.Count(), 3);
    for (const auto& e : song.MetaEvents)
        EXPECT_NE(e->GetText(), "Bridge");
    EXPECT_EQ(song.MetaEvents[0]->GetText(), "Start");
}

TEST_P(GlobalActions, MetaTextAppendedUndo)
{
    auto r = std::make_unique<TUndoBasisObject>(13306, 0, ukind::Compound);
    // A copy taken before the edit, since the edit changes the list's entry and the record needs
    // the old text.
    TMetaStrCounter existing = *song.MetaEvents[1];
    TMetaStrCounter now = existing;
    now.SetText("Fine");
    // Despite its name the call also makes the change: the list shows the new text right after it.
    GlobalAction_AddMetaTextUndo(song, *r, 3, 1, now, existing);
    EXPECT_EQ(song.MetaEvents[1]->GetText(), "Fine");
    exact(std::move(r));
}

// ---------------------------------------------------------------- song settings

// A track volume sent after the master volume was set carries the master
// offset along with the track's own change.
TEST_P(GlobalActions, ALaterVolumeSendCarriesTheMasterOffset)
{
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/data", "Test.lbr", lib);
    ASSERT_NE(lib, nullptr);
    song.PlayParams.Library = lib.get();
    TTrackHeader& t = song.Track(2);
    const TOutDevice* dev = t.FindDevice(*lib);
    ASSERT_NE(dev, nullptr);
    auto r = std::make_unique<TUndoBasisObject>(13277, 0, ukind::Compound);
    GlobalAction_SetMasterVolume(song, *r, 20);
    EXPECT_EQ(t.VolumeChange2, 20);
    EXPECT_EQ(t.CurrentVolume, ApplyPercentOffset(t.GetVolumeAt(*lib, 0), 20));
    t.VolumeChange = 10;
    // Setting the master volume has already sent volumes; only the send that follows is to be
    // counted.
    link.Calls.clear();
    (void)t.SetVolume(*lib, 0, false, 60);
    // 60 raised by 10 % of the track and 20 % of the master: 78
    const std::string sent = "121 " + std::to_string(dev->DevPort) + " 2 7 78";
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), sent), 1);
    // The song outlives the local library, so it must not keep the pointer past the end of the
    // test.
    song.PlayParams.Library = nullptr;
}


TEST_P(GlobalActions, MasterVolumeIsSentAndExchanged)
{
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/data", "Test.lbr", lib);
    ASSERT_NE(lib, nullptr);
    song.PlayParams.Library = lib.get();
    const TOutDevice* dev = song.Track(2).FindDevice(*lib);
    ASSERT_NE(dev, nullptr);
    // Worked out before the action from the track's volume at tick 0, raised by 20 percent, so
    // that the expected line does not depend on what the action leaves in the track.
    const std::string sent = "122 " + std::to_string(dev->DevPort) + " 2 " +
                             std::to_string(ApplyPercentOffset(song.Track(2).GetVolumeAt(*lib, 0), 20));
    link.Calls.clear();
    auto r = std::make_unique<TUndoBasisObject>(13277, 0, ukind::Compound);
    GlobalAction_SetMasterVolume(song, *r, 20);
    EXPECT_EQ(song.MasterDelta, 20);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), sent), 1);
    // every used track (the record track and tracks 2-5), no unused one
    EXPECT_EQ(std::count_if(link.Calls.begin(), link.Calls.end(),
                            [](const std::string& c) { return c.rfind("122", 0) == 0; }),
              5);
    const TSongForms after = songForms(song);
    song.Undo->Push(std::move(r));
    undo(song);
    EXPECT_EQ(song.MasterDelta, 0);
    EXPECT_TRUE(songForms(song) == before);
    // The first setting logged the same line. Without clearing, that one would be counted along
    // with the one redo has to send.
    link.Calls.clear();
    redo(song);
    EXPECT_EQ(std::count(link.Calls.begin(), link.Calls.end(), sent), 1);
    EXPECT_TRUE(songForms(song) == after);
    song.PlayParams.Library = nullptr;
}

TEST_P(GlobalActions, AllaBreveAndOpeningMeterExchanges)
{
    auto r = std::make_unique<TUndoBasisObject>(13306, 0, ukind::Compound);
    GlobalAction_SetScoreOption(*r, song, 0, 1, true);
    GlobalAction_SetScoreOption(*r, song, 7, 1, true); // no such layout: nothing
    GlobalAction_SetFirstMeterStyle(*r, song, 3, 2);
    // The call with index 7 added no item; the two that changed something added one each.
    ASSERT_EQ(r->Saved.Count(), 2);
    EXPECT_TRUE(song.ArrangeList[0]->ScoreData->PrintSection->AllaBreve);
    EXPECT_EQ(song.ArrangeList[0]->ScoreData->PrintSection->AllaBreveKind, 1);
    EXPECT_EQ(song.TaktArtList->First()->Aufteilung, 3);
    EXPECT_EQ(song.TaktArtList->First()->Pausen, 2);
    auto* meterItem = dynamic_cast<TUndoBasisObject*>(r->Saved[1]);
    // The last argument gives the direction, true for undo and false for redo, and the result is
    // the mask of what has to be redrawn. The item is replayed here once each way, so the song is
    // back in the edited state that the check of the whole record starts from.
    EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *meterItem, false, true), 0x100138u);
    EXPECT_EQ(song.TaktArtList->First()->Aufteilung, 0);
    EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *meterItem, false, false), 0x100138u);
    exact(std::move(r));
}

// ---------------------------------------------------------------- meter fields and replay

TEST_P(GlobalActions, MeterFields)
{
    // The insertion itself gives no record to check, so the item is filled by hand to describe the
    // same field: its tick and its 3 beats.
    auto inserted = std::make_unique<TUndoTaktartObject>(13210, gsub::MeterInserted, ukind::Global);
    inserted->Tick = 2 * bar;
    inserted->Numerator = 3;
    GlobalAction_InsertMeterField(song, 2 * bar, MakeMeterStyle(3, 4));
    EXPECT_EQ(song.TaktArtList->Count(), 2);
    exact(recordOf(std::move(inserted)));

    // a moved field applied twice the same way stays where the first put it
    auto moved = std::make_unique<TUndoTaktartObject>(13210, gsub::MeterMoved, ukind::Global);
    moved->Tick = 2 * bar;
    moved->Tick2 = 3 * bar;
    ASSERT_EQ(song.TaktArtList->Items(1)->beginC, 2 * bar); // the field inserted, redone
    EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *moved, false, false), 0x2118u);
    EXPECT_EQ(song.TaktArtList->Items(1)->beginC, 3 * bar);
    (void)GlobalAction_ApplyUndoItem(song, *moved, false, false);
    EXPECT_EQ(song.TaktArtList->Items(1)->beginC, 3 * bar);
    (void)GlobalAction_ApplyUndoItem(song, *moved, false, true);
    EXPECT_EQ(song.TaktArtList->Items(1)->beginC, 2 * bar);
}

TEST_P(GlobalActions, UnknownSubKindsChangeNothing)
{
    for (std::uint8_t sub : {3, 14, 40}) {
        SCOPED_TRACE(int(sub));
        auto item = std::make_unique<TUndoGlobalObject>(13213, sub, ukind::Global);
        // The item is given a time shift so that a replay falling into some other branch would
        // have data to work with and would show up as a changed song.
        item->AddTimeShift(bar, bar);
        EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *item, false, true), redraw::Nothing);
        EXPECT_TRUE(songForms(song) == before);
    }
}

// An item of a deleted span (31) made without a saved state: undo inserts
// the recorded amount at the recorded tick again, redo deletes it again.
TEST_P(GlobalActions, DeletedTimeItemInsertsAndDeletesTheRecordedAmount)
{
    auto item = std::make_unique<TUndoGlobalObject>(13261, gsub::TimeDeleted, ukind::Global);
    item->AddTimeShift(2 * q, -q);
    EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *item, false, true), 0x178u);
    ASSERT_EQ(song.ChordList.Count(), 4);
    // Undo puts the deleted quarter in at quarter 2: the chord at quarter 4 moves to 5, while the
    // one at tick 0 lies before the spot and stays.
    EXPECT_EQ(song.ChordList[1]->Tick, 5 * q);
    EXPECT_EQ(song.ChordList[0]->Tick, 0);
    EXPECT_EQ(GlobalAction_ApplyUndoItem(song, *item, false, false), 0x178u);
    EXPECT_EQ(song.ChordList[1]->Tick, 4 * q);
    EXPECT_TRUE(songForms(song).Bytes == before.Bytes);
}

// The whole chord list and the saved copies change places, each replay.
TEST_P(GlobalActions, WholeChordListExchanged)
{
    // The item must receive the old chords before the edit below. Replay swaps them with the list,
    // so after an undo the item holds the edited texts and after a redo the old ones again.
    auto item = std::make_unique<TUndoGlobalObject>(13221, gsub::ChordListReplaced, ukind::Global);
    for (const auto& e : song.ChordList)
        item->AddStrCounter(*e);
    // the edit: every chord gets a grip
    for (const auto& e : song.ChordList)
        e->Text = TextBeforeAt(e->Text) + "@grip";
    const TSongForms after = songForms(song);
    // Moving the unique_ptr hands on ownership but leaves the object where it is, so this
    // reference can still look into the item while the undo list owns it.
    TUndoGlobalObject& kept = *item;
    song.Undo->Push(recordOf(std::move(item)));
    undo(song);
    EXPECT_TRUE(songForms(song) == before);
    ASSERT_EQ(kept.Saved.Count(), 4);
    EXPECT_EQ(dynamic_cast<TUndoCopy<TStrCounter>*>(kept.Saved[1])->Item->Text, "G7@grip");
    redo(song);
    EXPECT_TRUE(songForms(song) == after);
}

TEST_P(GlobalActions, TempoGroupUndoesLastFirst)
{
    auto group = std::make_unique<TUndoGlobalObject>(13202, gsub::TempoMoved, ukind::Global);
    auto del = std::make_unique<TUndoGlobalObject>(13201, gsub::TempoDeleted, ukind::Global);
    // The group is a deletion of 90 followed by an insertion of 70 at the same tick. Undo has to
    // take 70 out before it puts 90 back; in the forward order the two would meet at quarter 8.
    del->AddValue(8 * q, 90);
    GlobalAction_DeleteTempoAt(song, 8 * q);
    auto ins = std::make_unique<TUndoGlobalObject>(13200, gsub::TempoInserted, ukind::Global);
    ins->AddValue(8 * q, 70);
    GlobalAction_InsertTempo(song, 8 * q, 70);
    group->Saved.Add(std::move(del));
    group->Saved.Add(std::move(ins));
    exact(recordOf(std::move(group)));
}

} // namespace

namespace {

// Seeded runs of random global and part actions, each record pushed: undo
// all gives the song as it was, redo all the song as it became, and both
// interleaved at random keep every state it passed through.
class GlobalRandomRuns : public ::testing::Test {
protected:
    void SetUp() override { registerAppliers(); }
};

std::unique_ptr<TUndoBasisObject> randomAction(TTapeSong& s, std::mt19937& rng)
{
    // Gives a number from 0 to n - 1. n must not be 0, which is why the cases below look for an
    // empty list before they pick from it.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::int32_t q = s.ppQTickerRes, bar = 4 * q;
    switch (pick(16)) {
    case 0:
        return GlobalAction_ChangeTempoAt(s, pick(16) * q, 40 + pick(160));
    case 1:
        return GlobalAction_EditTempo(s, 1 + pick(4), pick(4) * 4 * q, 50 + pick(100), pick(16) * q,
                                      50 + pick(100));
    case 2: {
        const int b = 1 + pick(9);
        const TTonartObj entry(b, s.TaktArtList->BarToTick(b), static_cast<std::uint8_t>(pick(16)));
        const int target = 1 + pick(9);
        return GlobalAction_EditKey(s, 1 + pick(4), entry, static_cast<std::uint8_t>(pick(16)),
                                    s.TaktArtList->BarToTick(target), target);
    }
    case 3:
        return GlobalAction_ChangeKeyAt(s, 0, -1, static_cast<std::uint8_t>(pick(16)));
    case 4:
        return GlobalAction_TransposeSong(s, pick(25) - 12, pick(2) == 0);
    case 5: {
        static const char* const names[] = {"C", "G7@320001", "Am", "F#m7", "Bb", "no"};
        TStrCounter other(pick(4) * bar, names[pick(6)], 0, 0, 0);
        if (s.ChordList.Empty())
            return GlobalAction_EditChord(s, 1, other, other);
        // A copy, because the action may remove the very entry that was picked. On an empty list
        // only an insertion is possible, as the other codes need an entry.
        const TStrCounter entry = *s.ChordList[pick(s.ChordList.Count())];
        return GlobalAction_EditChord(s, 1 + pick(4), entry, other);
    }
    case 6: {
        TStrCounter other(pick(3) * q, pick(2) ? "la" : "lu", 0, 0, static_cast<std::uint8_t>(pick(3)));
        other.Code = 1 + pick(2);
        if (s.KaraokeList.Empty())
            return GlobalAction_EditLyrics(s, 1, other, nullptr, other);
        const TStrCounter entry = *s.KaraokeList[pick(s.KaraokeList.Count())];
        return GlobalAction_EditLyrics(s, 1 + pick(4), entry, nullptr, other);
    }
    case 7: {
        TMetaStrCounter other(pick(4) * bar);
        other.Type = static_cast<std::uint8_t>(1 + pick(6));
        other.SetText(pick(2) ? "Intro" : "Coda");
        if (s.MetaEvents.Empty())
            return GlobalAction_EditMetaText(s, 1, other, -1, other);
        const int i = pick(s.MetaEvents.Count());
        const TMetaStrCounter meta = *s.MetaEvents[i];
        // Either the true index or -1 is passed, so the runs cover both an entry found at its
        // place and one that has to be searched for.
        return GlobalAction_EditMetaText(s, 1 + pick(4), meta, pick(2) ? i : -1, other);
    }
    case 8: {
        auto r = std::make_unique<TUndoBasisObject>(13306, 0, ukind::Compound);
        GlobalAction_SetMasterVolume(s, *r, pick(41) - 20);
        GlobalAction_SetScoreOption(*r, s, pick(2), pick(3), pick(2) == 0);
        GlobalAction_SetFirstMeterStyle(*r, s, pick(4), pick(3));
        return r;
    }
    case 9: {
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        // In the part cases the edit and its item are made separately and must describe the same
        // thing. If the track has no fitting part, the item is saved without one, and its replay
        // must then change nothing.
        auto item = PartTrackAction_NewItem(13213, partcode::Transposed);
        const int track = 2 + pick(4);
        if (TPart* p = s.GetPart(track, pick(2))) {
            item->Value = pick(13) - 6;
            item->AddPart(track, 0, p->Name, nullptr, p->StartTick, 0, 0);
            auto st = std::make_unique<TStayedNotes>(track, p->StartTick);
            // The transposition returns the notes it left alone, and the item keeps them. The
            // shift alone is not enough for undo: a note on 125 stays when moved up by 4, and a
            // plain shift by -4 would then turn it into 121.
            st->Notes = PartTrackAction_TransposePart(s, *p, item->Value);
            item->Saved.Add(std::move(st));
        }
        r->Saved.Add(std::move(item));
        return r;
    }
    case 10: {
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        auto item = PartTrackAction_NewItem(13213, partcode::MovedInTime);
        const int track = 2 + pick(4);
        TPartList& parts = s.Track(track).Parts;
        if (!parts.Empty()) {
            // The last part of the track is moved one bar later, where no part follows that it
            // could run into. The start tick put into the item is read after the move.
            TPart* p = parts.Last();
            PartTrackAction_MovePartBy(s, track, 1, p, bar);
            item->AddPartMove(track, p->StartTick, bar, 1);
        }
        r->Saved.Add(std::move(item));
        return r;
    }
    case 11: {
        auto r = std::make_unique<TUndoBasisObject>(13204, 0, ukind::Compound);
        GlobalAction_AddTransposeUndo(s, *r, pick(13) - 6, 0, pick(2) ? TickSentinel : 8 * q);
        return r;
    }
    case 12: {
        // a part joined with the one right after it
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        auto item = PartTrackAction_NewItem(13213, partcode::Joined);
        const int track = 2 + pick(4);
        TPartList& parts = s.Track(track).Parts;
        for (int i = 0; i + 1 < parts.Count(); ++i)
            if (parts[i + 1]->StartTick == parts[i]->EndTick + 1) {
                // Recorded before the join, while both parts still exist as they were. The end
                // tick is the last tick inside a part, so a neighbour begins at the end plus 1.
                // One join is made per record, and the loop ends there because the list has
                // changed.
                PartTrackAction_RecordJoin(*item, track, *parts[i], *parts[i + 1]);
                PartTrackAction_JoinFollowingPart(s, track, parts[i], parts[i + 1]);
                break;
            }
        r->Saved.Add(std::move(item));
        return r;
    }
    case 13: {
        // a part split at a bar line inside it
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        auto item = PartTrackAction_NewItem(13213, partcode::Split);
        const int track = 2 + pick(4);
        TPartList& parts = s.Track(track).Parts;
        if (!parts.Empty()) {
            TPart* p = parts[pick(parts.Count())];
            if (p->TaktNum > 1) {
                // Picks a bar line strictly inside the part: with 4 bars the offset is 1, 2 or 3
                // bars, so neither half can be empty of bars. A part of one bar has no such line
                // and is skipped.
                const std::int32_t at = p->StartTick + (1 + pick(p->TaktNum - 1)) * bar;
                item->AddPart(track, 0, "Split", nullptr, p->StartTick, 0, at);
                PartTrackAction_SplitPart(s, track, p, "Split", at);
            }
        }
        r->Saved.Add(std::move(item));
        return r;
    }
    case 14: {
        // the last part of a track grown or shrunk
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        const bool grow = pick(2) == 0;
        auto item = PartTrackAction_NewItem(13213, grow ? partcode::Grown : partcode::Shrunk);
        const int track = 2 + pick(4);
        TPartList& parts = s.Track(track).Parts;
        // Growing is tried on the last part only, with nothing behind it. Shrinking takes off one
        // bar and asks for more than 2, so at least 2 remain.
        if (!parts.Empty() && (grow || parts.Last()->TaktNum > 2)) {
            TPart* p = parts.Last();
            if (grow)
                PartTrackAction_GrowPart(s, *p, 1);
            else
                PartTrackAction_ShrinkPart(s, *p, 1);
            item->AddPart(track, 1, p->Name, nullptr, p->StartTick, 0, 0);
        }
        r->Saved.Add(std::move(item));
        return r;
    }
    default: {
        // time inserted into the first part of a track at a bar line, where
        // its events stay inside the part
        auto r = std::make_unique<TUndoBasisObject>(13213, 0, ukind::Compound);
        auto item = PartTrackAction_NewItem(13213, partcode::TimeInserted);
        const int track = 2 + pick(4);
        if (TPart* p = s.GetPart(track, 0); p && p->LastEventTick() + q <= p->EndTick) {
            const std::int32_t at = p->StartTick + pick(2) * bar;
            PartTrackAction_ShiftEventsFrom(s, track, p, q, at);
            item->AddPart(track, at, p->Name, nullptr, p->StartTick, 0, q);
        }
        r->Saved.Add(std::move(item));
        return r;
    }
    }
}

TEST_F(GlobalRandomRuns, UndoAllAndRedoAllAreExact)
{
    // Fixed seeds here; GLOBAL_RANDOM_SEEDS=n adds n more for a longer run.
    std::vector<unsigned> seeds{1u, 2u, 3u, 44u, 2026u};
    if (const char* more = std::getenv("GLOBAL_RANDOM_SEEDS"))
        for (unsigned k = 0, n = static_cast<unsigned>(std::atoi(more)); k < n; ++k)
            seeds.push_back(10000u + k);
    for (const unsigned seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TTapeSong s("random");
        // Odd seeds run at 96 ticks per quarter and even ones at 480, so the fixed seeds cover
        // both resolutions.
        fillEditSong(s, seed % 2 ? 96 : 480);
        // Far more room than the 40 records a run can push. Going back to the first state needs
        // every one of them.
        s.Undo = std::make_unique<TUndoContainer>(1000);
        // states[k] is the song after k records and actions[k] names the one that led to it. Both
        // lists and the undo list grow together; a step whose action gave no record adds to none
        // of them.
        std::vector<TSongForms> states{songForms(s)};
        std::vector<std::string> actions{"start"};
        for (int step = 0; step < 40; ++step) {
            std::unique_ptr<TUndoBasisObject> r = randomAction(s, rng);
            if (!r)
                continue;
            // Built before the push, which takes the record away. It lists kind and code of each
            // item, so that a failure names the actions around the state that differs.
            std::string kinds;
            for (int i = 0; i < r->Saved.Count(); ++i)
                if (auto* item = dynamic_cast<TUndoBasisObject*>(r->Saved[i]))
                    kinds += " " + std::to_string(item->Kind) + "/" + std::to_string(item->Code);
            actions.push_back("items" + kinds);
            s.Undo->Push(std::move(r));
            states.push_back(songForms(s));
        }
        // interleaved: back and forth at random, each state as it was
        std::size_t at = states.size() - 1;
        for (int step = 0; step < 60; ++step) {
            // At the newest state only an undo is possible and at the first only a redo; between
            // them the generator decides. This counts on the run having recorded at least one
            // action.
            if ((rng() % 2 == 0 && at > 0) || at == states.size() - 1) {
                undo(s);
                --at;
            } else {
                redo(s);
                ++at;
            }
            ASSERT_TRUE(songForms(s) == states[at])
                << "state " << at << " (" << actions[at] << ", next " << (at + 1 < actions.size() ? actions[at + 1] : "") << ") after step " << step << ", " << firstDifference(songForms(s), states[at]);
        }
        // Starts from wherever the random walk stopped and goes down to state 0, so the redo loop
        // after it passes through every recorded action.
        while (at > 0) {
            undo(s);
            --at;
            ASSERT_TRUE(songForms(s) == states[at])
                << "undo all, state " << at << " (" << actions[at + 1] << "), " << firstDifference(songForms(s), states[at]);
        }
        while (at + 1 < states.size()) {
            redo(s);
            ++at;
            ASSERT_TRUE(songForms(s) == states[at])
                << "redo all, state " << at << " (" << actions[at] << "), " << firstDifference(songForms(s), states[at]);
        }
    }
}

} // namespace

} // namespace test_global_actions
} // namespace
