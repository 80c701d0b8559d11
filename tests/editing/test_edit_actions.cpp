// The event undo items and the note, controller, text, meta-text and SysEx
// actions: each action changes the song, its record undone gives back the
// song's stored form byte for byte, redone the edited song; and the cases
// of single actions (split, links, controller changes, moves, meta
// alternation, SysEx lists, sends).
#include <gtest/gtest.h>

#include "Zor_Lib/u_global.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_TextAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "model/u_InstrLib.h"
#include "song_test_support.h"

namespace {
namespace test_edit_actions {

using namespace edittest;

namespace {

// An engine link that logs the short messages it is asked to send.
class TSendLog : public songtest::TOrdinalLink {
public:
    // One string per message: port, status, first and second data byte in decimal, as in "0 176 7
    // 100" for controller 7 set to 100 on port 0.
    std::vector<std::string> Sent;
    void SendShort(int port, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) override
    {
        Sent.push_back(std::to_string(port) + " " + std::to_string(status) + " " + std::to_string(d1) + " " +
                       std::to_string(d2));
    }
};

// Some actions return a single undo item, while the tests replay records that hold their items in
// Saved. This puts the item, with its ownership, into a compound record. A null item stays null,
// so a test can still assert that the action did something.
std::unique_ptr<TUndoBasisObject> wrapItem(std::unique_ptr<TUndoBasisObject> item)
{
    if (!item)
        return nullptr;
    auto r = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
    r->Saved.Add(std::move(item));
    return r;
}

// Each test starts from a new fixture song and its stored bytes in `before`. A test that adds
// notes by hand or builds the song again has to take `before` anew, or expectExact compares the
// undo with the wrong state.
class EditActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings path does not exist, so no settings on the machine running the tests can
        // change a result. The appliers are registered before the first replay, for event, global
        // and part items, since one record can mix them.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        song = BuildFixtureSong();
        before = SongBytes(*song);
    }
    void TearDown() override { MainSettings.reset(); }

    // Passes the test's song for both song arguments and keeps just the redraw flags of the
    // result.
    std::uint32_t replay(TUndoBasisObject& r, bool undo)
    {
        return ReplayUndoRecord(*song, *song, r, undo).Flags;
    }
    // Undo gives back the song as it was before, redo the edited song; twice.
    void expectExact(TUndoBasisObject& r)
    {
        // The song must be in its edited state on entry, as this is what redo is measured against,
        // and it is in that state again on return. The second round catches records that change
        // their own content while replaying, such as value swaps. A failed assertion leaves this
        // helper but not the calling test.
        const std::vector<std::uint8_t> after = SongBytes(*song);
        const std::vector<std::string> afterLines = SongLines(*song);
        for (int round = 0; round < 2; ++round) {
            (void)replay(r, true);
            ASSERT_EQ(SongBytes(*song), before) << "undo " << round;
            (void)replay(r, false);
            ASSERT_EQ(SongBytes(*song), after) << "redo " << round << " " << FirstDifference(afterLines, SongLines(*song));
        }
    }
    // Looks the part up in the current song at each call and expects it to exist. A reference kept
    // from here is dead once `song` is assigned a new fixture song.
    TPart& part(int track, int index) { return *song->GetPart(track, index); }

    std::unique_ptr<TTapeSong> song;
    std::vector<std::uint8_t> before;
};

// Counts the note-ons of a key, looking at each message inside an entry, so two strikes at the
// same tick count twice. Note-offs (128) are left out.
int countNotes(const TPart& p, int key)
{
    int n = 0;
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (m.Data1 == key && GetMsgKind(m) == 144)
                ++n;
    return n;
}

// ---------------------------------------------------------------- notes

TEST_F(EditActions, SplitCutsLongNotesAndKeepsShortOnes)
{
    TPart& p = part(4, 1); // the empty part
    AddFixtureNote(p, 0, 10, 60);
    AddFixtureNote(p, 3, 5, 70); // length 2, sounding at 4
    // Taken again because the two notes above came after SetUp; undo must bring back the song with
    // them in it.
    before = SongBytes(*song);
    std::unique_ptr<TUndoBasisObject> record;
    BuildPartNotesUndo(record, *song, 4, 4, p);
    ASSERT_TRUE(record);
    TNoteMsg n;
    ASSERT_TRUE(ReadStoredNote(p, 0, 60, n));
    // A cut at tick 4 ends the first piece one tick earlier, at 3, and starts the second at 4:
    // note 0 to 10 becomes lengths 3 and 6. The note 3 to 5 would be left with a first piece of
    // length 0, so it stays whole.
    EXPECT_EQ(n.Second, 3);
    ASSERT_TRUE(ReadStoredNote(p, 4, 60, n));
    EXPECT_EQ(n.Second, 6);
    ASSERT_TRUE(ReadStoredNote(p, 3, 70, n));
    EXPECT_EQ(n.Second, 2);
    expectExact(*record);
    (void)replay(*record, true);
    // expectExact ends in the redone state, hence the extra undo above: one note-on of length 10
    // must be back, not two pieces.
    ASSERT_TRUE(ReadStoredNote(p, 0, 60, n));
    EXPECT_EQ(n.Second, 10);
    EXPECT_EQ(countNotes(p, 60), 1);
}

TEST_F(EditActions, SplitAtTheTickOfAKeyStruckAgain)
{
    // Piano bar 2: key 61 from 2q to 3q and again from 3q to 4q.
    TPart& p = part(2, 0);
    std::unique_ptr<TUndoBasisObject> record;
    // The cut falls at 384 + 288 - 40 = 632, inside the first note (576 to 672). The second piece
    // ends at 672, the very tick of the next note-on of the same key, so undo and redo have to
    // keep the two apart.
    BuildPartNotesUndo(record, *song, 2, 384 + 3 * 96 - 40, p);
    ASSERT_TRUE(record);
    expectExact(*record);
}

TEST_F(EditActions, InsertingAnOverlappingNoteChangesNothing)
{
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(64, 90, 0, 50, 20, 0, nullptr)); // melody key 64 sounds 0-96
    // Operation 1 inserts, 2 deletes and 3 changes. The call takes the note list over and leaves
    // `notes` null. A refused insert still returns a record, so callers have to look at
    // Saved.Empty() and not just at the pointer.
    auto record = BuildNoteListUndo(*song, 1, 0, notes, &part(3, 0), 3);
    ASSERT_TRUE(record);
    EXPECT_FALSE(notes);
    EXPECT_TRUE(record->Saved.Empty());
    EXPECT_EQ(SongBytes(*song), before);
    EXPECT_EQ(record->Song, song.get());
}

