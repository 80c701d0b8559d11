// Sets, packed forms, the activity ring and play-list arithmetic.
#include <gtest/gtest.h>

#include "sonarch/snr_PlayList.h"
#include "sonarch/snr_Types.h"
#include "sonarch/u_ActivityList.h"

namespace {
namespace test_sonarch_basics {

using namespace snr;

TEST(SonarchSets, PortSetBitsAsLaidOut)
{
    // Port p sits in byte p / 8 at bit p % 8, lowest bit first: port 9 is byte 1, bit 1 (0x02),
    // and port 255 is the top bit of byte 31, the last one.
    TPortSet s;
    s.set(0);
    s.set(9);
    s.set(255);
    s.set(256); // outside: ignored
    EXPECT_EQ(s.Bytes[0], 0x01);
    EXPECT_EQ(s.Bytes[1], 0x02);
    EXPECT_EQ(s.Bytes[31], 0x80);
    EXPECT_TRUE(s.has(9));
    EXPECT_FALSE(s.has(8));
    EXPECT_FALSE(s.has(-1));
    s.set(9, false);
    EXPECT_FALSE(s.has(9));
}

TEST(SonarchSets, DefaultStatusSetHoldsEveryChannelMessage)
{
    // One bit per status byte, counted from 0x80. Seven message kinds on 16 channels make 112
    // bits, which fill bytes 0 to 13; bytes 14 and 15 stand for 0xF0 to 0xFF and stay clear.
    const TStatusSet s = TStatusSet::channelMessages();
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(s.Bytes[std::size_t(i)], 0xFF);
    EXPECT_EQ(s.Bytes[14], 0);
    EXPECT_EQ(s.Bytes[15], 0);
    EXPECT_TRUE(s.has(0x80));
    EXPECT_TRUE(s.has(0xEF));
    EXPECT_FALSE(s.has(0xF0));
    EXPECT_FALSE(s.has(0x7F));
    TStatusSet t;
    t.set(0x91);
    EXPECT_EQ(t.Bytes[2], 0x02); // 0x91 - 128 = 17: byte 2, bit 1
}

TEST(SonarchSets, PackedShortAndRecordedEventForms)
{
    // The status goes in the lowest byte, then the data bytes upwards: 100 is 0x64, 60 is 0x3C.
    EXPECT_EQ(packShort(0x93, 60, 100), 0x643C93u);
    const std::vector<TRecordedEvent> evs{{0x90, 60, 100, 0, 1000}, {0xB0, 7, 90, 0, -5}};
    // Eight bytes an event, the tick last as a signed 32-bit value, low byte first: 1000 is
    // 0x03E8, and -5 becomes FB FF FF FF.
    EXPECT_EQ(packRecordedEvents(evs),
              (std::vector<std::uint8_t>{0x90, 60, 100, 0, 0xE8, 0x03, 0, 0, 0xB0, 7, 90, 0, 0xFB, 0xFF, 0xFF, 0xFF}));
    // Length 0 marks what has no fixed length or is no status at all: SysEx (0xF0) and the data
    // byte 0x40.
    struct { int status; int len; } cases[] = {
        {0x90, 3}, {0xC5, 2}, {0xD0, 2}, {0xE1, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF8, 1}, {0x40, 0}};
    for (auto c : cases)
        EXPECT_EQ(shortMessageLength(std::uint8_t(c.status)), c.len) << c.status;
}

TEST(SonarchActivity, ResetRingGivesNothing)
{
    TActivityList ring;
    ring.Write(5, 1);
    ring.Reset();
    TActivity a;
    EXPECT_FALSE(ring.Next(a));
    EXPECT_EQ(ring.ReadIndex(), 1);
    EXPECT_EQ(ring.WriteIndex(), 1);
}

TEST(SonarchActivity, DrainStopsAtTheEmptySlotAfterTheLastEntry)
{
    TActivityList ring;
    ASSERT_TRUE(ring.Write(3, 100));
    ASSERT_TRUE(ring.Write(7, 90));
    ASSERT_TRUE(ring.Write(64, 1));
    EXPECT_TRUE(ring.Slot(4).IsEmpty());
    TActivity a;
    ASSERT_TRUE(ring.Next(a));
    EXPECT_EQ(a.Track(), 3);
    EXPECT_EQ(a.Value(), 100);
    ASSERT_TRUE(ring.Next(a));
    EXPECT_EQ(a.Track(), 7);
    ASSERT_TRUE(ring.Next(a));
    EXPECT_EQ(a.Track(), 64);
    EXPECT_FALSE(ring.Next(a));
    EXPECT_EQ(ring.ReadIndex(), 4);
    EXPECT_FALSE(ring.Slot(1).IsEmpty()); // read slots are not emptied by the reader
}

TEST(SonarchActivity, WrapsFrom32To1AndNeverOverwritesUnreadEntries)
{
    TActivityList ring;
    TActivity a;
    // Thirty write and read pairs bring both indices from 1 to 31, so the writes that follow have
    // to cross the wrap.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(ring.Write(1, i + 1));
        ASSERT_TRUE(ring.Next(a));
    }
    EXPECT_EQ(ring.WriteIndex(), 31);
    int written = 0;
    for (int i = 0; i < 40; ++i)
        written += ring.Write(2, i + 1) ? 1 : 0;
    EXPECT_EQ(written, 31); // one slot always stays empty
    EXPECT_FALSE(ring.Write(0, 5));
    EXPECT_FALSE(ring.Write(65, 5));
    // The values read are 1 to 31, so a full ring refuses the newest entries and keeps the oldest.
    for (int i = 0; i < 31; ++i) {
        ASSERT_TRUE(ring.Next(a)) << i;
        EXPECT_EQ(a.Value(), i + 1);
    }
    EXPECT_FALSE(ring.Next(a));
}

TEST(SonarchPlayList, MergesTracksByTickWithNoteOffsFirst)
{
    TPlayList l;
    l.Tracks.resize(2);
    l.Tracks[0].Channel = 4;
    l.Tracks[0].Events = {{96, 0x90, 60, 100, -1}, {0, 0x90, 60, 100, -1}, {96, 0x80, 60, 0, -1}};
    l.Tracks[1].Events = {{96, 0xC0, 5, 0, -1}, {50, 0x20, 1, 1, -1}, {10, 0xF0, 0, 0, 7}};
    l.prepare();
    const auto& m = l.merged();
    // At tick 96 the order is note-off, program change, note-on, so a repeated note is released
    // before it sounds again and a new sound is chosen before its note. Track 0's channel 4
    // replaces the one in its statuses (0x90 becomes 0x94).
    ASSERT_EQ(m.size(), 4u); // the data byte and the SysEx without bytes are dropped
    EXPECT_EQ(m[0].Status, 0x94);
    EXPECT_EQ(m[1].Status, 0x84);
    EXPECT_EQ(m[2].Status, 0xC0);
    EXPECT_EQ(m[3].Status, 0x94);
    EXPECT_EQ(m[3].Tick, 96);
    // Tick 1 has no event of its own; the result is the index of the next later one, the note-off
    // at 96.
    EXPECT_EQ(l.firstEventAt(1), 1u);
}

TEST(SonarchPlayList, OnlyWholeSysexMessagesArePlayed)
{
    // A message cut short would leave a device waiting for its F7.
    TPlayList l;
    // Only entries 0 and 4 both begin with F0 and end with F7; a lone F0 does not count as its own
    // end.
    l.Sysex = {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {0xF0, 0x43, 0x10}, {0x43, 0x10, 0xF7}, {0xF0}, {0xF0, 0xF7}};
    l.Tracks.resize(1);
    for (int i = 0; i < 5; ++i)
        l.Tracks[0].Events.push_back({i, 0xF0, 0, 0, i});
    l.prepare();
    const auto& m = l.merged();
    ASSERT_EQ(m.size(), 2u);
    // The index still refers to the full Sysex list, so dropped messages do not renumber the
    // others.
    EXPECT_EQ(m[0].SysexIndex, 0);
    EXPECT_EQ(m[1].SysexIndex, 4);
}

TEST(SonarchPlayList, BeatsFollowTheMeterMap)
{
    TPlayList l;
    // At 96 ticks a quarter, the 4/4 bar lasts 384 ticks and the 3/4 bar 288, so each change falls
    // on a bar line (384 + 288 = 672). In 6/8 a beat is an eighth, 48 ticks.
    l.Meters = {{0, 4, 4}, {384, 3, 4}, {672, 6, 8}};
    l.prepare();
    // A beat exactly at the starting tick counts as the next one. Before tick 0 the first meter
    // runs backwards, so -100 gives -96, a beat inside a bar.
    struct { std::int64_t from, beat; bool bar; } cases[] = {
        {0, 0, true}, {1, 96, false}, {300, 384, true}, {385, 480, false},
        {577, 672, true}, {673, 720, false}, {960, 960, true}, {-100, -96, false}};
    for (auto c : cases) {
        bool bar = false;
        EXPECT_EQ(l.nextBeat(c.from, 96, bar), c.beat) << c.from;
        EXPECT_EQ(bar, c.bar) << c.from;
    }
}

TEST(SonarchPlayList, TempoListConvertsTicksAndTimes)
{
    TPlayList l;
    // Given out of order on purpose: the lookups below need prepare to sort them by tick.
    l.Tempos = {{192, 250.0}, {0, 125.0}};
    l.prepare();
    EXPECT_EQ(l.tempoAt(191), 125.0);
    EXPECT_EQ(l.tempoAt(192), 250.0);
    // At 125 beats a minute a tick lasts 60e9 / (125 * 96) ns = 5 ms, so 96 ticks take 480 ms. The
    // 120.0 passed in has no effect here, as it would give 500 ms.
    EXPECT_EQ(l.tickToNs(96, 96, 120.0), 480000000);
    // The first 192 ticks at 5 ms and the other 96 at 2.5 ms.
    EXPECT_EQ(l.tickToNs(288, 96, 120.0), 960000000 + 240000000);
    EXPECT_DOUBLE_EQ(l.nsToTick(1200000000, 96, 120.0), 288.0);
    // The entry in force is the last one at or before the tick; ahead of the first entry there is
    // none.
    EXPECT_EQ(TPlayList::textAt({{0, 11}, {96, 12}}, 95), 11);
    EXPECT_EQ(TPlayList::textAt({{10, 11}}, 5), kNoItem);
}

} // namespace test_sonarch_basics
} // namespace
