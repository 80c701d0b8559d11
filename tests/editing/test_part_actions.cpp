// The part primitives and the part undo item: every operation code through
// undo and redo, compared with the song's stored forms; joining and
// splitting; transposition that keeps notes at the ends of the key range;
// stretching a part that does not start at the song's start; a bar range
// set on a part that began inside a bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "Zor_Lib/zor_checked.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "editing/u_do_EventUndo.h"
#include "part_global_test_util.h"

namespace {
namespace test_part_actions {

using namespace partglobal;

namespace {

class PartActions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        registerAppliers();
        fillEditSong(song, GetParam());
        q = song.ppQTickerRes;
        bar = 4 * q;
    }
    TPart* part(int track, int index) { return song.GetPart(track, index); }
    TTapeSong song{"parts"};
    std::int32_t q = 96, bar = 384;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, PartActions, ::testing::Values(96, 480));

// One case per operation code: the change made through the primitives and
// recorded as the actions record it.
struct PartCase {
    const char* Name;
    std::uint8_t Code;
    void (*Run)(TTapeSong& s, TUndoPartObject& item, std::int32_t bar);
};

const PartCase partCases[] = {
    {"group of renames", partcode::Group,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         for (int track : {2, 5}) {
             TPart* p = s.GetPart(track, 1);
             auto sub = PartTrackAction_NewItem(13213, partcode::Renamed);
             sub->AddPart(track, 0, p->Name, nullptr, p->StartTick, 1, 0);
             PartTrackAction_SetPartName(s, *p, "Chorus " + std::to_string(track));
             item.Saved.Add(std::move(sub));
         }
     }},
    {"inserted", partcode::Inserted,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t bar) {
         auto p = std::make_unique<TPart>("New", 8 * bar, 10 * bar - 1, ptype::Normal, 2, 2, 8);
         addNote(*p, 0, 10, 70);
         TPart* in = PartTrackAction_AddPart(s, 6, std::move(p));
         item.AddPart(6, 0, in->Name, nullptr, in->StartTick, 0, 0);
     }},
    {"removed", partcode::Removed,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(2, 0);
         const std::int32_t start = p->StartTick;
         item.AddPart(2, 0, p->Name, PartTrackAction_UnlinkPart(s, 2, p), start, 0, 0);
     }},
    {"moved to another track and bar", partcode::Moved,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(5, 1);
         const std::int32_t length = p->EndTick - p->StartTick;
         PartTrackAction_MovePartTo(s, 5, 2, p, 4);
         // the entry names the part where it is now and the way back
         item.AddPartMove(7, p->StartTick, 2, 4)->PartIndex = length;
     }},
    {"moved later in time", partcode::MovedInTime,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t bar) {
         TPart* p = s.GetPart(2, 1);
         PartTrackAction_MovePartBy(s, 2, 2, p, 2 * bar);
         item.AddPartMove(2, p->StartTick, 2 * bar, 2);
     }},
    {"copied into a track", partcode::Copied,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* copy = PartTrackAction_MovePart(s, 2, 4, *s.GetPart(2, 0), 8);
         item.AddPart(6, 0, copy->Name, nullptr, copy->StartTick, 0, 0);
     }},
    {"grown", partcode::Grown,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(2, 1);
         PartTrackAction_GrowPart(s, *p, 3);
         item.AddPart(2, 3, p->Name, nullptr, p->StartTick, 1, 0);
     }},
    {"shrunk", partcode::Shrunk,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(2, 1);
         PartTrackAction_ShrinkPart(s, *p, 1);
         item.AddPart(2, 1, p->Name, nullptr, p->StartTick, 1, 0);
     }},
    {"transposed", partcode::Transposed,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         item.Value = 2;
         TPart* p = s.GetPart(2, 0);
         item.AddPart(2, 0, p->Name, nullptr, p->StartTick, 0, 0);
         auto st = std::make_unique<TStayedNotes>(2, p->StartTick);
         st->Notes = PartTrackAction_TransposePart(s, *p, 2);
         item.Saved.Add(std::move(st));
     }},
    {"joined", partcode::Joined,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(2, 0);
         TPart* next = s.GetPart(2, 1);
         PartTrackAction_RecordJoin(item, 2, *p, *next);
         EXPECT_TRUE(PartTrackAction_JoinFollowingPart(s, 2, p, next));
     }},
    {"split", partcode::Split,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t bar) {
         TPart* p = s.GetPart(2, 1);
         const std::int32_t at = p->StartTick + 2 * bar;
         item.AddPart(2, 0, "Tail", nullptr, p->StartTick, 1, at);
         EXPECT_NE(PartTrackAction_SplitPart(s, 2, p, "Tail", at), nullptr);
     }},
    {"time inserted", partcode::TimeInserted,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t bar) {
         TPart* p = s.GetPart(2, 0);
         PartTrackAction_ShiftEventsFrom(s, 2, p, bar / 4, bar / 2);
         item.AddPart(2, bar / 2, p->Name, nullptr, p->StartTick, 0, bar / 4);
     }},
    {"time removed", partcode::TimeRemoved,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t bar) {
         // the time removed holds no event: nothing collides
         TPart* p = s.GetPart(2, 1);
         const std::int32_t at = p->StartTick + 3 * bar / 4;
         PartTrackAction_ShiftEventsBack(s, 2, p, bar / 4, at);
         item.AddPart(2, at, p->Name, nullptr, p->StartTick, 0, bar / 4);
     }},
    {"bar range set", partcode::BarRangeSet,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         EXPECT_NE(PartTrackAction_SetPartBarsWithUndo(s, item, 2, s.GetPart(2, 1), 2, 5), nullptr);
     }},
    {"stretched", partcode::Stretched,
     [](TTapeSong& s, TUndoPartObject& item, std::int32_t) {
         TPart* p = s.GetPart(2, 1);
         PartTrackAction_StretchPart(s, *p, 2, 1);
         item.AddPart(2, 1, p->Name, nullptr, p->StartTick, 0, 2); // undo stretches by 1 / 2
     }},
};