TEST_F(EditActions, AKeyStruckAgainWhereItEndedIsInserted)
{
    // Melody: 60 from 4 bars to 4 bars + q, 62 from there to 4 bars + 2q.
    // The new 62 starts where the old one ends, the new 60 ends where the
    // old one starts: both touch, neither overlaps.
    const std::int32_t bar4 = 4 * 384;
    // In ticks: the old 60 sounds 1536 to 1632 and the old 62 from 1632 to 1728. The new 62 starts
    // at 1728 and the new 60 runs from 1440 to 1536. An end tick shared with a start tick must not
    // count as an overlap.
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(62, 90, 0, bar4 + 2 * 96, 96, 0, nullptr));
    notes->Add(std::make_unique<TNoteMsg>(60, 90, 0, bar4 - 96, 96, 0, nullptr));
    auto record = BuildNoteListUndo(*song, 1, 0, notes, &part(3, 0), 3);
    ASSERT_TRUE(record);
    ASSERT_FALSE(record->Saved.Empty());
    EXPECT_EQ(countNotes(part(3, 0), 62), 2);
    EXPECT_EQ(countNotes(part(3, 0), 60), 2);
    expectExact(*record);
}

TEST_F(EditActions, PastedRepeatedQuartersOfOneKeyAllArrive)
{
    TPartClip clip;
    for (int i = 0; i < 4; ++i) {
        // From tick 96 on, each inner tick holds the note-off of one quarter and the note-on of
        // the next. If touching notes were refused as overlapping, fewer than four would arrive.
        clip.NoteList.AddMsg(i * 96 + 96, 128, 50, 0);
        clip.NoteList.AddMsg(i * 96, 144, 50, 90);
    }
    std::unique_ptr<TUndoBasisObject> paste;
    PasteClipNotes(paste, *song, 4, 6 * 384, clip, part(4, 1));
    ASSERT_TRUE(paste);
    EXPECT_EQ(countNotes(part(4, 1), 50), 4);
    expectExact(*paste);
}

// A note marked in the event list whose insertion is then undone: the
// marked list keeps no address of a message that is gone; a marked note that
// stays keeps its entry.
TEST_F(EditActions, UndoingAnInsertDropsTheMarkOfTheInsertedNote)
{
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(40, 90, 0, 200, 50, 0, nullptr));
    auto record = BuildNoteListUndo(*song, 1, 0, notes, &part(2, 0), 2);
    ASSERT_TRUE(record);
    TMsgFind inserted = part(2, 0).NoteList.FindNextMsg(144, 40, -1, 200);
    TMsgFind staying = part(3, 0).NoteList.FindNextMsg(144, 64, -1, 0);
    ASSERT_TRUE(inserted);
    ASSERT_TRUE(staying);
    // A mark holds the bare address of the message it stands for. Undoing the insert destroys that
    // message, so replay has to take the mark out of the list as well. The second mark, on a note
    // of another track, shows that the list is not simply emptied.
    song->MarkedList.Add(std::make_unique<TMarkedMidiObj>(inserted.Tick, nullptr, inserted.Msg, inserted.Tick));
    song->MarkedList.Add(std::make_unique<TMarkedMidiObj>(staying.Tick, nullptr, staying.Msg, staying.Tick));
    (void)replay(*record, true);
    ASSERT_EQ(song->MarkedList.Count(), 1);
    EXPECT_EQ(static_cast<TMarkedMidiObj*>(song->MarkedList[0])->Message, staying.Msg);
    (void)replay(*record, false);
    // Redo brings the note back but not its mark, so the count stays 1.
    EXPECT_EQ(song->MarkedList.Count(), 1);
}

TEST_F(EditActions, NoteListsInsertDeleteAndChangeUndoExactly)
{
    // One row per action on the piano's first part: the operation as in BuildNoteListUndo and the
    // notes to hand over. The notes give key, velocity, start and length, so 62 at 1152 starts
    // exactly where the sounding 62 ends.
    struct Case {
        const char* Name;
        int Operation;
        std::vector<TNoteMsg> Notes;
    };
    TAttributeList accent;
    accent.SetArtik(0, 3);
    const std::vector<Case> cases = {
        {"insert a chord", 1, {TNoteMsg(40, 90, 0, 200, 50, 0, nullptr), TNoteMsg(44, 90, 0, 200, 50, 0, nullptr)}},
        {"insert right after a key ends", 1, {TNoteMsg(62, 90, 0, 1152, 40, 0, nullptr)}}, // 62 sounds 1056-1152
        {"delete a chord", 2, {TNoteMsg(48, 0, 0, 0, 191, 0, nullptr), TNoteMsg(52, 0, 0, 0, 191, 0, nullptr)}},
        {"delete both notes of a key struck again", 2,
         {TNoteMsg(61, 0, 0, 576, 96, 0, nullptr), TNoteMsg(61, 0, 0, 672, 96, 0, nullptr)}},
        {"delete the later one", 2, {TNoteMsg(63, 0, 0, 1440, 96, 0, nullptr)}},
        {"change velocity and attributes", 3, {TNoteMsg(49, 20, 0, 384, 191, 5, &accent)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // expectExact leaves the song edited, so each row needs a new song and a new `before`;
        // otherwise the rows would depend on their order.
        song = BuildFixtureSong();
        before = SongBytes(*song);
        auto notes = std::make_unique<TNoteMsgList>();
        for (const TNoteMsg& n : c.Notes)
            notes->Add(std::make_unique<TNoteMsg>(n));
        auto record = BuildNoteListUndo(*song, c.Operation, 0, notes, &part(2, 0), 2);
        ASSERT_TRUE(record);
        ASSERT_FALSE(record->Saved.Empty());
        // Without this check an action that did nothing would pass, since undoing nothing also
        // gives the same bytes.
        EXPECT_NE(SongBytes(*song), before);
        expectExact(*record);
    }
}

TEST_F(EditActions, AnInsertPastThePartEndJoinsTheNextPart)
{
    TTrackHeader& piano = song->Track(2);
    ASSERT_EQ(piano.Parts.Count(), 2);
    const auto beforeLines = SongLines(*song);
    auto notes = std::make_unique<TNoteMsgList>();
    // The note runs from 1500 to 1600 and crosses tick 1536, where the next part has its first
    // note. The insert therefore joins the two parts first, and the record has to be able to take
    // them apart again.
    notes->Add(std::make_unique<TNoteMsg>(90, 100, 0, 1500, 100, 0, nullptr));
    auto record = BuildNoteListUndo(*song, 1, 0, notes, &part(2, 0), 2);
    ASSERT_TRUE(record);
    // Three items: the two part changes of the joining come first, the note comes last. Undo has
    // to give back two separate parts, including the second one's name.
    ASSERT_EQ(record->Saved.Count(), 3);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(record->Saved[0])->Kind, ukind::Part);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(record->Saved[1])->Kind, ukind::Part);
    ASSERT_EQ(piano.Parts.Count(), 1);
    EXPECT_EQ(piano.Parts[0]->EndTick, 8 * 384 - 1);
    EXPECT_TRUE(piano.Parts[0]->NoteList.FindNoteAt(1500, 90));
    EXPECT_TRUE(piano.Parts[0]->NoteList.FindNoteAt(1536, 36)); // the joined part's first note
    (void)replay(*record, true);
    ASSERT_EQ(piano.Parts.Count(), 2);
    EXPECT_EQ(piano.Parts[1]->Name, "B");
    EXPECT_EQ(FirstDifference(beforeLines, SongLines(*song)), "");
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(*record, false);
    // The redo before this call puts the song back into the edited state that expectExact takes as
    // its starting point.
    expectExact(*record);
}

