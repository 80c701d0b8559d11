/*
 * Exercises a list of MIDI messages grouped into entries by tick, and the tempo list in the same
 * header. A typical case builds a small list with AddMsg, applies one operation and compares the
 * dumpEvents string, which prints each tick followed by status/data1/data2 in stored order, so
 * position within a tick is checked as well as content. Later cases feed recorded blocks, streams
 * and text back in, and then compare searches and slot edits with a naive model on long or random
 * input. Lists are local to their test; the global TickerRes is the exception, and is put back
 * after use.
 */
#include <array>
#include <random>

#include <gtest/gtest.h>

#include "model/u_MidiCounterColl.h"
#include "tests/support/event_dump.h"
#include "model_test_util.h"

namespace {
namespace test_eventlist {

namespace {

// Every tick gets the same message, so a test built on this looks at ticks alone. Two such lists
// that overlap also produce equal messages, which the merging checks rely on.
TMidiCounterColl listAt(std::initializer_list<int> ticks)
{
    TMidiCounterColl l;
    for (int t : ticks)
        l.AddMsg(t, 176, 7, 100);
    return l;
}

} // namespace

TEST(EventList, TickSearch)
{
    TMidiCounterColl empty;
    // Result -1 means no entry at or after the tick. An empty list still has a first and last tick
    // to report, TickSentinel and 0, so loops bounded by them need no special case.
    EXPECT_EQ(empty.FindTick(0).Result, -1);
    EXPECT_EQ(empty.FirstTick(), TickSentinel);
    EXPECT_EQ(empty.LastTick(), 0);

    TMidiCounterColl l = listAt({0, 96, 192, 288, 384, 480});
    // Result 1 is an exact hit and 2 the next later entry. Tick 200 lies between 192 at index 2
    // and 288 at index 3, giving 2 and 3; -5 gives the first entry.
    struct Case {
        int tick, result, index;
    } cases[] = {{200, 2, 3}, {480, 1, 5}, {500, -1, 0}, {0, 1, 0}, {-5, 2, 0}, {97, 2, 2}};
    for (const Case& c : cases) {
        TTickFind f = l.FindTick(c.tick);
        EXPECT_EQ(f.Result, c.result) << c.tick;
        EXPECT_EQ(f.Index, c.index) << c.tick;
    }
    // After a miss the index is no position: six entries gave 0 for tick 500, two entries give
    // 2147483647 for tick 11. Result has to be tested before Index is used.
    TMidiCounterColl small = listAt({0, 10});
    EXPECT_EQ(small.FindTick(11).Index, 2147483647);
    EXPECT_EQ(l.FirstTick(), 0);
    EXPECT_EQ(l.LastTick(), 480);
    // This lookup needs an exact tick; 95 does not slide on to 96 as FindTick would.
    EXPECT_NE(l.GetTickMsgList(96), nullptr);
    EXPECT_EQ(l.GetTickMsgList(95), nullptr);
}

TEST(EventList, AddMsgKeepsOrderAndDropsEqualMessages)
{
    TMidiCounterColl l = listAt({0, 480});
    l.AddMsg(240, 144, 60, 100);
    // The later message goes in front of the earlier one at the same tick, so 64 is dumped before
    // 60.
    l.AddMsg(240, 144, 64, 100);
    EXPECT_EQ(dumpEvents(l), "0:176/7/100 |240:144/64/100 144/60/100 |480:176/7/100 |");
    TAttributeList a;
    a.SetVoice(0, 3, false);
    // An equal message is refused with a null return, and the one already stored is not updated:
    // neither the 55 nor the attributes reach it. It sits at index 1 because 64 was put in front
    // of it.
    EXPECT_EQ(l.AddMsg(240, 144, 60, 100, 55, &a), nullptr);
    EXPECT_EQ(l[1]->Messages[1]->Flags, 0);
    EXPECT_EQ(l[1]->Messages[1]->Attributes, nullptr);
    TMidiMsg* m = l.AddMsg(1000, 144, 1, 1, 0, &a);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->Attributes.get(), nullptr);
    EXPECT_NE(m->Attributes->First(), a.First()); // copied, the caller keeps its own
}

TEST(EventList, MessageSearches)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(96, 128, 60, 0);
    l.AddMsg(96, 145, 62, 90);
    l.AddMsg(192, 144, 62, 0);
    // The -1 leaves the second data byte open. The start tick itself is included in both
    // directions: the backward search from 96 below finds the 145 message at 96. A miss gives
    // TickSentinel as its tick.
    EXPECT_EQ(l.FindNextMsg(128, 60, -1, 1).Tick, 96);
    EXPECT_EQ(l.FindNextMsg(128, 60, -1, 97).Result, -1);
    EXPECT_EQ(l.FindNextMsg(128, 60, -1, 97).Tick, TickSentinel);
    EXPECT_EQ(l.FindPrevMsg(144, 60, -1, 95).Tick, 0);
    EXPECT_EQ(l.FindPrevMsg(-1, 62, -1, 96).Msg->Status, 145);
    // Nothing at 96 fits, as the 128 there is for key 60 and the 145 for key 62 has velocity 90.
    // The 144 at 192 counts as a note-off.
    EXPECT_EQ(l.FindNextMsgOfKind(128, 62, 0).Tick, 192); // velocity 0
    EXPECT_EQ(l.FindNextMsgOfKind(144, -1, 1).Msg->Data1, 62);
    // Status 0 matches the 144 message here, so in this search it plays the part that -1 plays in
    // FindPrevMsg.
    EXPECT_EQ(l.FindPrevMsgOfStatus(0, 62, 500).Tick, 192);
    // Index is the place within the tick's messages, not the entry's place in the list. The 145
    // was added after the 128 and therefore stands at 0.
    EXPECT_EQ(l.FindMsgPosition(96, TMidiMsg(145, 62, 90)).Index, 0);
    EXPECT_EQ(FindMsgAtTick(l, 96, 128, -1, -1).Index, 1);
    EXPECT_EQ(FindMsgAtTick(l, 95, 128, -1, -1).Result, -1);
    int index = 0;
    std::int32_t tick = 0;
    EXPECT_EQ(l.NextNonEmptyTick(1, index, tick), 1);
    EXPECT_EQ(tick, 96);
    // The entry for 96 stays in the list without messages, so the search has to step over it. The
    // return value is 1 for both hits, a found flag; the position comes back through index.
    l[1]->Messages.ClearAndFree();
    EXPECT_EQ(l.NextNonEmptyTick(1, index, tick), 1);
    EXPECT_EQ(tick, 192);
    EXPECT_EQ(l.NextNonEmptyTick(193, index, tick), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(tick, TickSentinel);
}

TEST(EventList, DeletionAndMerging)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(0, 240, 0, 0);
    l.AddMsg(0, 176, 7, 1);
    l.DeleteMsgsAtTick(0, -1, -1, -1);
    EXPECT_EQ(dumpEvents(l), "0:240/0/0 |"); // SysEx markers stay
    l.AddMsg(10, 144, 1, 1);
    // Removing the last message at tick 10 removes its entry too, so the count falls to the one
    // entry at tick 0.
    l.DeleteMsgsAtTick(10, 144, -1, -1);
    EXPECT_EQ(l.Count(), 1);