TEST_P(PartActions, EveryCodeUndoesAndRedoesExactly)
{
    for (const PartCase& c : partCases) {
        SCOPED_TRACE(c.Name);
        TTapeSong s("case");
        fillEditSong(s, GetParam());
        const TSongForms before = songForms(s);
        auto item = PartTrackAction_NewItem(13213, c.Code);
        c.Run(s, *item, bar);
        EXPECT_FALSE(songForms(s) == before) << "the case changes nothing";
        expectExactUndoRedo(s, before, recordOf(std::move(item)));
    }
}

TEST_P(PartActions, UndoAndRedoOfAnInsertedPartKeepTheVeryPart)
{
    auto item = PartTrackAction_NewItem(13213, partcode::Inserted);
    TPart* in = PartTrackAction_AddPart(song, 6, std::make_unique<TPart>("New", 0, bar - 1, 0, 2, 1, 0));
    item.get()->AddPart(6, 0, "New", nullptr, 0, 0, 0);
    TUndoPartObject& kept = *item;
    song.Undo->Push(recordOf(std::move(item)));
    undo(song);
    EXPECT_TRUE(song.Track(6).Parts.Empty());
    EXPECT_EQ(kept.Parts[0]->Part.get(), in);
    redo(song);
    EXPECT_EQ(song.GetPart(6, 0), in);
    EXPECT_EQ(kept.Parts[0]->Part, nullptr);
}

// Two bars later from bar 5: undo finds the part at its new start, redo at
// the old one.
TEST_P(PartActions, MoveInTimeFindsThePartAtBothEnds)
{
    TPart* p = part(2, 1);
    ASSERT_EQ(p->StartTick, 4 * bar);
    PartTrackAction_MovePartBy(song, 2, 2, p, 2 * bar);
    EXPECT_EQ(p->StartTick, 6 * bar); // 2304 at 96 ticks a quarter
    auto item = PartTrackAction_NewItem(13213, partcode::MovedInTime);
    item->AddPartMove(2, p->StartTick, 2 * bar, 2);
    EXPECT_EQ(item->Parts[0]->Difference, 4 * bar); // 1536
    song.Undo->Push(recordOf(std::move(item)));
    undo(song);
    EXPECT_EQ(p->StartTick, 4 * bar);
    EXPECT_EQ(p->StartTaktNr, 4);
    redo(song);
    EXPECT_EQ(p->StartTick, 6 * bar);
    EXPECT_EQ(p->StartTaktNr, 6);
}

TEST_P(PartActions, AnEntryWhosePartIsGoneChangesNothing)
{
    auto item = PartTrackAction_NewItem(13213, partcode::Grown);
    item->AddPart(2, 3, "A", nullptr, 7 * bar + 1, 0, 0);
    const TSongForms before = songForms(song);
    song.Undo->Push(recordOf(std::move(item)));
    undo(song);
    redo(song);
    EXPECT_TRUE(songForms(song) == before);
}