TEST_F(EditActions, DeletingATiedNoteClearsThePartnersEnd)
{
    TPart& m = part(3, 0);
    const std::int32_t tieStart = 768 + 288, tieEnd = 1152;
    // Searches the note anew at each call, as delete and undo may exchange the message and its
    // attributes. It answers false for a missing note as well as for a note without the mark, and
    // checks Attributes for null before using it.
    auto hasType = [&](std::int32_t tick, int key, std::uint8_t type) {
        TNoteFind f = m.NoteList.FindNoteAt(tick, key);
        return f && f.On.Msg->Attributes && f.On.Msg->Attributes->FindExactType(0, type);
    };
    ASSERT_TRUE(hasType(tieStart, 72, attr::BowStart));
    ASSERT_TRUE(hasType(tieEnd, 72, attr::BowEnd));
    auto notes = std::make_unique<TNoteMsgList>();
    // The list names the first of the tied notes alone. The action itself must find the partner at
    // 1152 and clear its end mark, or a tie would end there that starts nowhere; undo restores
    // both marks.
    notes->Add(std::make_unique<TNoteMsg>(72, 0, 0, tieStart, 96, 0, nullptr));
    auto record = BuildNoteListUndo(*song, 2, 0, notes, &m, 3);
    ASSERT_TRUE(record);
    EXPECT_FALSE(m.NoteList.FindNoteAt(tieStart, 72));
    EXPECT_FALSE(hasType(tieEnd, 72, attr::BowEnd));
    (void)replay(*record, true);
    EXPECT_TRUE(hasType(tieStart, 72, attr::BowStart));
    EXPECT_TRUE(hasType(tieEnd, 72, attr::BowEnd));
    (void)replay(*record, false);
    expectExact(*record);
}

TEST_F(EditActions, ClearingASlurFromItsEndNote)
{
    TPart& m = part(3, 0);
    auto record = std::make_unique<TUndoBasisObject>(13310, 0, ukind::Compound);
    // The call names the end note, key 62 at 1632, but the change recorded is on the slur's start
    // note, key 60 at 1536. The item goes straight into the given compound record, so no wrapping
    // is needed.
    DoClearNoteLink(*record, *song, 0, 62, 1536 + 96, 0, 3);
    ASSERT_EQ(record->Saved.Count(), 1);
    TNoteFind start = m.NoteList.FindNoteAt(1536, 60);
    ASSERT_TRUE(start);
    EXPECT_FALSE(start.On.Msg->Attributes->FindExactType(0, attr::BowStart));
    expectExact(*record);
}

TEST_F(EditActions, DeleteAtFindsTheNoteFromOneTickBefore)
{
    // The melody's key 65 starts at 96; asked at 97.
    auto item = DoDeleteNoteAt(*song, 3, 65, 97, 0);
    // Null means that no note was found, as for key 100 at the end of this test, so the item has
    // to be checked before it is wrapped.
    ASSERT_TRUE(item);
    EXPECT_FALSE(part(3, 0).NoteList.FindNoteAt(96, 65));
    auto record = wrapItem(std::move(item));
    expectExact(*record);
    EXPECT_FALSE(DoDeleteNoteAt(*song, 3, 100, 0, 0));
}

TEST_F(EditActions, AKeyStruckAgainWhileItSoundsKeepsTheOtherNoteOnDeleteAndUndo)
{
    // Key 57 from 0 to 223 and struck again at 96 while it still sounds;
    // both note-ons read up to the note-off at 223.
    struct TCase {
        // Both rows expect the remaining note to end at 287. Whichever note-on is deleted takes
        // the note-off at 223 with it, and the remaining one, early or late, then reads up to the
        // note-off at 287.
        std::int32_t Start, OtherStart, OtherEnd;
    };
    for (const TCase c : {TCase{0, 96, 287}, TCase{96, 0, 287}}) {
        SCOPED_TRACE(c.Start);
        song = BuildFixtureSong();
        TPart& p = part(4, 1);
        AddFixtureNote(p, 0, 223, 57);
        AddFixtureNote(p, 96, 287, 57);
        before = SongBytes(*song);
        // DoDeleteNoteAt is given a tick of the song, so the part's start is added. The searches
        // in the part's own note list use ticks counted from the part's start.
        auto item = DoDeleteNoteAt(*song, 4, 57, p.StartTick + c.Start, 1);
        ASSERT_TRUE(item);
        EXPECT_FALSE(p.NoteList.FindNoteAt(c.Start, 57));
        TNoteMsg other;
        ASSERT_TRUE(ReadStoredNote(p, c.OtherStart, 57, other));
        EXPECT_EQ(other.Start + other.Second, c.OtherEnd);
        auto record = wrapItem(std::move(item));
        expectExact(*record);
    }
}

TEST_F(EditActions, NoteOfLengthOneIsDeletedAndPutBack)
{
    TPart& p = part(4, 1);
    AddFixtureNote(p, 10, 11, 50);
    AddFixtureNote(p, 11, 20, 50); // struck again right where the short note ends
    before = SongBytes(*song);
    auto notes = std::make_unique<TNoteMsgList>();
    // Start 10 and length 1 put the note-off at tick 11, together with the note-on of the next
    // strike. Deleting must take the note-off and leave that note-on alone, and undo must restore
    // both in their old order.
    notes->Add(std::make_unique<TNoteMsg>(50, 0, 0, 10, 1, 0, nullptr));
    auto record = BuildNoteListUndo(*song, 2, 0, notes, &p, 4);
    ASSERT_TRUE(record);
    EXPECT_FALSE(p.NoteList.FindNoteAt(10, 50));
    EXPECT_TRUE(p.NoteList.FindNoteAt(11, 50));
    expectExact(*record);
}