    TMidiCounterColl m;
    for (int t : {1, 3, 4, 6})
        m.AddMsg(t, 144, static_cast<std::uint8_t>(t), 1);
    m.ScaleTicks(0.5);
    // 3 -> 2 (1.5 to even), 4 -> 2, merged in arrival order; 1 -> 0, 6 -> 3.
    EXPECT_EQ(dumpEvents(m), "0:144/1/1 |2:144/3/1 144/4/1 |3:144/6/1 |");
    TMidiCounterColl n;
    n.AddMsg(1, 144, 1, 1);
    n.AddMsg(2, 144, 2, 1);
    // Half of tick 1 is 0.5, which goes to the even 0, while tick 2 becomes exactly 1. Rounding
    // halves up would merge the two notes at tick 1.
    n.ScaleTicks(0.5);
    EXPECT_EQ(dumpEvents(n), "0:144/1/1 |1:144/2/1 |");

    TMidiCounterColl e = listAt({0, 5, 9});
    e[1]->Messages.ClearAndFree();
    // Clearing the messages left an entry at 5, and this call is what takes it out.
    e.DeleteEmptyTicks();
    EXPECT_EQ(dumpEvents(e), "0:176/7/100 |9:176/7/100 |");

    // Tick 9 already exists, so the new entry is merged into it: its 176/7/100 equals the stored
    // message and is dropped, and 176/10/64 is appended. Tick 4 below has no entry and is placed
    // in order, between 0 and 9.
    auto entry = std::make_unique<TMidiCounter>(9, 176, 7, 100);
    entry->Messages.Add(TMidiMsg(176, 10, 64));
    e.AddCounter(std::move(entry));
    EXPECT_EQ(dumpEvents(e), "0:176/7/100 |9:176/7/100 176/10/64 |");
    e.AddCounter(std::make_unique<TMidiCounter>(4, 192, 1, 0));
    EXPECT_EQ(e[1]->Tick, 4);
}