// A join undone splits the part again at the joined part's first tick and
// gives the second part its name back.
TEST_P(PartActions, JoinAndSeparate)
{
    TPart* a = part(5, 0);
    TPart* b = part(5, 1);
    const TSongForms before = songForms(song);
    auto item = PartTrackAction_NewItem(13213, partcode::Joined);
    PartTrackAction_RecordJoin(*item, 5, *a, *b);
    ASSERT_TRUE(PartTrackAction_JoinFollowingPart(song, 5, a, b));
    ASSERT_EQ(song.Track(5).Parts.Count(), 1);
    EXPECT_EQ(a->EndTick, 8 * bar - 1);
    EXPECT_EQ(a->TaktNum, 8);
    expectExactUndoRedo(song, before, recordOf(std::move(item)));
    // a part not in the track is left alone
    TPart stray("x", 0, 10, 0, 2, 1, 0);
    EXPECT_FALSE(PartTrackAction_JoinFollowingPart(song, 5, song.GetPart(5, 0), &stray));
}

TEST_P(PartActions, SplitCutsAtTheNearestBarLine)
{
    TPart* a = part(2, 0);
    TPart* tail = PartTrackAction_SplitPart(song, 2, a, "Tail", 2 * bar + q / 2);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->StartTick, 2 * bar);
    EXPECT_EQ(a->EndTick, 2 * bar - 1);
    EXPECT_EQ(song.GetPart(2, 1), tail);
    // no bar line strictly inside: nothing happens
    EXPECT_EQ(PartTrackAction_SplitPart(song, 2, tail, "X", tail->StartTick), nullptr);
}

// A note at key 127 transposed up keeps its key; undo moves only the notes
// that moved, so every note comes back.
TEST_P(PartActions, TransposingKeepsTheEndsOfTheKeyRange)
{
    TPart* a = part(2, 0);
    const auto rows = noteRows(*a);
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *a, 2);
    ASSERT_EQ(stayed.size(), 4u); // note-ons and note-offs of both notes of key 127
    EXPECT_EQ(stayed[0].Data1, 127);
    bool found127 = false;
    for (const auto& r : noteRows(*a))
        found127 = found127 || r[2] == 127;
    EXPECT_TRUE(found127);
    PartTrackAction_TransposePart(song, *a, -2, &stayed);
    EXPECT_EQ(noteRows(*a), rows);
}

// Changed in place and put back in order: a tick keeps its data-1 order,
// and a note that would meet one that stays stays as well.
TEST_P(PartActions, TransposingKeepsEachTickInOrderWithoutEqualMessages)
{
    TPart* p = addPart(song, 6, 0, 1, "Chord");
    addNote(*p, 0, q, 127);
    addNote(*p, 0, q, 126);
    addNote(*p, 0, q, 60);
    const auto rows = noteRows(*p);
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *p, 1);
    EXPECT_EQ(stayed.size(), 4u); // 127 out of range, 126 would meet it
    for (const auto& e : p->NoteList) {
        int last = 256;
        for (const TMidiMsg& m : e->Messages) {
            EXPECT_LE(m.Data1, last);
            last = m.Data1;
        }
    }
    EXPECT_EQ(p->NoteList.GetTickMsgList(0)->Count(), 3);
    PartTrackAction_TransposePart(song, *p, -1, &stayed);
    EXPECT_EQ(noteRows(*p), rows);
}

// A slur whose EndRelKey (the key found at its other end at the last bow
// update) differs from EndAbsKey: the transposition moves both by the
// amount, and undo gives both back.
TEST_P(PartActions, TransposingASlurMovesBothEndKeysAndUndoGivesThemBack)
{
    TPart* p = addPart(song, 6, 0, 1, "Slur");
    addNote(*p, 0, q, 60);
    addNote(*p, q, 2 * q, 64);
    TMidiMsg* on = p->NoteList.FindNoteAt(0, 60).On.Msg;
    on->EnsureAttributes().SetBow(0, -1, q, 64, 1, true, 0);
    auto* bow = dynamic_cast<TBogenAttribut*>(on->Attributes->FindAttribut(0, true, attr::BowStart));
    ASSERT_TRUE(bow);
    bow->EndRelKey = 65;
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *p, 3);
    EXPECT_EQ(bow->EndAbsKey, 67);
    EXPECT_EQ(bow->EndRelKey, 68);
    PartTrackAction_TransposePart(song, *p, -3, &stayed);
    EXPECT_EQ(bow->EndAbsKey, 64);
    EXPECT_EQ(bow->EndRelKey, 65);
}