TEST_F(EditActions, RangeDeletionAndClipPasteOfNotes)
{
    TPart& p = part(2, 0);
    auto del = DeleteRangeNotes(*song, 2, p, 384, 384);
    ASSERT_TRUE(del);
    auto record = wrapItem(std::move(del));
    expectExact(*record);

    // The new song frees the old one and with it the part behind `p`, so from here on the parts
    // are looked up in the song again.
    song = BuildFixtureSong();
    before = SongBytes(*song);
    TPartClip clip;
    song->GetPart(3, 0)->CopyRangeToClip(0, 384, false, clip);
    std::unique_ptr<TUndoBasisObject> paste;
    // The clip holds the melody's first bar and lands on another track at bar 7 (6 * 384 = 2304),
    // so the ticks have to be moved on paste.
    PasteClipNotes(paste, *song, 4, 6 * 384, clip, *song->GetPart(4, 1));
    ASSERT_TRUE(paste);
    expectExact(*paste);
}

TEST_F(EditActions, SubtractNoteListDropsTheMarkedNotes)
{
    const TMidiCounterColl& l = part(3, 0).NoteList;
    // A mark is a tick and a key, and both have to match: key 67 goes at 192 but stays at 288. The
    // source list is constant; the result is a new list.
    auto rest = SubtractNoteList(l, {{96, 65}, {192, 67}});
    EXPECT_FALSE(rest->FindNoteAt(96, 65));
    EXPECT_FALSE(rest->FindNoteAt(192, 67));
    EXPECT_TRUE(rest->FindNoteAt(288, 67));
    // As many marks as the list has entries count as everything marked. The marks here all name
    // the same note, yet the result is empty, so a caller must not pass duplicates.
    std::vector<TMarkedNoteRef> all(static_cast<std::size_t>(l.Count()), TMarkedNoteRef{0, 64});
    EXPECT_TRUE(SubtractNoteList(l, all)->Empty());
}

TEST_F(EditActions, NoteMoveReportsWhatItMoved)
{
    TPart& p = part(4, 1);
    AddFixtureNote(p, 0, 96, 126);
    AddFixtureNote(p, 96, 192, 120);
    TNoteFind f = p.NoteList.FindNoteAt(0, 126);
    f.On.Msg->EnsureAttributes().SetBow(0, -1, 96, 120, 0, true, 1); // a slur to key 120
    f.On.Msg->Attributes->SetBow(1, -1, 96, 126, 0, true, 0);          // a tie of another layout
    f = p.NoteList.FindNoteAt(0, 126);
    // The item finds its note by position: entry and index of the note-on and of the note-off.
    // They are therefore read from a search made after the attributes were added, right before the
    // move.
    TUndoSequencerNotenObject item(13316, 3, ukind::SequencerNotes);
    using namespace noteshift;
    item.Values[Amount] = 5;
    item.Values[Start] = 0;
    item.Values[End] = 96;
    item.Slots[Track] = 4;
    item.Slots[PartIndex] = 1;
    item.Slots[OnEntry] = f.On.Entry;
    item.Slots[OnIndex] = f.On.Index;
    item.Slots[OffEntry] = f.Off.Entry;
    item.Slots[OffIndex] = f.Off.Index;
    const auto bytes0 = SongBytes(*song);
    // Each value moves by itself if it stays within the MIDI keys 0 to 127. The note 126 + 5 = 131
    // stays put, the slur's end 120 + 5 moves to 125, and the tie's end 126 + 5 stays. The
    // returned bits tell which of them moved.
    const unsigned moved = DoNoteMoveUndo(*song, item, 5);
    EXPECT_FALSE(moved & Key);
    EXPECT_TRUE(p.NoteList.FindNoteAt(0, 126));
    auto* slur = dynamic_cast<TBogenAttribut*>(p.NoteList.FindNoteAt(0, 126).On.Msg->Attributes->FindExactType(0, attr::BowStart));
    auto* tie = dynamic_cast<TBogenAttribut*>(p.NoteList.FindNoteAt(0, 126).On.Msg->Attributes->FindExactType(1, attr::BowStart));
    ASSERT_TRUE(slur && tie);
    EXPECT_EQ(slur->EndAbsKey, 125);
    EXPECT_EQ(tie->EndAbsKey, 126);
    // Moving back only what moved gives the song back.
    DoNoteMoveUndo(*song, item, -5, moved);
    EXPECT_EQ(SongBytes(*song), bytes0);

    // A key that can move: the note-on and note-off take it, in their
    // ticks' order, and the indexes follow.
    item.Slots[OnEntry] = -1;
    EXPECT_EQ(DoNoteMoveUndo(*song, item, 2), 0u);
    TNoteFind g = p.NoteList.FindNoteAt(96, 120);
    item.Values[Start] = 96;
    item.Values[End] = 192;
    item.Slots[OnEntry] = g.On.Entry;
    item.Slots[OnIndex] = g.On.Index;
    item.Slots[OffEntry] = g.Off.Entry;
    item.Slots[OffIndex] = g.Off.Index;
    // Key 120 - 3 = 117 is a valid key, so the Key bit is set. The same item is used again for the
    // way back, which works because the move keeps its slots pointing at the note.
    const unsigned m2 = DoNoteMoveUndo(*song, item, -3);
    EXPECT_TRUE(m2 & Key);
    EXPECT_TRUE(p.NoteList.FindNoteAt(96, 117));
    DoNoteMoveUndo(*song, item, 3, m2);
    EXPECT_EQ(SongBytes(*song), bytes0);
}

// ---------------------------------------------------------------- controllers

TEST_F(EditActions, ControllerChangeAlternatesOnUndoAndRedo)
{
    TPart& p = part(2, 0);
    TUndoBasisObject record(13340, 0, ukind::Compound);
    // The new value 70 comes before the old value 100, followed by controller 7, status 176 and
    // tick 0. Exchanging the two values would make the call search for a message that is not
    // there.
    DoChangeCtrlValue(record, *song, 2, 70, 100, 7, 176, 0, 0, p);
    ASSERT_EQ(record.Saved.Count(), 1);
    // Searches at each call, with -1 accepting whatever value the controller has. The record holds
    // one value that undo and redo exchange with the song's, so the result goes 70, 100, 70, 100,
    // 70.
    auto value = [&] { return FindMsgAtTick(p.CtrlList, 0, 176, 7, -1).Msg->Data2; };
    EXPECT_EQ(value(), 70);
    const auto edited = SongBytes(*song);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(replay(record, true), eventredraw::Events);
        EXPECT_EQ(value(), 100);
        EXPECT_EQ(SongBytes(*song), before);
        (void)replay(record, false);
        EXPECT_EQ(value(), 70);
        EXPECT_EQ(SongBytes(*song), edited);
    }
}