TEST(EventList, RangesAndShifts)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(96, 128, 60, 0);
    l.AddMsg(48, 176, 7, 90);
    l.AddMsg(100, 144, 62, 80);
    l.AddMsg(300, 128, 62, 5);

    // Indexed by the whole status byte, channel included, so 176 lets through controllers of the
    // first channel alone.
    std::array<bool, 256> filter{};
    filter[176] = true;
    TMidiCounterColl ctrls;
    // Copied ticks count from the range start, so 48 becomes 8. The notes at 96 and 100 lie in the
    // range but fail the filter.
    CopyMsgsInRange(l, 40, 200, filter, ctrls);
    EXPECT_EQ(dumpEvents(ctrls), "8:176/7/90 |");

    TMidiCounterColl notes;
    // With 50 subtracted, the first note ends at 96 - 50 = 46 and the second starts at 100 - 50 =
    // 50. Its note-off at 300 is pulled in to 199, giving 149, and keeps its velocity of 5.
    l.CopyNotesInRange(50, 200, notes);
    // The first note is cut at the range start, the second at the end - 1.
    EXPECT_EQ(dumpEvents(notes), "0:144/60/100 |46:128/60/0 |50:144/62/80 |149:128/62/5 |");
    std::array<bool, 256> keys{};
    keys[62] = true;
    TMidiCounterColl one;
    l.CopyKeyNotesInRange(0, 1000, keys, one);
    EXPECT_EQ(dumpEvents(one), "100:144/62/80 |300:128/62/5 |");

    TMidiCounterColl s = listAt({0, 10, 20});
    // The start tick moves too: 10 becomes 15 and 20 becomes 25, while 0 stays.
    s.ShiftTicksFrom(10, 5);
    EXPECT_EQ(dumpEvents(s), "0:176/7/100 |15:176/7/100 |25:176/7/100 |");
    // 15 - 20 would be negative and stops at 0, while 25 becomes 5. The entries keep their
    // indexes, so ticks that meet at 0 are not merged here.
    s.ShiftTicksBack(0, 20);
    EXPECT_EQ(s[1]->Tick, 0);
    EXPECT_EQ(s[2]->Tick, 5);
    // 2147483000 + 1000 exceeds the largest 32-bit tick, 2147483647, and must raise an error, not
    // wrap to a negative tick.
    TMidiCounterColl big = listAt({2147483000});
    EXPECT_THROW(big.ShiftTicksFrom(0, 1000), zor::ZorError);

    TMidiCounterColl r;
    TMidiCounterColl pattern = listAt({0, 4});
    // The copies start at 100, 104 and 108. The end of one equals the start of the next, so the
    // equal messages at 104 and 108 collapse into one each.
    r.InsertRepeated(100, 4, pattern, 3);
    EXPECT_EQ(r.Count(), 4); // 100, 104, 108, 112 with the overlaps merged
    EXPECT_EQ(r.Last()->Tick, 112);
    EXPECT_EQ(r[1]->Messages.Count(), 1);
    // The fifth copy would start at 4,000,000,000, beyond a 32-bit tick.
    EXPECT_THROW(r.InsertRepeated(0, 1000000000, pattern, 5), zor::ZorError);
}

