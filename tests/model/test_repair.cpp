/*
 * Feeds small hand-made event lists to the operations that repair, rebuild, scale and relabel the
 * notes of a TMidiCounterColl, then checks what is left. Messages go in through AddMsg, one
 * operation runs on the list, and the result is read back as dumpEvents text or through FindNoteAt
 * and the attributes of a note. In the dumps each entry is its tick followed by
 * status/key/velocity, and the low four bits of the status are the channel, so 145 is a note-on of
 * channel 1. The tests share nothing but the quarter length Q.
 */
#include <gtest/gtest.h>

#include "model/u_MidiCounterColl.h"
#include "tests/support/event_dump.h"

namespace {
namespace test_repair {

namespace {

// The expected ticks depend on this value: the gap of 3 left between repaired notes is 96 / 32, a
// 128th. Another quarter length would need new expected texts.
constexpr int Q = 96;

} // namespace

// How an open note is closed depends on what follows. A new note-on at 96, within a quarter, ends
// it 3 ticks earlier at 93; one at 200 is too far off, so the note keeps only 3 ticks. With
// nothing after it, it ends at 90, or at the end tick if that comes first. A note-off without a
// note-on gets one of velocity 64, at the start tick or 3 ticks after the previous note-off: 50 +
// 3 = 53.
TEST(NoteRepair, CleanupChannelNotes)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> msgs; // tick, status, key, velocity
        int start, end;
        const char* expected;
    } cases[] = {
        {"orphan note-off gets a note-on at the start", {{50, 128, 60, 0}}, 10, 1000, "10:144/60/64 |50:128/60/0 |"},
        {"second note-on within a quarter", {{0, 144, 60, 100}, {96, 144, 60, 90}, {150, 128, 60, 0}}, 0, 1000,
         "0:144/60/100 |93:128/60/0 |96:144/60/90 |150:128/60/0 |"},
        {"second note-on after a quarter", {{0, 144, 60, 100}, {200, 144, 60, 90}, {250, 128, 60, 0}}, 0, 1000,
         "0:144/60/100 |3:128/60/0 |200:144/60/90 |250:128/60/0 |"},
        {"open note at the end", {{0, 144, 60, 100}}, 0, 1000, "0:144/60/100 |90:128/60/0 |"},
        {"open note cut at the end tick", {{0, 144, 60, 100}}, 0, 50, "0:144/60/100 |50:128/60/0 |"},
        {"doubled note-on dropped", {{0, 144, 60, 100}, {2, 144, 60, 90}, {90, 128, 60, 0}}, 0, 1000,
         "0:144/60/100 |90:128/60/0 |"},
        {"second note-off gets its own note-on", {{0, 144, 60, 100}, {50, 128, 60, 0}, {80, 128, 60, 0}}, 0, 1000,
         "0:144/60/100 |50:128/60/0 |53:144/60/64 |80:128/60/0 |"},
        {"other channel kept, invalid and controllers dropped",
         {{0, 145, 60, 100}, {5, 176, 7, 100}, {6, 144, 200, 1}, {7, 129, 60, 0}}, 0, 1000,
         "0:145/60/100 |7:129/60/0 |"},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l;
        // Every message goes in with flags 0x55, so the loop after the clean-up can tell that
        // flags were cleared, also on messages of the other channel that are otherwise kept.
        for (const auto& m : c.msgs)
            l.AddMsg(m[0], static_cast<std::uint8_t>(m[1]), static_cast<std::uint8_t>(m[2]),
                     static_cast<std::uint8_t>(m[3]), 0x55);
        l.CleanupChannelNotes(0, c.start, c.end, Q);
        EXPECT_EQ(dumpEvents(l), c.expected) << c.what;
        for (const auto& e : l)
            for (const TMidiMsg& m : e->Messages)
                EXPECT_EQ(m.Flags, 0) << c.what;
    }
}

TEST(NoteRepair, RebuildNotePairs)
{
    TMidiCounterColl l;
    // Added out of tick order on purpose; the dump shows them sorted. This note-off has no note-on
    // before it, so it gets one at tick 0, with velocity 80 where CleanupChannelNotes uses 64.
    l.AddMsg(200, 128, 60, 0);
    l.AddMsg(10, 145, 62, 90);
    l.AddMsg(100, 145, 62, 0); // velocity-0 note-off of channel 1
    l.AddMsg(50, 176, 7, 1);   // left out
    l.RebuildNotePairs();
    EXPECT_EQ(dumpEvents(l), "0:144/60/80 |10:145/62/90 |100:129/62/0 |200:128/60/0 |");
}