// The fixture's piano holds a volume change of 90 at bar 3; a second one of
// 110 is added beside it at that tick and stands first there. Changing the
// 90 to 119 is undone on that change, not on the first one of the
// controller at the tick, at both resolutions.
TEST_F(EditActions, AValueChangedBesideAnotherChangeOfItsControllerIsUndoneOnIt)
{
    for (int ticksPerQuarter : {96, 480}) {
        SCOPED_TRACE(ticksPerQuarter);
        song = BuildFixtureSong(ticksPerQuarter);
        TPart& p = part(2, 0);
        // Eight quarters are two 4/4 bars: tick 768 at 96 ticks a quarter, 3840 at 480.
        const std::int32_t tick = 8 * ticksPerQuarter;
        p.CtrlList.AddMsg(tick, 176, 7, 110);
        before = SongBytes(*song);
        TUndoBasisObject record(13340, 0, ukind::Compound);
        // Confirms the setup the case depends on: a search without a value meets the added 110
        // first. If it met the 90, a wrong undo by controller number alone would go unnoticed.
        ASSERT_EQ(FindMsgAtTick(p.CtrlList, tick, 176, 7, -1).Msg->Data2, 110);
        DoChangeCtrlValue(record, *song, 2, 119, 90, 7, 176, tick, 0, p);
        ASSERT_EQ(record.Saved.Count(), 1);
        EXPECT_EQ(FindMsgAtTick(p.CtrlList, tick, 176, 7, -1).Msg->Data2, 110);
        EXPECT_TRUE(FindMsgAtTick(p.CtrlList, tick, 176, 7, 119));
        expectExact(record);
        // An assertion failing inside expectExact returns from that helper only, so the test has
        // to stop here by itself before it goes on with a song in an unknown state.
        if (HasFatalFailure())
            return;
        // A value another change of the controller at the tick holds is
        // refused: undo could not tell the two apart.
        TUndoBasisObject refused(13340, 0, ukind::Compound);
        DoChangeCtrlValue(refused, *song, 2, 110, 119, 7, 176, tick, 0, p);
        EXPECT_TRUE(refused.Saved.Empty());
    }
}