TEST(EventList, StatisticsAndChannels)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 36, 95);
    // Status 137 is a note-off on channel index 9, the other messages are on index 0, hence two
    // channels in both counts.
    l.AddMsg(10, 137, 36, 20);
    l.AddMsg(20, 176, 7, 10);
    EXPECT_EQ(l.CountNoteChannels(), 2);
    EXPECT_EQ(l.CountChannels(), 2);
    EXPECT_TRUE(l.IsDrumTrack());
    l.AddMsg(30, 144, 40, 0); // a note-off of velocity 0
    EXPECT_FALSE(l.IsDrumTrack());
    // The 137 loses its channel and becomes 128, and the 144 with velocity 0 is rewritten as a 128
    // with its data bytes kept.
    l.ClearNoteChannels();
    EXPECT_EQ(dumpEvents(l), "0:144/36/95 |10:128/36/20 |20:128/7/10 |30:128/40/0 |");
    std::uint8_t lo = 0, hi = 0;
    // 19200 ticks at 96 per quarter are 200 quarters, or 800 sixteenths, the unit of a MIDI song
    // position. Seven bits go into each byte: 800 = 6 * 128 + 32, so lo is 32 and hi is 6.
    TickToSongPosition(96 * 200, 96, lo, hi);
    EXPECT_EQ(lo + hi * 128, 800);
}

TEST(EventList, PatchQueries)
{
    TMidiCounterColl l;
    l.AddMsg(0, 176, 0, 1);
    l.AddMsg(0, 176, 32, 2);
    l.AddMsg(1, 192, 5, 0);
    l.AddMsg(10, 176, 0, 3);
    l.AddMsg(11, 192, 6, 0);
    l.AddMsg(20, 176, 121, 0);
    // The program at 11 is the latest before 15, and bank value 3 at tick 10 belongs to it. The 32
    // message at tick 0 precedes the earlier program change at 1, so it is not paired with program
    // 6.
    TPatchMsgs p = FindPatchMsgsBefore(l, 15);
    EXPECT_EQ(p.Program.Msg->Data1, 6);
    EXPECT_EQ(p.Bank0.Msg->Data2, 3);
    EXPECT_EQ(p.Bank32.Result, -1); // kept before the first program change only
    TPatchPresence h = HasPatchMessagesBefore(l, 15, 7);
    EXPECT_TRUE(h.Program);
    EXPECT_FALSE(h.Controller);
    EXPECT_FALSE(h.Controller121);
    // The 121 controller stands at 20, so a limit of 15 misses it and 21 includes it.
    EXPECT_TRUE(HasPatchMessagesBefore(l, 21, 0).Controller121);
}

TEST(EventList, TempoMap)
{
    TGlobalCtrlColl g;
    EXPECT_EQ(g.GetTempoAt(100), -1);
    // False means there was no tempo message to change. The 90 is kept outside the list as the
    // answer for ticks before the first message, which is why the count can be 0 at the end
    // although nothing removes it.
    EXPECT_FALSE(g.SetTempoAt(100, 90));
    EXPECT_EQ(g.GetTempoAt(100), 90);
    // The first argument is the tempo at the start, and the stored 90 plays no part: one quarter
    // at 120 lasts 500 ms.
    EXPECT_EQ(g.TimeAtTick(120, 96, 96), 500);
    g.AddTempo(96, 60);
    g.AddTempo(96, 200); // a tick keeps its first tempo
    EXPECT_EQ(g.GetTempoAt(95), 90);
    EXPECT_EQ(g.GetTempoAt(96), 60);
    // 96 ticks at 120 (500 ms) then 96 ticks at 60 (1000 ms).
    EXPECT_EQ(g.TimeAtTick(120, 192, 96), 1500);
    EXPECT_EQ(g.TimeAtTick(120, 96, 96), 500);
    std::int32_t t = 0;
    int tempo = 0;
    EXPECT_EQ(g.NextTempo(0, t, tempo), 1);
    EXPECT_EQ(tempo, 60);
    EXPECT_EQ(g.NextTempo(97, t, tempo), -1);
    EXPECT_EQ(tempo, 0);
    // True, because a message governs tick 500: the one at 96 is changed in place, and no new one
    // is added at 500.
    EXPECT_TRUE(g.SetTempoAt(500, 100));
    EXPECT_EQ(g.GetTempoAt(96), 100);
    g.DeleteTempoAt(96);
    EXPECT_EQ(g.Count(), 0);
    // A long song is exact: 1,000,000 quarters at 7 bpm in one stretch;
    // with tempo messages every stretch is rounded on its own.
    EXPECT_EQ(g.TimeAtTick(7, 96000000, 96), 8571428571LL);
    TGlobalCtrlColl many;
    // 999 messages make 1000 stretches of 1000 quarters. Each lasts 8571428.57 ms and rounds to
    // 8571429, so the sum is 429 ms above the single-stretch result.
    for (int i = 1; i < 1000; ++i)
        many.AddTempo(i * 96000, 7);
    EXPECT_EQ(many.TimeAtTick(7, 96000000, 96), 1000 * 8571429LL);
    EXPECT_THROW((void)g.TimeAtTick(0, 10, 96), zor::ZorError);
    // Without a resolution the current one is used.
    TTickerResolution saved = TickerRes;
    TickerRes.SetResolution(480);
    EXPECT_EQ(TGlobalCtrlColl().TimeAtTick(120, 480), 500);
    // TickerRes is global, so tests that run later in this process would otherwise see 480.
    TickerRes = saved;
}

