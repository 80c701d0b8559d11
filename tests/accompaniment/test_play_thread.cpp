// The pattern player on a virtual clock: records sent at their times, the
// timer armed to the next one, position and activity messages, buffer
// switches, the end, faults, and the stop poll.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "accompaniment/u_PlayBaseUtils.h"
#include "accompaniment/u_PlayThread.h"
#include "styles/u_StyEngine.h"

namespace {
namespace test_play_thread {

using Msg = std::tuple<unsigned, std::intptr_t, std::intptr_t>;

struct Sink : TPlaySender, TPlayPoster {
    std::vector<std::pair<int, std::uint32_t>> Sent;
    std::vector<Msg> Posted;
    void SendShort(int port, std::uint32_t packed) override { Sent.emplace_back(port, packed); }
    void Post(unsigned msg, std::intptr_t w, std::intptr_t l) override { Posted.emplace_back(msg, w, l); }
};

struct Fixture {
    TStyVirtualTimer timer;
    Sink sink;
    TPatternPlayer player{timer, sink, sink};
    Fixture() { player.ResetPlayBuffers(); }
    // Writes the bytes at the start of the buffer and hands it over.
    void fill(int index, const TPlayBytes& bytes, int length)
    {
        std::copy(bytes.begin(), bytes.begin() + length, player.Buffer(index));
        player.MarkFilled(index);
    }
};

TEST(PlayThread, RecordsGoOutAtTheirTimesAndTheTimerIsArmedToTheNext)
{
    Fixture f;
    TPlayBytes b;
    int pos = 0;
    WriteMidiRecord(b, pos, 0, 100, 60, 0x90, 1, 2, 0);  // late already: sent at once
    WriteMidiRecord(b, pos, 6, 0, 60, 0x80, 1, 2, 10);   // 5 ms after the first callback
    WriteEndRecord(b, pos, 6, 10);
    f.fill(0, b, pos);
    f.player.Start(false);
    f.timer.Advance(1); // the first callback, 1 ms after the start
    ASSERT_EQ(f.sink.Sent.size(), 1u);
    EXPECT_EQ(f.sink.Sent[0], std::make_pair(2, 0x643C90u));
    ASSERT_TRUE(f.timer.Armed());
    EXPECT_EQ(f.timer.Deadline(), 6); // armed 5 ms ahead
    f.timer.Advance(4);
    EXPECT_EQ(f.sink.Sent.size(), 1u);
    f.timer.Advance(1);
    EXPECT_EQ(f.sink.Sent.size(), 2u);
    // The end record sets the stop flag; the next poll reports the stop.
    EXPECT_TRUE(f.player.StopFlag());
    EXPECT_FALSE(f.timer.Armed());
    EXPECT_TRUE(f.player.PollStop());
    EXPECT_EQ(f.sink.Posted.back(), Msg(1025, 1, 0));
}

TEST(PlayThread, PositionRecordsReportTheTickAndOnlyTracksThatSoundedLight)
{
    Fixture f;
    TPlayBytes b;
    int pos = 0;
    WriteMidiRecord(b, pos, 0, 90, 36, 0x99, 1, 0, 0);
    WriteMidiRecord(b, pos, 0, 0, 40, 0x81, 2, 0, 0);   // a note-off lights nothing
    WriteMidiRecord(b, pos, 0, 80, 40, 0x92, 40, 0, 0); // track 40: the second word
    WritePositionRecord(b, pos, 0, 0);
    WriteMidiRecord(b, pos, 100, 0, 36, 0x89, 1, 0, 19);
    WritePositionRecord(b, pos, 100, 19);
    WriteEndRecord(b, pos, 100, 19);
    f.fill(0, b, pos);
    f.player.Start(false);
    f.timer.Advance(200);
    const std::vector<Msg> expected = {{1025, 6, 0}, {1026, 1, 1 << 7}, {1025, 6, 19}, {1026, 0, 0}};
    EXPECT_EQ(f.sink.Posted, expected);
}

TEST(PlayThread, ASwitchRecordRotatesTheBuffersAndAsksForTheFreedOne)
{
    Fixture f;
    TPlayBytes b0, b1;
    int p0 = 0, p1 = 0;
    WriteMidiRecord(b0, p0, 0, 90, 36, 0x99, 1, 0, 0);
    WriteSwitchRecord(b0, p0, 10, 48);
    f.fill(0, b0, p0);
    WriteMidiRecord(b1, p1, 10, 90, 38, 0x99, 1, 0, 48);
    WriteEndRecord(b1, p1, 20, 96);
    f.fill(1, b1, p1);
    f.player.Start(false);
    f.timer.Advance(30);
    EXPECT_EQ(f.sink.Sent.size(), 2u);
    EXPECT_EQ(f.player.PlayingIndex(), 1);
    EXPECT_EQ(f.player.NextIndex(), 2);
    EXPECT_EQ(f.player.FillingIndex(), 0);
    ASSERT_FALSE(f.sink.Posted.empty());
    EXPECT_EQ(f.sink.Posted.front(), Msg(1025, 2, 0));
    EXPECT_TRUE(f.player.StopFlag());
}

TEST(PlayThread, ASwitchIntoABufferNotYetRenderedWaits)
{
    Fixture f;
    TPlayBytes b0;
    int p0 = 0;
    WriteSwitchRecord(b0, p0, 5, 0);
    f.fill(0, b0, p0);
    // Buffer 1 was handed back and not refilled yet.
    f.player.RotatePlayBuffers();
    f.player.RotatePlayBuffers();
    f.player.RotatePlayBuffers(); // playing 0 again, next 1 not filled
    f.fill(0, b0, p0);
    f.player.Start(false);
    f.timer.Advance(20);
    EXPECT_TRUE(f.timer.Armed());
    EXPECT_EQ(f.player.PlayingIndex(), 0);
    TPlayBytes b1;
    int p1 = 0;
    WriteEndRecord(b1, p1, 20, 0);
    f.fill(1, b1, p1);
    f.timer.Advance(2);
    EXPECT_EQ(f.player.PlayingIndex(), 1);
    EXPECT_TRUE(f.player.StopFlag());
}

TEST(PlayThread, FaultsStopThePlayAndTheWorkerEnds)
{
    struct Case {
        bool overrun;
        Msg fault;
    };
    for (const Case& c : {Case{true, Msg(1025, 5, 11)}, Case{false, Msg(1025, 5, 10)}}) {
        Fixture f;
        TPlayBytes b;
        int pos = 0;
        if (c.overrun) {
            // Position records to the end of the buffer, no switch record.
            while (pos + 10 <= PlayBufferLimit)
                WritePositionRecord(b, pos, 0, 0);
        } else {
            WritePositionRecord(b, pos, 0, 7);
            b[9] = 9; // an unknown type
        }
        f.fill(0, b, pos);
        f.player.Start(false);
        f.timer.Advance(10);
        ASSERT_FALSE(f.sink.Posted.empty());
        EXPECT_EQ(f.sink.Posted.back(), c.fault);
        EXPECT_FALSE(f.timer.Armed());
        // The stop flag is set in both cases, so the worker's poll ends it.
        EXPECT_TRUE(f.player.StopFlag());
        EXPECT_TRUE(f.player.PollStop());
        EXPECT_EQ(f.sink.Posted.back(), Msg(1025, 1, 0));
        EXPECT_EQ(f.player.Diagnostics().size(), c.overrun ? 0u : 1u);
    }
    Fixture f;
    TPlayBytes b;
    int pos = 0;
    WritePositionRecord(b, pos, 3, 7);
    b[9] = 9;
    f.fill(0, b, pos);
    f.player.Start(false);
    f.timer.Advance(10);
    ASSERT_EQ(f.player.Diagnostics().size(), 1u);
    EXPECT_EQ(f.player.Diagnostics()[0], "TH_MEMORYERROR: 3:7:9");
}

TEST(PlayThread, StopAndRestartAreReportedByTheNextPoll)
{
    for (const bool restart : {false, true}) {
        Fixture f;
        TPlayBytes b;
        int pos = 0;
        WriteMidiRecord(b, pos, 0, 90, 36, 0x99, 1, 0, 0);
        WriteMidiRecord(b, pos, 50, 90, 36, 0x99, 1, 0, 96);
        WriteMidiRecord(b, pos, 900, 90, 36, 0x99, 1, 0, 300);
        WriteEndRecord(b, pos, 1000, 400);
        f.fill(0, b, pos);
        f.player.Start(false);
        f.timer.Advance(60);
        EXPECT_FALSE(f.player.PollStop());
        f.player.RequestStop(restart);
        EXPECT_TRUE(f.player.PollStop());
        EXPECT_EQ(f.sink.Posted.back(), restart ? Msg(1025, 7, 300) : Msg(1025, 1, 0));
        EXPECT_FALSE(f.timer.Armed());
        f.timer.Advance(2000);
        EXPECT_EQ(f.sink.Sent.size(), 2u);
    }
}

TEST(PlayThread, TempoGivesTheTickLengths)
{
    Fixture f;
    f.player.SetPlayTempo(120, 96);
    EXPECT_DOUBLE_EQ(f.player.MsPerTick(), 60000.0 / 96 / 120);
    f.player.SetPlayTempo(0, 96); // ignored
    EXPECT_DOUBLE_EQ(f.player.MsPerTick(), 60000.0 / 96 / 120);
}

} // namespace test_play_thread
} // namespace