TEST_F(EditActions, ControllerEditsUndoExactly)
{
    // View and operation select the path through BuildCtrlEditUndo. The requests name status, two
    // data bytes and, as their last two values, the tick and what to do there: 1 insert, 2 delete,
    // 3 change.
    struct Case {
        const char* Name;
        int View, Operation;
        bool ByController;
        std::vector<TCtrlMsg> Requests;
    };
    const std::vector<Case> cases = {
        {"insert a control change", 0, 1, false, {TCtrlMsg(176, 91, 40, 255, 255, 50, 1)}},
        {"insert blocked by the same controller", 0, 1, false, {TCtrlMsg(176, 7, 40, 255, 255, 0, 1)}},
        {"delete a pitch bend", 0, 2, false, {TCtrlMsg(224, 0, 80, 255, 255, 480, 2)}},
        {"change the program", 0, 3, false, {TCtrlMsg(192, 5, 0, 0, 0, 0, 3)}},
        {"change a control change in the part", 0, 3, true, {TCtrlMsg(176, 10, 30, 10, 64, 0, 3)}},
        {"event list deletes a run", 11, 2, true,
         {TCtrlMsg(176, 64, 0, 255, 255, 0, 2), TCtrlMsg(176, 64, 0, 255, 255, 300, 2)}},
        {"event list inserts over a run", 11, 1, false,
         {TCtrlMsg(176, 7, 1, 255, 255, 0, 1), TCtrlMsg(176, 7, 2, 255, 255, 800, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        song = BuildFixtureSong();
        before = SongBytes(*song);
        TCtrlRequests requests;
        for (const TCtrlMsg& r : c.Requests)
            requests.Add(std::make_unique<TCtrlMsg>(r));
        auto record = BuildCtrlEditUndo(*song, c.View, c.Operation, requests, c.ByController, part(2, 0), 2);
        ASSERT_TRUE(record);
        // A refused edit, such as inserting controller 7 where one already stands at the tick,
        // gives a record without items. It must then have left the song's bytes alone, and there
        // is nothing to undo.
        if (record->Saved.Empty()) {
            EXPECT_EQ(SongBytes(*song), before);
            continue;
        }
        expectExact(*record);
    }
}

// A pitch bend added at the piano's opening program change stands before
// it (both data 1 = 0). The program changed to 5 moves to its new number's
// place at the tick; undo puts it back behind the pitch bend, where it was.
TEST_F(EditActions, AProgramChangedAndUndoneKeepsItsPlaceAtItsTick)
{
    TPart& p = part(2, 0);
    p.CtrlList.AddMsg(0, 224, 0, 64);
    const TMsgFind bend = FindMsgAtTick(p.CtrlList, 0, 224, 0, 64);
    const TMsgFind program = FindMsgAtTick(p.CtrlList, 0, 192, 0, 0);
    ASSERT_TRUE(bend && program);
    // The order at the tick is the point of this test. Without the pitch bend in front, a program
    // put back at the wrong index would still give the same bytes.
    ASSERT_LT(bend.Index, program.Index);
    before = SongBytes(*song);
    for (bool byController : {false, true}) {
        SCOPED_TRACE(byController);
        TCtrlRequests requests;
        requests.Add(std::make_unique<TCtrlMsg>(192, 5, 0, 0, 0, 0, 3));
        auto record = BuildCtrlEditUndo(*song, 0, 3, requests, byController, p, 2);
        ASSERT_TRUE(record);
        ASSERT_FALSE(record->Saved.Empty());
        ASSERT_TRUE(FindMsgAtTick(p.CtrlList, 0, 192, 5, 0));
        // This leaves the program changed; the undo after it returns the song to `before`, so the
        // second round, with the other value of byController, starts from the same state.
        expectExact(*record);
        (void)replay(*record, true);
    }
}

TEST_F(EditActions, AMoveKeepsTheMarkedState)
{
    TPart& p = part(2, 0);
    TMsgFind bend = FindMsgAtTick(p.CtrlList, 384, 224, -1, -1);
    ASSERT_TRUE(bend);
    song->MarkedList.Add(std::make_unique<TMarkedMidiObj>(384, nullptr, bend.Msg, 384));
    auto* mark = static_cast<TMarkedMidiObj*>(song->MarkedList[0]);
    mark->Kind = mk::Controller;
    TCtrlRequests requests;
    // A move is operation 4 with a pair of requests: delete at 384, insert at 400. The inserted
    // message is a different object, so the mark has to be turned over to it, or it would point at
    // the deleted one.
    requests.Add(std::make_unique<TCtrlMsg>(224, 0, 64, 255, 255, 384, 2));
    requests.Add(std::make_unique<TCtrlMsg>(224, 0, 64, 255, 255, 400, 1));
    auto record = BuildCtrlEditUndo(*song, 0, 4, requests, false, p, 2);
    ASSERT_TRUE(record);
    TMsgFind moved = FindMsgAtTick(p.CtrlList, 400, 224, -1, -1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(mark->Message, moved.Msg);
    // This frees the object behind `mark`, so `mark` must not be used below.
    song->MarkedList.ClearAndFree();
    expectExact(*record);
}

TEST_F(EditActions, RangeFunctionAndPasteOfControllers)
{
    auto del = DeleteRangeCtrls(*song, 2, part(2, 0), 96, 0); // includes the message at 96
    ASSERT_TRUE(del);
    EXPECT_FALSE(FindMsgAtTick(part(2, 0).CtrlList, 96, 176, 64, -1));
    auto record = wrapItem(std::move(del));
    expectExact(*record);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    std::vector<std::unique_ptr<TTrackCtrlRequests>> lists;
    auto l = std::make_unique<TTrackCtrlRequests>();
    l->Track = 2;
    // Four volume values, 70, 75, 80 and 85, at 1400, 1500, 1600 and 1700. The track's parts meet
    // at tick 1536, so two values belong to each part and the action has to share the list out
    // between them.
    for (std::int32_t t = 1400; t <= 1700; t += 100)
        l->Requests.Add(std::make_unique<TCtrlMsg>(176, 7, static_cast<std::uint8_t>(t / 20), 255, 255, t, 1));
    lists.push_back(std::move(l));
    auto fade = BuildCtrlFunctionUndo(*song, lists);
    ASSERT_TRUE(fade);
    EXPECT_GE(fade->Saved.Count(), 2); // in both parts of the track
    expectExact(*fade);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    TPartClip clip;
    part(2, 0).CopyRangeToClip(0, 384, false, clip);
    std::unique_ptr<TUndoBasisObject> paste;
    PasteClipCtrls(paste, *song, 4, 6 * 384, clip, part(4, 1));
    ASSERT_TRUE(paste);
    expectExact(*paste);

    // Onto the part it came from: every controller meets one of its own
    // number at its tick and stays as it is; a program change of another
    // number joins the one there.
    song = BuildFixtureSong();
    before = SongBytes(*song);
    std::unique_ptr<TUndoBasisObject> onto;
    // The clip has its own copies and can be pasted after the song it came from is gone. The
    // record stays null when nothing was pasted, unlike the edit actions above, which return an
    // empty record.
    PasteClipCtrls(onto, *song, 2, 0, clip, part(2, 0));
    EXPECT_FALSE(onto);
    EXPECT_EQ(SongBytes(*song), before);
    TPartClip program;
    // Program changes are compared by number, so 5 joins the 0 at the same tick. Controllers with
    // the same number at the same tick are held back instead.
    program.CtrlList.AddMsg(0, 192, 5, 0);
    PasteClipCtrls(onto, *song, 2, 0, program, part(2, 0));
    ASSERT_TRUE(onto);
    EXPECT_TRUE(FindMsgAtTick(part(2, 0).CtrlList, 0, 192, 0, -1));
    EXPECT_TRUE(FindMsgAtTick(part(2, 0).CtrlList, 0, 192, 5, -1));
    expectExact(*onto);
}

TEST_F(EditActions, ChangeIsStoredAlwaysAndSentOnlyWithTheDevice)
{
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
    ASSERT_TRUE(lib);
    // The song just borrows the library, which belongs to this test and dies before the fixture's
    // song. The pointer is therefore cleared at the end of the test.
    song->PlayParams.Library = lib.get();
    TSendLog link;
    songtest::TLinkScope scope(&link);
    struct Case {
        const char* Name;
        bool Device;
    };
    for (Case c : {Case{"device in the library", true}, Case{"device missing", false}}) {
        SCOPED_TRACE(c.Name);
        link.Sent.clear();
        const TInstrDef missing("Nirgendwo", "Piano", "acoustic Grand Piano");
        // With the device missing from the library there is no way to send, but the change must
        // still be stored. The edit may not depend on the device being known.
        song->Track(3).Setup("Melodie", 2, 1, 0, 100, 0, c.Device ? nullptr : &missing, true);
        TCtrlRequests requests;
        requests.Add(std::make_unique<TCtrlMsg>(192, 40, 0, 73, 0, 0, 3));
        // Setup has just changed the track, so undo is measured against this state and not against
        // `before`. The last undo of the round leaves the song ready for the next case.
        const auto start = SongBytes(*song);
        auto record = BuildCtrlEditUndo(*song, 0, 3, requests, false, part(3, 0), 3);
        ASSERT_TRUE(record);
        EXPECT_TRUE(FindMsgAtTick(part(3, 0).CtrlList, 0, 192, 40, -1));
        // Status 193 is a program change (192) on the track's channel, counted from 0 as 1. The
        // request itself carries the plain 192, so the channel is added on sending.
        if (c.Device)
            EXPECT_EQ(link.Sent, std::vector<std::string>{"0 193 40 0"});
        else
            EXPECT_TRUE(link.Sent.empty());
        (void)replay(*record, true);
        EXPECT_EQ(SongBytes(*song), start);
        (void)replay(*record, false);
        EXPECT_TRUE(FindMsgAtTick(part(3, 0).CtrlList, 0, 192, 40, -1));
        (void)replay(*record, true);
    }
    song->PlayParams.Library = nullptr;
}

TEST_F(EditActions, ValueChangesAndSendsThroughTheTrack)
{
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
    ASSERT_TRUE(lib);
    song->PlayParams.Library = lib.get();
    TSendLog link;
    songtest::TLinkScope scope(&link);

    // A value equal to the stored one still records its element and sends.
    TUndoBasisObject record(13340, 0, ukind::Compound);
    // Old and new value are both 100. The call must not skip this as no change, because the device
    // still has to hear the value; the song's bytes stay equal.
    DoChangeCtrlValue(record, *song, 2, 100, 100, 7, 176, 0, 0, part(2, 0));
    EXPECT_EQ(record.Saved.Count(), 1);
    EXPECT_EQ(link.Sent, std::vector<std::string>{"0 176 7 100"});
    EXPECT_EQ(SongBytes(*song), before);

    // Sent only: with the controller-update switch the last change of the
    // controller before the tick takes the value; no element changes.
    link.Sent.clear();
    song->UpdateControllers = true;
    // Nothing stands at tick 800 itself. The last volume change before it is at 768, and with the
    // switch on that one takes the value 55. The request given in keeps its own fields.
    TCtrlMsg at(176, 7, 0, 255, 255, 800, 0);
    EXPECT_TRUE(DoChangeCtrlChange(*song, 2, nullptr, at, 55, true));
    EXPECT_EQ(link.Sent, std::vector<std::string>{"0 176 7 55"});
    EXPECT_TRUE(FindMsgAtTick(part(2, 0).CtrlList, 768, 176, 7, 55));
    EXPECT_EQ(at.Spare1, 255);
    song->PlayParams.Library = nullptr;
}

// ---------------------------------------------------------------- texts, metas, SysEx

TEST_F(EditActions, TextInsertDeleteChangeAndReplace)
{
    TPart& m = part(3, 0);
    TStrCounter text(96, "Ent", 0, 0, 0);
    // Code is the verse. The fixture has texts of other verses at tick 96 too, so the verse is
    // part of what identifies a text.
    text.Code = 3;
    auto ins = wrapItem(BuildPartTextUndo(*song, 1, 3, nullptr, text, 0));
    ASSERT_TRUE(ins);
    expectExact(*ins);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    TStrCounter verse2(96, "men", 0, 0, 0);
    verse2.Code = 2;
    auto del = wrapItem(BuildPartTextUndo(*song, 2, 3, nullptr, verse2, 0));
    ASSERT_TRUE(del);
    expectExact(*del);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    // The new text comes with its own position but without a verse. It is found in verse 1
    // afterwards, so the verse is taken over from the text it replaces.
    TStrCounter change(96, "lei", 17, 0, 0);
    TStrCounter verse1(96, "le", 0, 0, 0);
    verse1.Code = 1;
    auto chg = wrapItem(BuildPartTextUndo(*song, 3, 3, &change, verse1, 0));
    ASSERT_TRUE(chg);
    int at = -1;
    TStrCounter* found = nullptr;
    ASSERT_EQ(song->GetPart(3, 0)->LyricsList.FindExact(96, "lei", 1, 0, at, found), 1);
    EXPECT_EQ(found->Pos, 17);
    expectExact(*chg);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    TStrCounter replacement(192, "MEI", 0, 0, 0);
    replacement.Code = 1;
    TStrCounter old(192, "mei-", 0, 0, 0);
    old.Code = 1;
    auto rep = BuildReplaceTextUndo(*song, 3, 0, replacement, old);
    ASSERT_TRUE(rep);
    // A replacement is a delete followed by an insert, in this order, and comes back as a finished
    // compound record. The single actions above return one item and need wrapItem.
    ASSERT_EQ(rep->Saved.Count(), 2);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(rep->Saved[0])->Code, uop::Deleted);
    expectExact(*rep);
    (void)m;
    // Part 5 does not exist on the track: the action returns null instead of a record.
    EXPECT_FALSE(BuildPartTextUndo(*song, 1, 3, nullptr, text, 5));
}

TEST_F(EditActions, PastedTextsGetTheVerseAndRangeDeletion)
{
    TStrCounterColl texts;
    texts.AddText(0, 4, 0, "eins");
    texts.AddText(96, 0, 0, "zwei");
    std::unique_ptr<TUndoBasisObject> record;
    PasteClipTexts(record, *song, 3, -1, 384, texts, part(3, 0));
    ASSERT_TRUE(record);
    int at = -1;
    TStrCounter* found = nullptr;
    // Clip ticks count from the start of the clip, so 0 lands on 384 and 96 on 480. With -1 handed
    // over, the pasted text ends up in verse 1.
    EXPECT_EQ(part(3, 0).LyricsList.FindExact(384, "eins", 1, 0, at, found), 1);
    expectExact(*record);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    auto del = wrapItem(DeleteRangeTexts(*song, 3, part(3, 0), 2, 96, 288));
    ASSERT_TRUE(del);
    // The start of the range is excluded: "men" at 96 stays, while "dem" at 288 goes. Search
    // results other than 1 mean that the text was not found.
    EXPECT_EQ(part(3, 0).LyricsList.FindExact(96, "men", 2, 0, at, found), 1); // before the range
    EXPECT_NE(part(3, 0).LyricsList.FindExact(288, "dem", 2, 0, at, found), 1);
    expectExact(*del);
}

TEST_F(EditActions, LyricMarksAndPastedKaraokeTexts)
{
    // The entries are pointers into this song's own list, so they must not be used after the song
    // is built again below. Each one gives an item of its own, and an empty list gives null.
    const std::vector<const TStrCounter*> entries = {song->KaraokeList[0], song->KaraokeList[1]};
    auto record = BuildLyricFlagUndo(*song, entries, 1);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Saved.Count(), 2);
    EXPECT_EQ(song->KaraokeList[0]->PressChg, 1);
    EXPECT_EQ(song->KaraokeList[1]->PressChg, 1);
    (void)replay(*record, true);
    EXPECT_EQ(song->KaraokeList[0]->PressChg, 0);
    EXPECT_EQ(song->KaraokeList[1]->PressChg, 0);
    (void)replay(*record, false);
    expectExact(*record);
    EXPECT_FALSE(BuildLyricFlagUndo(*song, {}, 1));

    song = BuildFixtureSong();
    before = SongBytes(*song);
    TTapeClip clip(SongTrackCount);
    clip.Texts1.AddText(0, 3, 0, "Hal-");
    clip.Texts1.AddText(0, 0, 0, "\r");
    clip.Texts1.AddText(96, 0, 0, "lo");
    std::unique_ptr<TUndoBasisObject> paste;
    PasteKaraokeTexts(paste, *song, 96, clip);
    ASSERT_TRUE(paste);
    EXPECT_EQ(song->KaraokeList.Count(), 6);
    expectExact(*paste);
}

TEST_F(EditActions, MetaTextsAlternateAndAreFoundAfterAMove)
{
    TPart& m = part(3, 0);
    // Both texts share tick and type and differ in their text alone, so a search by content can
    // tell whether the old or the new one is stored.
    const TMetaStrCounter old = FixtureMeta(768, 5, "Text");
    const TMetaStrCounter changed = FixtureMeta(768, 5, "Neu");
    auto record = BuildMetaTextUndo(*song, 3, 3, &changed, old, m);
    ASSERT_TRUE(record);
    const auto edited = SongBytes(*song);
    int at = -1;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(replay(*record, true), eventredraw::Metas);
        // The index is passed by reference and changed by the search, so it is set to -1 again
        // before each call. The search returns 1 when found and -1 when not.
        at = -1;
        EXPECT_EQ(FindMetaEvent(m.MetaList, old, at), 1);
        (void)replay(*record, false);
        at = -1;
        EXPECT_EQ(FindMetaEvent(m.MetaList, changed, at), 1);
        EXPECT_EQ(SongBytes(*song), edited);
    }

    // An insert whose event has moved in the list (others inserted before
    // it) is still found by its content.
    song = BuildFixtureSong();
    const TMetaStrCounter marker = FixtureMeta(1000, 6, "Mitte");
    auto ins = BuildMetaTextUndo(*song, 1, 3, nullptr, marker, part(3, 0));
    ASSERT_TRUE(ins);
    at = -1;
    // The two texts at ticks 10 and 20 push the marker two places back, so an undo by the stored
    // index would delete the wrong event. Afterwards the marker is gone and five remain: the three
    // of the fixture and these two.
    part(3, 0).MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(10, 1, "davor")), at);
    at = -1;
    part(3, 0).MetaList.InsertAt(std::make_unique<TMetaStrCounter>(FixtureMeta(20, 1, "auch")), at);
    (void)replay(*ins, true);
    at = -1;
    EXPECT_EQ(FindMetaEvent(part(3, 0).MetaList, marker, at), -1);
    EXPECT_EQ(part(3, 0).MetaList.Count(), 5);

    // A replace: the delete first, the insert second.
    song = BuildFixtureSong();
    before = SongBytes(*song);
    // Operation 4 gives two items, a delete and an insert, where operation 3 above exchanges the
    // text within one.
    auto rep = BuildMetaTextUndo(*song, 4, 3, &changed, old, part(3, 0));
    ASSERT_TRUE(rep);
    ASSERT_EQ(rep->Saved.Count(), 2);
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(rep->Saved[0])->Code, uop::Deleted);
    expectExact(*rep);
}