TEST(EventList, RecordedBuffers)
{
    // Eight bytes per record: status, two data bytes, one more byte, then the tick with its low
    // byte first. The ticks 10, 20 and 5 are out of order on purpose, since the list has to sort
    // them.
    const std::uint8_t block[] = {
        144, 60, 100, 0, 10, 0, 0, 0, //
        0x40, 1, 2, 0, 20, 0, 0, 0,  // status below 128
        176, 7, 90, 0, 5, 0, 0, 0,    //
    };
    TMidiCounterColl all;
    all.AddFromRecording(block, sizeof block, 3, nullptr);
    EXPECT_EQ(dumpEvents(all), "5:176/7/90 |10:144/60/100 |20:64/1/2 |");
    std::bitset<128> filter;
    // Bits are numbered from status 128. Status 64 would need bit -64, so with a filter such a
    // record is dropped before any lookup; without one it is kept, as above.
    filter.set(144 - 128);
    filter.set(0x40); // a bit for status 192: never consulted for status 64
    TMidiCounterColl kept;
    kept.AddFromRecording(block, sizeof block, 3, &filter);
    EXPECT_EQ(dumpEvents(kept), "10:144/60/100 |");
    // Recorded ticks are ignored here: records get 0, 1, 2 in arrival order.
    TMidiCounterColl step = TMidiCounterColl::CreateFromStepBuffer(block, sizeof block, 3);
    EXPECT_EQ(dumpEvents(step), "0:144/60/100 |1:64/1/2 |2:176/7/90 |");
    TMidiCounterColl bad;
    // Four records need 32 bytes and the block has 24, so the count is checked against the size.
    EXPECT_THROW(bad.AddFromRecording(block, sizeof block, 4, nullptr), zor::ZorError);
    EXPECT_THROW(bad.AddFromRecording(block, sizeof block, 70000, nullptr), zor::ZorError);
}