TEST(NoteRepair, ScaleNoteTicks)
{
    struct Case {
        double factor;
        std::vector<std::array<int, 3>> notes; // key, on, off
        const char* expected;
        // Counts the notes lost, and still reports 1 where the list is left unchanged because no
        // note would remain. The pair 10-11 scaled by 0.1 is lost when alone, but becomes 1-2 when
        // another note follows at 4.
        int dropped;
    } cases[] = {
        {0.5, {{60, 10, 14}}, "5:144/60/100 |7:128/60/0 |", 0},
        {0.5, {{60, 10, 11}, {60, 12, 20}}, "6:144/60/100 |10:128/60/0 |", 1},
        {0.1, {{60, 10, 11}}, "10:144/60/100 |11:128/60/0 |", 1}, // nothing left: unchanged
        {0.1, {{60, 10, 11}, {60, 40, 60}}, "1:144/60/100 |2:128/60/0 |4:144/60/100 |6:128/60/0 |", 0},
        {2.0, {{60, 10, 11}}, "20:144/60/100 |22:128/60/0 |", 0},
    };
    for (const Case& c : cases) {
        TMidiCounterColl l;
        for (const auto& n : c.notes) {
            l.AddMsg(n[1], 144, static_cast<std::uint8_t>(n[0]), 100);
            l.AddMsg(n[2], 128, static_cast<std::uint8_t>(n[0]), 0);
        }
        // Starts at a value no case expects, so a call that leaves the count unset fails.
        int dropped = -1;
        l.ScaleNoteTicks(c.factor, dropped);
        EXPECT_EQ(dumpEvents(l), c.expected) << c.factor;
        EXPECT_EQ(dropped, c.dropped) << c.factor;
    }
}

TEST(NoteRepair, LegacyFlagsBecomeAttributes)
{
    TMidiCounterColl l;
    // Note 1: header 3 and a bow start (bit 14, property bit 15).
    l.AddMsg(0, 144, 60, 100, 3 | (1 << 14) | (1 << 15));
    l.AddMsg(96, 128, 60, 0, 2); // Vor 2
    // Note 2 ends the bow: bit 12 with shape 2 in bits 13-15.
    l.AddMsg(96, 144, 64, 100, 0);
    // The end of the bow is stored in the note-off, so the bow reaches from tick 0 to 192, not to
    // the note-on at 96. TickDelta below is that distance.
    l.AddMsg(192, 128, 64, 0, (1 << 12) | (2 << 13));
    l.ConvertLegacyFlags();
    const TMidiMsg* first = l.FindNoteAt(0, 60).On.Msg;
    ASSERT_NE(first->Attributes, nullptr);
    EXPECT_EQ(first->Attributes->FindNotenAttribut(0)->Header, 3);
    // Vor came in with the note-off at 96 but ends up on the note-on: both words of a note are
    // gathered in one attribute list.
    EXPECT_EQ(first->Attributes->FindNotenAttribut(0)->Vor, 2);
    auto* bow = dynamic_cast<TBogenAttribut*>(first->Attributes->FindExactType(0, attr::BowStart));
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->TickDelta, 192);
    EXPECT_EQ(bow->EndAbsKey, 64);
    EXPECT_EQ(bow->AnkerP1Y, -20);
    EXPECT_EQ(bow->BowTyp, 1);
    for (const auto& e : l)
        for (const TMidiMsg& m : e->Messages)
            EXPECT_EQ(m.Flags, 0);
    // The second note had only its note-off word: that alone makes a list.
    EXPECT_NE(l.FindNoteAt(96, 64).On.Msg->Attributes, nullptr);
}

TEST(NoteRepair, BowEndsAreLinked)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(90, 128, 60, 0);
    l.AddMsg(96, 144, 67, 100); // the entered end key moved a fifth
    l.AddMsg(190, 128, 67, 0);
    TMidiMsg* start = l.FindNoteAt(0, 60).On.Msg;
    // Part 2, 96 ticks ahead: 0 + 96 meets the note of key 67, although 64 was entered. The update
    // takes over the real key and gives that note a matching bow end pointing back to key 60.
    start->EnsureAttributes().SetBow(2, -1, 96, 64, 0, true, 0);
    start->EnsureAttributes().SetBow(3, -1, 5000, 64, 0, true, 0); // leads nowhere
    l.UpdateBow2Ends(Q);
    // Looked up again so the checks do not depend on the earlier pointer outliving the update.
    start = l.FindNoteAt(0, 60).On.Msg;
    auto* b = dynamic_cast<TBogenAttribut*>(start->Attributes->FindAttribut(2, false, attr::BowStart));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->EndRelKey, 67);
    EXPECT_EQ(start->Attributes->FindAttribut(3, false, attr::BowStart), nullptr);
    const TMidiMsg* end = l.FindNoteAt(96, 67).On.Msg;
    auto* e = dynamic_cast<TBogenAttribut*>(end->Attributes->FindAttribut(2, false, attr::BowEnd));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EndRelKey, 60);
    EXPECT_EQ(e->TickDelta, 96);
    EXPECT_EQ(e->TickEnd, -1);
}