TEST_F(EditActions, SysexOfPartsAndOfTheSong)
{
    auto event = std::make_unique<TSysexCounter>(5, FixtureSysex({0x7F, 0x01, 0xF7}));
    // Without a part and with track -1 the action works on the song's own SysEx list, and the item
    // keeps the -1 so that replay goes there too.
    auto global = BuildSysexUndo(*song, 1, 0, 0, std::move(event), nullptr, -1);
    ASSERT_TRUE(global);
    EXPECT_EQ(song->SysExColl.Count(), 2);
    EXPECT_EQ(dynamic_cast<TUndoNotenObject*>(global->Saved[0])->TrackNr, -1);
    expectExact(*global);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    auto exchanged = std::make_unique<TSysexCounter>(7, FixtureSysex({0x41, 0x01, 0xF7}));
    // Exchanges the event at index 1. The new event brings its own tick 7, and undo has to restore
    // both the old data and the old tick.
    auto swap = BuildSysexUndo(*song, 3, 0, 1, std::move(exchanged), &part(2, 0), 2);
    ASSERT_TRUE(swap);
    EXPECT_EQ(part(2, 0).SysexList[1]->Tick, 7);
    expectExact(*swap);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    auto replacement = std::make_unique<TSysexCounter>(0, FixtureSysex({0x42, 0x02, 0xF7}));
    auto rep = BuildSysexUndo(*song, 4, 0, 0, std::move(replacement), &part(2, 0), 2);
    ASSERT_TRUE(rep);
    expectExact(*rep);

    song = BuildFixtureSong();
    before = SongBytes(*song);
    auto del = wrapItem(DeleteRangeSysex(*song, 2, part(2, 0), 1, 0));
    ASSERT_TRUE(del);
    EXPECT_TRUE(part(2, 0).SysexList.Empty());
    expectExact(*del);

    // An item whose part index is gone acts on the song's list.
    song = BuildFixtureSong();
    auto stale = std::make_unique<TUndoNotenObject>(13350, uop::Inserted, ukind::Sysex);
    stale->TrackNr = 2;
    // Track 2 exists but has no part 9. Redo of the insert then adds the event to the song's list,
    // which grows from one entry to two, instead of dropping it.
    stale->PartIndex = 9;
    stale->Saved.Add(std::make_unique<TUndoSysexMsg>(-1, std::make_unique<TSysexCounter>(3, FixtureSysex({0x10, 0xF7}))));
    auto r = wrapItem(std::move(stale));
    (void)replay(*r, false);
    EXPECT_EQ(song->SysExColl.Count(), 2);
}