TEST(EventList, BinaryAndTextRoundTrips)
{
    TMidiCounterColl l;
    l.AddMsg(0, 144, 60, 100);
    l.AddMsg(96, 128, 60, 0);
    TAttributeList a;
    a.SetVoice(2, 4, false);
    a.SetBow(0, -1, 96, 62, 1, true, 0);
    l.AddMsg(96, 144, 62, 80, 0, &a);
    l.AddMsg(192, 128, 62, 0);
    auto bytes = writeBytes([&](TWriter& w) { l.WriteToWriter(w); });
    TestReader r(bytes);
    TMidiCounterColl back;
    back.ReadFromReader(r.reader);
    // The reader must stop exactly where the writer did, or data following the list would be
    // misread.
    EXPECT_TRUE(r.reader.AtEnd());
    TTextLines t1, t2;
    l.WriteToText(t1, " ");
    back.WriteToText(t2, " ");
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(t1[0], "  <Msg=0,144,60,100,0/>");

    // Lines in any order rebuild the same list.
    TTextLines shuffled = {"<NoteList>"};
    // Moves the last line, tick 192, to the front. The reader has to sort by tick yet keep line
    // order within tick 96, where AddMsg would put the newer message first.
    shuffled.insert(shuffled.end(), t1.rbegin() + 0, t1.rbegin() + 1);
    shuffled.insert(shuffled.end(), t1.begin(), t1.end() - 1);
    shuffled.push_back("</NoteList>");
    TMidiCounterColl fromText;
    int i = 0;
    fromText.ReadFromText(shuffled, i, "</NoteList>");
    // The index stops on the closing tag, not behind it.
    EXPECT_EQ(i, static_cast<int>(shuffled.size()) - 1);
    TTextLines t3;
    fromText.WriteToText(t3, " ");
    EXPECT_EQ(t3, t1);

    // Damaged input leaves the list as it was.
    bytes.resize(bytes.size() - 3);
    TestReader cut(bytes);
    EXPECT_THROW(back.ReadFromReader(cut.reader), zor::ZorError);
    TTextLines t4;
    back.WriteToText(t4, " ");
    EXPECT_EQ(t4, t1);
    // The message line is valid but the closing tag is absent, so the message at tick 5 must not
    // end up in the list.
    TTextLines open = {"<NoteList>", "  <Msg=5,144,1,1,0/>"};
    i = 0;
    EXPECT_THROW(back.ReadFromText(open, i, "</NoteList>"), zor::ZorError);
    EXPECT_EQ(back.Count(), 3);
    std::vector<std::uint8_t> absurd = {0xFF, 0xFF, 0xFF, 0xFF, 8, 0};
    TestReader big(absurd);
    EXPECT_THROW(back.ReadFromReader(big.reader), zor::ZorError);

    TMidiCounterColl copy(l);
    EXPECT_EQ(copy.Count(), 3);
    // Message 0 at tick 96 is the note with attributes, having been added last. Differing pointers
    // show a deep copy; a message without attributes would give null on both sides.
    EXPECT_NE(copy[1]->Messages[0]->Attributes.get(), l[1]->Messages[0]->Attributes.get());
}

TEST(EventList, TickSearchStaysRightWhileTheListChanges)
{
    // Enough searches on a long list make it take its search sample; every
    // kind of change afterwards must still give the answers of a plain scan.
    TMidiCounterColl l;
    for (int i = 0; i < 2000; ++i)
        l.AddMsg(i * 10, 176, 7, 1);
    // Steps of 3 over ticks that are multiples of 10 produce hits, gaps, and ticks before and
    // after the list, about 6,670 searches per call at first. Index is not compared past the end,
    // where it has no meaning.
    auto check = [&](const char* when) {
        for (int t = -5; t <= l.LastTick() + 15; t += 3) {
            int expected = 0;
            while (expected < l.Count() && l[expected]->Tick < t)
                ++expected;
            TTickFind f = l.FindTick(t);
            if (expected == l.Count()) {
                EXPECT_EQ(f.Result, -1) << when << " " << t;
            } else {
                EXPECT_EQ(f.Index, expected) << when << " " << t;
                EXPECT_EQ(f.Result, l[expected]->Tick == t ? 1 : 2) << when << " " << t;
            }
        }
    };
    check("fresh");
    // Same list, same questions: the searches of the first call have by now led to the sample, so
    // this pass tests the answers given with it.
    check("sampled");
    // Some of these ticks exist already, such as 40 for i = 5, and gain a message; the others
    // become new entries that move the indexes behind them.
    for (int i = 0; i < 300; ++i)
        l.AddMsg(5 + i * 7, 144, 60, 1); // inserts in the middle
    check("after inserts");
    l.ShiftTicksFrom(10000, 333);
    check("after a shift");
    for (int i = 0; i < 200; ++i)
        l.DeleteTickEntry(i * 10);
    check("after deletions");
    // Tick is written without going through a method of the list, so nothing tells the search that
    // its sample is out of date.
    l[100]->Tick += 1; // a direct edit that keeps the order
    check("after a direct edit");
}