TEST(NoteRepair, ShortNotesTransposeAndVoices)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(10, 128, 60, 0);
    l.AddMsg(100, 144, 62, 100);
    l.AddMsg(111, 128, 62, 0);
    // With a quarter of 96, a note of 10 ticks is deleted together with its note-off, while one of
    // 11 stays.
    l.DeleteShortNotes(false, Q);
    EXPECT_EQ(dumpEvents(l), "100:144/62/100 |111:128/62/0 |");

    TMidiCounterColl t;
    t.AddMsg(0, 144, 120, 1);
    t.AddMsg(1, 144, 5, 1);
    t.AddMsg(2, 144, 60, 1);
    // Moves the keys of the notes themselves: 5 becomes 15 and 60 becomes 70. A key that would
    // leave the range keeps its old value instead of being clamped or deleted.
    t.TransposeBowEnds(10);
    EXPECT_EQ(dumpEvents(t), "0:144/120/1 |1:144/15/1 |2:144/70/1 |"); // 130 is out of range
    TMidiCounterColl low;
    low.AddMsg(0, 144, 5, 1);
    low.TransposeBowEnds(-5);
    EXPECT_EQ(dumpEvents(low), "0:144/5/1 |"); // key 0 is refused

    TMidiCounterColl v;
    v.AddMsg(0, 144, 40, 100);
    v.AddMsg(0, 144, 70, 100);
    // The two keys lie on either side of the split at 60, so they must get different voices. The
    // checks go by position within the entry of tick 0, not by key.
    v.SetVoicesBySplitKey(1, 60);
    EXPECT_EQ(v[0]->Messages[0]->GetVoice(1), 0);
    EXPECT_EQ(v[0]->Messages[1]->GetVoice(1), 4);
}

TEST(NoteRepair, ScorePartNumbers)
{
    TMidiCounterColl l;
    TMidiMsg* m = l.AddMsg(0, 144, 60, 100);
    // Each part gets its own number as voice, so the voice still tells where an attribute came
    // from after parts are renumbered.
    for (int part : {1, 2, 3})
        m->EnsureAttributes().SetVoice(part, part, false);
    l.DeletePartAttributes(2);
    ASSERT_EQ(m->Attributes->Count(), 2);
    EXPECT_EQ(m->GetVoice(1), 1);
    EXPECT_EQ(m->Attributes->FindAttribut(2, false, attr::Note)->PartNr, 2);
    EXPECT_EQ(m->GetVoice(2), 3); // the former part 3
    l.RenumberPartAttributes(1, 5);
    EXPECT_EQ(m->GetVoice(5), 1);
    l.CopyAttributesToPart(5, 7);
    EXPECT_EQ(m->GetVoice(7), 1);
    // The parts are now 2, 5 and 7. Only 7 can drop by 6; 2 and 5 would become negative and keep
    // their numbers.
    l.ShiftPartNumbers(-6);
    EXPECT_NE(m->Attributes->FindAttribut(1, false, attr::Note), nullptr); // 7 - 6
    EXPECT_NE(m->Attributes->FindAttribut(5, false, attr::Note), nullptr); // 5 stays (would be negative)
    // Deleting a part moves the higher ones down, so the order counts: 1, 2, 5 becomes 1, 4, then
    // 3, and the last call removes that one.
    l.DeletePartAttributes(1);
    l.DeletePartAttributes(1);
    l.DeletePartAttributes(3);
    EXPECT_EQ(m->Attributes, nullptr); // freed once empty
}

TEST(NoteRepair, VoiceSelection)
{
    struct Case {
        // The two are not interchangeable: with the flag set, note 6 matches selection 2, but note
        // 2 does not match selection 6.
        int note, selected;
        // In these rows the flag can only add a match, as for 10 with 4; 10 with 2 fails either
        // way.
        bool flag, expected;
    } cases[] = {
        {3, 9, false, true},  {3, 14, false, true}, {10, 0, false, true}, {10, 1, false, true},
        {10, 2, false, false}, {10, 2, true, false}, {10, 4, false, false}, {10, 4, true, true},
        {14, 4, false, true},  {14, 5, false, true}, {14, 0, false, false}, {14, 0, true, true},
        {2, 2, false, true},   {6, 2, false, false}, {6, 2, true, true},    {2, 6, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceMatches(c.note, c.selected, c.flag), c.expected) << c.note << " " << c.selected << " " << c.flag;
}

} // namespace test_repair
} // namespace