// A note whose slur would reach beyond key 127 keeps its key with the slur,
// so undo, which moves back only what moved, gives back both.
TEST_P(PartActions, ANoteWhoseSlurKeyWouldLeaveTheRangeStays)
{
    TPart* p = addPart(song, 6, 0, 1, "Slur");
    addNote(*p, 0, q, 100);
    addNote(*p, q, 2 * q, 125);
    p->NoteList.FindNoteAt(0, 100).On.Msg->EnsureAttributes().SetBow(0, -1, q, 125, 1, true, 0);
    const auto rows = noteRows(*p);
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *p, 4);
    EXPECT_EQ(stayed.size(), 4u); // both notes: the key 125 and the slur to it
    EXPECT_EQ(noteRows(*p), rows);
    PartTrackAction_TransposePart(song, *p, -4, &stayed);
    EXPECT_EQ(noteRows(*p), rows);
    const TMidiMsg* on = p->NoteList.FindNoteAt(0, 100).On.Msg;
    ASSERT_TRUE(on);
    const auto* bow = dynamic_cast<const TBogenAttribut*>(on->Attributes->FindAttribut(0, true, attr::BowStart));
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->EndAbsKey, 125);
}

// Within each tick no note-on of a key comes before a note-off of it: a key
// struck again where it ended is not cut off by its old note's end.
bool offsComeFirst(const TPart& p)
{
    for (const auto& e : p.NoteList) {
        bool struck[128] = {};
        for (const TMidiMsg& m : e->Messages) {
            const int key = m.Data1 & 0x7F;
            if (GetMsgKind(m) == 144)
                struck[key] = true;
            else if (struck[key])
                return false;
        }
    }
    return true;
}

// Down by four: key 1 stays, and key 5, struck again where it ended, would
// land on it; both notes of key 5 stay, each tick keeps its order, and the
// replay with the notes that stayed gives back the list exactly.
TEST_P(PartActions, AKeyStruckAgainBesideTheBottomKeyKeepsItsOrder)
{
    TPart* a = part(2, 0);
    const auto rows = noteRows(*a);
    ASSERT_TRUE(offsComeFirst(*a));
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *a, -4);
    EXPECT_TRUE(offsComeFirst(*a));
    const auto down = noteRows(*a);
    EXPECT_EQ(std::count_if(down.begin(), down.end(), [](const auto& r) { return r[2] == 5; }), 4);
    PartTrackAction_TransposePart(song, *a, 4, &stayed);
    EXPECT_EQ(noteRows(*a), rows);
    PartTrackAction_TransposePart(song, *a, -4, &stayed);
    EXPECT_EQ(noteRows(*a), down);
}

// Chords at both ends of the key range with keys struck again where they
// ended, transposed by up to an octave either way: the list comes back
// exactly on undo and redo, and no re-struck note is cut off.
TEST_P(PartActions, TranspositionAtTheKeyRangeEndsReplaysExactly)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TPart p("x", 0, 4 * bar - 1, ptype::Normal, 2, 4, 0);
        for (int i = 0; i < 12; ++i) {
            const int key = rng() % 2 ? 115 + static_cast<int>(rng() % 13) : 1 + static_cast<int>(rng() % 12);
            const std::int32_t on = static_cast<std::int32_t>(rng() % 8) * q / 2;
            const std::int32_t len = (1 + static_cast<std::int32_t>(rng() % 3)) * q / 2;
            bool clash = false;
            for (const auto& r : noteRows(p))
                if (r[2] == key && r[0] < on + len && r[0] >= on - 2 * q)
                    clash = true;
            if (clash)
                continue;
            addNote(p, on, on + len, key, 1 + static_cast<int>(rng() % 3));
        }
        const auto rows = noteRows(p);
        ASSERT_TRUE(offsComeFirst(p));
        const int n = (rng() % 2 ? 1 : -1) * (1 + static_cast<int>(rng() % 12));
        std::vector<TStayedNote> stayed = TransposeNoteMessages(p.NoteList, n);
        const auto after = noteRows(p);
        ASSERT_TRUE(offsComeFirst(p)) << "n=" << n;
        TransposeNoteMessages(p.NoteList, -n, &stayed);
        ASSERT_EQ(noteRows(p), rows) << "n=" << n;
        TransposeNoteMessages(p.NoteList, n, &stayed);
        ASSERT_EQ(noteRows(p), after) << "n=" << n;
    }
}