TEST_F(EditActions, TextsOfAPrintTrack)
{
    TScoreData* layout = song->GetScoreData(0);
    ASSERT_TRUE(layout);
    ASSERT_GT(layout->PrintTracks().Count(), 1);
    TStrCounterColl& list = layout->PrintTracks()[1]->FreeTrackTextList;
    const int count = list.Count();
    TStrCounter text(200, "Solo", 5, 12, 0);
    text.yDelta = -30;
    // The two numbers are the layout and the print track in it. An unknown track or layout makes
    // these calls return false, as the last two checks show.
    ASSERT_TRUE(DoInsertLineText(*song, 0, 1, text));
    ASSERT_EQ(list.Count(), count + 1);
    int at = -1;
    TStrCounter* found = nullptr;
    ASSERT_EQ(FindTextEvent(list, 200, "Solo", 12, at, found), 1);
    EXPECT_EQ(found->Pos, 5);
    EXPECT_EQ(found->yDelta, -30);
    // The shift of -500 would take tick 200 to -300; the tick stops at 0 and the call still
    // succeeds.
    EXPECT_TRUE(DoChangeLineText(*song, 0, 1, text, -500)); // not below 0
    EXPECT_EQ(FindTextEvent(list, 0, "Solo", 12, at, found), 1);
    TStrCounter swap(0, "Tutti", 0, 0, 0);
    // Exchanges the contents in both directions: the stored text becomes "Tutti" and `swap`
    // carries the old "Solo" out. Calling it again with `swap` would therefore reverse it.
    EXPECT_TRUE(DoSwapLineText(*song, 0, 1, swap));
    EXPECT_EQ(swap.Text, "Solo");
    // The delete searches by content, so the search text must first follow the shift to tick 0 and
    // the exchange to "Tutti".
    text.Tick = 0;
    text.Text = "Tutti";
    EXPECT_TRUE(DoDeleteLineText(*song, 0, 1, text));
    EXPECT_EQ(list.Count(), count);
    EXPECT_FALSE(DoInsertLineText(*song, 0, 99, text));
    EXPECT_FALSE(DoInsertLineText(*song, 7, 0, text));
}

TEST_F(EditActions, StaleItemsChangeNothingAndKindSixAddsNoFlags)
{
    auto item = std::make_unique<TUndoNotenObject>(13313, uop::Deleted, ukind::Notes);
    item->TrackNr = 2;
    // The track has no part 7, so undoing this delete has no place to put the note. The song stays
    // as it is, yet the item still reports its Notes flag; the NoUndo item beside it adds none.
    item->PartIndex = 7;
    item->Saved.Add(std::make_unique<TUndoCopy<TNoteMsg>>(std::make_unique<TNoteMsg>(60, 90, 0, 0, 96, 0, nullptr)));
    auto r = wrapItem(std::move(item));
    r->Saved.Add(std::make_unique<TUndoNotenObject>(13313, 0, ukind::NoUndo));
    EXPECT_EQ(replay(*r, true), eventredraw::Notes);
    EXPECT_EQ(SongBytes(*song), before);

    TUndoBasisObject only(13313, 0, ukind::Compound);
    only.Saved.Add(std::make_unique<TUndoNotenObject>(13313, 0, ukind::NoUndo));
    EXPECT_EQ(replay(only, true), redraw::Nothing);
}

} // namespace

} // namespace test_edit_actions
} // namespace