TEST(EventList, DamagedStreamsNeverCrash)
{
    // A list with every kind of record, then a few thousand damaged copies
    // (fixed seeds): each read either succeeds or raises the project error,
    // and a failed read leaves the list as it was.
    TMidiCounterColl l;
    for (int i = 0; i < 12; ++i) {
        TMidiMsg* m = l.AddMsg(i * 48, 144, static_cast<std::uint8_t>(60 + i), 100);
        if (i % 3 == 0)
            m->EnsureAttributes().SetBow(i % 2, -1, 48, 62, 1, true, 0);
        if (i % 4 == 0)
            m->EnsureAttributes().SetVoice(0, 2, false);
        l.AddMsg(i * 48 + 40, 128, static_cast<std::uint8_t>(60 + i), 0);
    }
    const auto good = writeBytes([&](TWriter& w) { l.WriteToWriter(w); });
    TTextLines goodText = {"<NoteList>"};
    l.WriteToText(goodText, "");
    goodText.push_back("</NoteList>");

    TMidiCounterColl target;
    // Each round starts from this one message: a failed read must leave it, and after a successful
    // read the list is cleared and refilled.
    target.AddMsg(7, 176, 7, 7);
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e)
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        // Every fifth round also shortens the stream, possibly to nothing.
        if (round % 5 == 0)
            bytes.resize(rng() % bytes.size());
        TestReader r(bytes);
        try {
            target.ReadFromReader(r.reader);
            target.ClearAndFree();
            target.AddMsg(7, 176, 7, 7);
        } catch (const zor::ZorError&) {
            // ASSERT ends the test here because later rounds build on this state.
            ASSERT_EQ(target.Count(), 1);
            ASSERT_EQ(target[0]->Tick, 7);
        }

        TTextLines text = goodText;
        // The opening tag at index 0 is spared, but the closing tag can be hit. The character is
        // replaced before a line is erased, since erasing may invalidate this reference.
        auto& line = text[1 + rng() % (text.size() - 1)];
        if (!line.empty())
            line[rng() % line.size()] = static_cast<char>(32 + rng() % 95);
        if (round % 7 == 0)
            text.erase(text.begin() + 1 + static_cast<long>(rng() % (text.size() - 1)));
        int i = 0;
        try {
            target.ReadFromText(text, i, "</NoteList>");
            target.ClearAndFree();
            target.AddMsg(7, 176, 7, 7);
        } catch (const zor::ZorError&) {
            ASSERT_EQ(target.Count(), 1);
        }
    }
}

// Slot inserts and erases against a plain vector of ticks, on seeded random
// indexes; the sanitizer build checks that every erased entry is freed once.
TEST(EventList, SlotInsertsAndErasesMatchAPlainVector)
{
    std::mt19937 rng(11);
    TMidiCounterColl l;
    std::vector<std::int32_t> ref;
    for (int step = 0; step < 3000; ++step) {
        // Two inserts to one erase on average, so the list grows to around 1000 entries. The empty
        // check also keeps the erase branch from taking a remainder by zero.
        if (ref.empty() || rng() % 3 != 0) {
            // The extra 1 includes the position behind the last entry, so appending is covered.
            const int at = static_cast<int>(rng() % (ref.size() + 1));
            // Ticks are random and unsorted: insertEntry goes by slot alone, so callers are
            // responsible for tick order.
            const std::int32_t tick = static_cast<std::int32_t>(rng() % 100000);
            TMidiCounter* placed = l.insertEntry(at, std::make_unique<TMidiCounter>(tick, 144, 60, 100));
            ASSERT_EQ(placed, l.Items(at));
            ref.insert(ref.begin() + at, tick);
        } else {
            const int at = static_cast<int>(rng() % ref.size());
            l.eraseEntry(at);
            ref.erase(ref.begin() + at);
        }
        ASSERT_EQ(l.Count(), static_cast<int>(ref.size()));
    }
    for (int i = 0; i < l.Count(); ++i)
        EXPECT_EQ(l.Items(i)->Tick, ref[static_cast<std::size_t>(i)]) << i;
    // Inserting at Count is allowed and one further is not; erasing already fails at Count.
    EXPECT_THROW(l.insertEntry(l.Count() + 1, std::make_unique<TMidiCounter>(0)), zor::ZorError);
    EXPECT_THROW(l.eraseEntry(l.Count()), zor::ZorError);
}

} // namespace test_eventlist
} // namespace