// Editors and the song's marked list hold message addresses: a transposed
// chord keeps the addresses of its messages.
TEST_P(PartActions, TranspositionKeepsMessageAddresses)
{
    TPart* p = addPart(song, 6, 0, 1, "Chord");
    addNote(*p, 0, q, 60);
    addNote(*p, 0, q, 64);
    addNote(*p, 0, q, 67);
    addNote(*p, q, 2 * q, 60); // struck again where it ended
    auto addresses = [&] {
        std::vector<const TMidiMsg*> all;
        for (const auto& e : p->NoteList)
            for (const TMidiMsg& m : e->Messages)
                all.push_back(&m);
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto before = addresses();
    std::vector<TStayedNote> stayed = TransposeNoteMessages(p->NoteList, 2);
    EXPECT_EQ(addresses(), before);
    TransposeNoteMessages(p->NoteList, -2, &stayed);
    EXPECT_EQ(addresses(), before);
}

// A transposition by a number of semitones that leaves the integer range
// raises the project error rather than wrapping round.
TEST_P(PartActions, ATranspositionBeyondTheIntegerRangeRaises)
{
    TPart* a = part(2, 0);
    EXPECT_THROW((void)TransposeNoteMessages(a->NoteList, std::numeric_limits<int>::max()), zor::ZorError);
    // Down by the most there is: every key leaves the range, nothing moves.
    const auto rows = noteRows(*a);
    EXPECT_EQ(TransposeNoteMessages(a->NoteList, std::numeric_limits<int>::min()).size(), rows.size());
    EXPECT_EQ(noteRows(*a), rows);
}

// A note that stays because it would meet one that stays keeps its
// note-off too, though that one could move: a note is never torn apart.
TEST_P(PartActions, ANoteStaysWhole)
{
    TPart* p = addPart(song, 6, 0, 1, "Edge");
    addNote(*p, 0, q, 127);
    addNote(*p, 0, 2 * q, 125);
    addNote(*p, 0, q, 60);
    const auto rows = noteRows(*p);
    std::vector<TStayedNote> stayed = PartTrackAction_TransposePart(song, *p, 2);
    EXPECT_EQ(stayed.size(), 4u);
    const auto now = noteRows(*p);
    EXPECT_NE(std::find(now.begin(), now.end(), std::vector<int>{2 * q, 128, 125, 0}), now.end());
    EXPECT_NE(std::find(now.begin(), now.end(), std::vector<int>{0, 144, 62, 100}), now.end());
    PartTrackAction_TransposePart(song, *p, -2, &stayed);
    EXPECT_EQ(noteRows(*p), rows);
}

// Stretches that round ticks or the length: a recorded (humanised) note at
// an odd tick halved; a sixteenth in a triplet feel, four bars at 2/3 (the
// length would round into a fifth bar back at 3/2). Undo gives back the
// part's range and notes exactly, redo the stretched part.
TEST_P(PartActions, StretchUndoneGivesBackTicksAndRangeExactly)
{
    struct Case {
        const char* Name;
        int Index;
        std::int32_t A, B;
    };
    const Case cases[] = {{"halved", 0, 1, 2}, {"two thirds", 1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTapeSong s("stretch");
        fillEditSong(s, GetParam());
        TPart* p = s.GetPart(2, c.Index);
        addNote(*p, 37, 37 + q / 2 + 1, 50);
        addNote(*p, q / 4, q / 2, 51); // a sixteenth
        const TSongForms before = songForms(s);
        auto item = PartTrackAction_NewItem(13213, partcode::Stretched);
        ASSERT_NE(PartTrackAction_StretchPartWithUndo(s, *item, 2, p, c.A, c.B), nullptr);
        EXPECT_FALSE(songForms(s) == before);
        expectExactUndoRedo(s, before, recordOf(std::move(item)));
    }
}

// A stretch that would make the part reach the next part of its track is
// refused and changes nothing.
TEST_P(PartActions, AStretchReachingTheNextPartIsRefused)
{
    TPart* a = part(2, 0); // bars 1-4, part B from bar 5
    const TSongForms before = songForms(song);
    auto item = PartTrackAction_NewItem(13213, partcode::Stretched);
    EXPECT_EQ(PartTrackAction_StretchPartWithUndo(song, *item, 2, a, 5, 4), nullptr);
    EXPECT_TRUE(songForms(song) == before);
    EXPECT_TRUE(item->Parts.Empty());
    EXPECT_TRUE(item->Saved.Empty());
    // Shorter, it fits.
    EXPECT_NE(PartTrackAction_StretchPartWithUndo(song, *item, 2, a, 3, 4), nullptr);
}

// Time removed over a stretch that holds notes (the chord of beat 3 and
// the notes struck again): undo puts the removed events back where they
// were, redo removes them again.
TEST_P(PartActions, TimeRemovedOverNotesUndoneIsExact)
{
    TPart* p = part(2, 0);
    const TSongForms before = songForms(song);
    auto item = PartTrackAction_NewItem(13213, partcode::TimeRemoved);
    const std::int32_t at = p->StartTick + q + q / 2;
    ASSERT_NE(PartTrackAction_RemoveTimeWithUndo(song, *item, 2, p, q, at), nullptr);
    EXPECT_FALSE(songForms(song) == before);
    expectExactUndoRedo(song, before, recordOf(std::move(item)));
}

// A range of notes deleted with the time it takes (notes only): a lyric
// inside the range gathers at its start behind the lyric before it, so the
// part's lists keep their tick order; undo is exact.
TEST_P(PartActions, TimeRemovedGathersTheRangesTextsAtItsStartInOrder)
{
    RegisterEventUndoAppliers();
    TPart* p = part(2, 0);
    p->LyricsList.AddText(q, 1, 0, "vor");
    p->LyricsList.AddText(2 * q + q / 2, 1, 0, "drin");
    const TSongForms before = songForms(song);
    auto r = std::make_unique<TUndoBasisObject>(13292, 0, ukind::Compound);
    PartTrackAction_DeletePartRange(*r, song, 2, true, true, q, p->StartTick + 2 * q, *p);
    for (int i = 1; i < p->LyricsList.Count(); ++i)
        EXPECT_LE(p->LyricsList[i - 1]->Tick, p->LyricsList[i]->Tick);
    bool gathered = false;
    for (const auto& l : p->LyricsList)
        gathered = gathered || (l->Text == "drin" && l->Tick == 2 * q);
    EXPECT_TRUE(gathered);
    expectExactUndoRedo(song, before, std::move(r));
}

// A later part stretched takes its end and bar count from its own first bar.
TEST_P(PartActions, StretchingALaterPartCountsFromItsOwnStart)
{
    TPart* b = part(2, 1); // bars 5-8
    PartTrackAction_StretchPart(song, *b, 2, 1);
    EXPECT_EQ(b->StartTick, 4 * bar);
    EXPECT_EQ(b->TaktNum, 8);
    EXPECT_EQ(b->EndTick, 12 * bar - 1);
    EXPECT_EQ(noteRows(*b)[2][0], 8 * q); // the note at 4 quarters now at 8
}

// A part that began inside a bar: setting its range moves its first tick,
// and the entry still finds it, undo and redo alike.
TEST_P(PartActions, BarRangeOfAPartThatBeganInsideABar)
{
    TPart* p = PartTrackAction_AddPart(song, 6, std::make_unique<TPart>("Odd", 2 * bar + q, 3 * bar - 1, 0, 2, 1, 2));
    const TSongForms before = songForms(song);
    auto item = PartTrackAction_NewItem(13213, partcode::BarRangeSet);
    ASSERT_NE(PartTrackAction_SetPartBarsWithUndo(song, *item, 6, p, 2, 2), nullptr);
    EXPECT_EQ(p->StartTick, 2 * bar);
    expectExactUndoRedo(song, before, recordOf(std::move(item)));
}

TEST_P(PartActions, ReplayFlags)
{
    auto empty = PartTrackAction_NewItem(13213, partcode::Group);
    EXPECT_EQ(PartTrackAction_ApplyPartUndo(song, *empty, false, true), 0x2000u);
    auto sub = PartTrackAction_NewItem(13213, partcode::Renamed);
    sub->AddPart(2, 0, "Other", nullptr, 0, 0, 0);
    empty->Saved.Add(std::move(sub));
    EXPECT_EQ(PartTrackAction_ApplyPartUndo(song, *empty, false, true), 0x2138u);
    EXPECT_EQ(part(2, 0)->Name, "Other");
    auto grown = PartTrackAction_NewItem(13213, partcode::Grown);
    grown->AddPart(2, 1, "A", nullptr, 4 * bar, 1, 0);
    EXPECT_EQ(PartTrackAction_ApplyPartUndo(song, *grown, false, false), 0x2178u);
}

} // namespace

} // namespace test_part_actions
} // namespace
