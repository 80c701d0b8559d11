// The style player engine on the virtual timer: sections follow the buttons
// as an arranger plays them, timing follows tempo and resolution, pause
// only polls.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "styles/u_StyEngine.h"
#include "sty_test_style.h"

namespace {
namespace test_sty_engine {

using namespace stytest;

// One sent message, stamped with the virtual time in milliseconds. The MIDI bytes are widened to
// int so that they compare and print as numbers.
struct TSent {
    std::int64_t Ms;
    int Status, Note, Velocity;
};

// Timer has to be set before the first Send, which reads the clock through it for the stamp; the
// TRig constructor does so before it hands this object to the player.
struct TCapture : TStyOutput {
    const TStyTimer* Timer = nullptr;
    std::mutex M;
    std::vector<TSent> Sent;
    void Send(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        std::lock_guard lock(M);
        Sent.push_back({Timer->NowMs(), s, d1, d2});
    }
    // The keys of the note-ons, in order.
    std::vector<int> notes()
    {
        std::vector<int> v;
        // The low four bits of the status are the channel and are masked off. A note-on with
        // velocity 0 is a release in MIDI, so it is left out like a real note-off.
        for (const TSent& s : Sent)
            if ((s.Status & 0xF0) == 0x90 && s.Velocity > 0)
                v.push_back(s.Note);
        return v;
    }
};

// One bar of four quarter notes of one key on channel 8.
void bar(TTrack& t, int key, std::uint32_t quarter = 96)
{
    // Each off comes one quarter after its on and the next on follows at delta 0, so at 96 ticks
    // the bar fills exactly 384 ticks and the next marker falls on the bar line.
    for (int q = 0; q < 4; ++q)
        t.on(0, 8, key).off(quarter, 8, key);
}

// Sections in file order, each one bar of its own key.
const std::pair<const char*, int> StySections[] = {
    {"Main A", 60},  {"Fill In BB", 70}, {"Main B", 72},     {"Ending B", 74},  {"Main C", 76},
    {"Fill In CC", 78}, {"Fill In AA", 62}, {"Fill In BA", 64}, {"Intro A", 50},
};

ByteVec arrangerStyle(bool withTempoChange = false, int quarter = 96)
{
    TTrack t;
    t.marker(0, "SETUP").ev(0, {0xC8, 1});
    for (const auto& [name, key] : StySections) {
        t.marker(0, name);
        // This branch writes its lengths as a literal 96, so it fits the file's division only when
        // quarter is 96.
        if (withTempoChange && std::string(name) == "Main A") {
            t.on(0, 8, key).off(96, 8, key);
            // 0x0F4240 is 1,000,000 microseconds a quarter. The event lies on tick 96, after the
            // first release and before the second note.
            t.meta(0, 81, std::string("\x0F\x42\x40", 3)); // 60 bpm
            t.on(0, 8, key).off(96, 8, key).on(0, 8, key).off(96, 8, key).on(0, 8, key).off(96, 8, key);
        } else {
            bar(t, key, static_cast<std::uint32_t>(quarter));
        }
    }
    t.end();
    // Channel 8 routed to output channel 9, passed through unchanged.
    TCASM_CtabList tables;
    // Tables 0, 4 and 8 are Main A, Main B and Main C; the fills, the intro and the ending get no
    // table of their own.
    for (int section : {0, 4, 8}) {
        auto tb = table(section, 8, 9, 0, 0);
        tb->Bytes[20] = 1;
        tables.Add(std::move(tb));
    }
    return style(t, tables, quarter);
}

// Timer and Out are declared before Player, so they are built before it and outlive it when the
// rig is destroyed.
struct TRig {
    TStyVirtualTimer Timer;
    TCapture Out;
    TStyPlayer Player{Timer};
    int Ended = 0;
    explicit TRig(const ByteVec& bytes)
    {
        Out.Timer = &Timer;
        Player.Load(bytes);
        // Set after Load, so that a tempo read from the file does not replace the 120 on which the
        // expected times rest.
        Player.SetTempo(120);
        Player.With([&](StyPlayerState& st) { st.Output = &Out; });
        // The player is stopped from inside its own callback, and the counter shows how often the
        // end was reported.
        Player.OnEnded = [this] {
            ++Ended;
            Player.Stop();
        };
    }
    std::vector<int> notesSince(std::size_t from)
    {
        // The start is clamped to the size, so asking beyond the last note gives an empty list
        // instead of an iterator past the end. The index counts note-ons, not messages in Sent.
        const auto all = Out.notes();
        return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
};

std::vector<int> repeat(int key, int n) { return std::vector<int>(static_cast<std::size_t>(n), key); }

std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(StyEngine, QuarterAt120IsArmed500MsAhead)
{
    TRig r(arrangerStyle());
    r.Player.Play();
    r.Timer.Advance(1);
    ASSERT_EQ(r.Out.notes(), (std::vector<int>{60}));
    EXPECT_TRUE(r.Timer.Armed());
    // The first note goes out at 1 ms, and 96 ticks at 120 last 500 ms.
    EXPECT_EQ(r.Timer.Deadline(), 501);
    r.Timer.Advance(500);
    EXPECT_EQ(r.Out.Sent.back().Ms, 501);
}

TEST(StyEngine, VariationBPlaysItsFillFromTheSamePlaceThenMainBRepeats)
{
    TRig r(arrangerStyle());
    r.Player.Play();
    // Quarters sound at 1, 501 and 1001, so the press comes 100 ms, or 19 whole ticks, into the
    // third; 96 - 19 leaves the 77 ticks checked below.
    r.Timer.Advance(1101); // Main A, past its third quarter
    EXPECT_EQ(r.Out.notes(), repeat(60, 3));
    r.Player.SelectSection(1);
    // The fill goes on from the fourth quarter of its bar, 96 ticks after the third.
    r.Timer.Advance(6000);
    const auto n = r.notesSince(3);
    // Stops the test here if notes are missing, because the next line takes nine elements without
    // a check.
    ASSERT_GE(n.size(), 9u);
    EXPECT_EQ(std::vector<int>(n.begin(), n.begin() + 9), join({repeat(70, 1), repeat(72, 8)}));
    const auto fillAt = std::find_if(r.Out.Sent.begin(), r.Out.Sent.end(), [](const TSent& s) { return s.Note == 70; });
    EXPECT_EQ(fillAt->Ms, 1502); // 401 ms after the press: 77 ticks at 120
    r.Player.With([](StyPlayerState& st) {
        // 5 is the index of Main B in the reader's section arrays.
        EXPECT_EQ(st.PendingPart + st.PendingVariation, 5);
        EXPECT_EQ(st.State, 1);
    });
    r.Player.Stop();
}

TEST(StyEngine, At480TicksAQuarterTheFillStartsAtTheSamePlace)
{
    TRig r(arrangerStyle(false, 480));
    r.Player.Play();
    r.Timer.Advance(1101);
    EXPECT_EQ(r.Out.notes(), repeat(60, 3));
    // At 480 ticks a quarter, 100 ms are 96 ticks. The 384 that remain last 400 ms, which gives
    // the same 1501 as the deadline already armed.
    EXPECT_EQ(r.Timer.Deadline(), 1501);
    r.Player.SelectSection(1);
    r.Timer.Advance(2000);
    EXPECT_EQ(r.notesSince(3), join({repeat(70, 1), repeat(72, 3)}));
    const auto fillAt = std::find_if(r.Out.Sent.begin(), r.Out.Sent.end(), [](const TSent& s) { return s.Note == 70; });
    EXPECT_NEAR(double(fillAt->Ms), 1501.5, 1.0);
    r.Player.Stop();
}

TEST(StyEngine, IntroEndingInMainBPlaysFillEndingAndStops)
{
    TRig r(arrangerStyle());
    r.Player.Play();
    r.Timer.Advance(1);
    r.Player.SelectSection(1); // fill B now, then Main B
    // The fill ends its bar at 2001, so 2501 is the second quarter of Main B.
    r.Timer.Advance(2000 + 500);
    const std::size_t before = r.Out.notes().size();
    r.Player.SelectSection(6);
    // The fill and the ending are over by about 6001. The long rest of the time would reveal a
    // second end or a restart.
    r.Timer.Advance(10000);
    const auto n = r.notesSince(before);
    // Pressed at the second quarter of Main B: the fill's last two quarters.
    EXPECT_EQ(n, join({repeat(70, 2), repeat(74, 4)}));
    EXPECT_EQ(r.Ended, 1);
    EXPECT_FALSE(r.Timer.Armed());
    r.Player.With([](StyPlayerState& st) {
        EXPECT_FALSE(st.Playing);
        EXPECT_FALSE(st.DialogPlaying);
    });
}

TEST(StyEngine, BreakInMainCPlaysFillAAFillBAThenMainA)
{
    TRig r(arrangerStyle());
    r.Player.Play();
    r.Timer.Advance(1);
    r.Player.SelectSection(2); // fill C now, then Main C
    r.Timer.Advance(2000 + 500);
    const std::size_t before = r.Out.notes().size();
    r.Player.SelectSection(4);
    // The clock goes from 2501 to 7901: two quarters of Fill In AA, a bar of Fill In BA and a bar
    // of Main A end at 8001, so an eleventh note has no time to sound.
    r.Timer.Advance(5400);
    EXPECT_EQ(r.notesSince(before), join({repeat(62, 2), repeat(64, 4), repeat(60, 4)}));
    r.Player.Stop();
}

TEST(StyEngine, TempoEventActsFromTheNextTimer)
{
    TRig r(arrangerStyle(true));
    r.Player.Play();
    r.Timer.Advance(1);       // note at 0; next at 96 ticks, 500 ms at 120
    EXPECT_EQ(r.Timer.Deadline(), 501);
    r.Timer.Advance(500);     // tick 96: off, tempo 60, on
    // The event is read at 501, before the next wait is worked out: 96 ticks at 60 last 1000 ms.
    EXPECT_EQ(r.Timer.Deadline(), 1501);
    r.Player.Stop();
}

TEST(StyEngine, PauseSendsNothingAndPollsEvery4Ms)
{
    TRig r(arrangerStyle());
    r.Player.Play();
    r.Timer.Advance(1);
    const std::size_t sent = r.Out.Sent.size();
    r.Player.With([](StyPlayerState& st) { st.Pause = true; });
    r.Timer.Advance(500); // the armed timer fires at 501 and re-arms 4 ms on
    EXPECT_EQ(r.Out.Sent.size(), sent);
    EXPECT_EQ(r.Timer.Deadline(), 505);
    r.Timer.Advance(40);
    EXPECT_EQ(r.Out.Sent.size(), sent);
    // Polls run at 505, 509 and so on up to 541, and the last one arms 545.
    EXPECT_EQ(r.Timer.Deadline(), 545);
    r.Player.With([](StyPlayerState& st) { st.Pause = false; });
    r.Timer.Advance(4);
    EXPECT_GT(r.Out.Sent.size(), sent);
    r.Player.Stop();
}

TEST(StyEngine, WithoutMarkersTheTrackLoopsAsMainA)
{
    TTrack t;
    t.on(0, 8, 60).off(96, 8, 60).on(0, 8, 62).off(96, 8, 62).end();
    TRig r(smf(t));
    r.Player.Play();
    // One pass is 192 ticks or 1000 ms, so the sixth note falls on 2501 exactly. The loop turns at
    // the end of the track and is not filled up to four quarters.
    r.Timer.Advance(1 + 500 * 5);
    EXPECT_EQ(r.Out.notes(), (std::vector<int>{60, 62, 60, 62, 60, 62}));
    r.Player.Stop();
}

TEST(StyEngine, StopDisarmsAndSilences)
{
    TRig r(arrangerStyle());
    int silenced = 0;
    r.Player.Silence = [&] { ++silenced; };
    r.Player.Play();
    r.Timer.Advance(1);
    r.Player.Stop();
    EXPECT_FALSE(r.Timer.Armed());
    EXPECT_EQ(silenced, 1);
    // Counted after Stop, so that messages sent by Stop itself would not matter.
    const std::size_t sent = r.Out.Sent.size();
    r.Timer.Advance(5000);
    EXPECT_EQ(r.Out.Sent.size(), sent);
}

TEST(StyEngine, AZeroLengthSectionDoesNotSpinForEver)
{
    TTrack t;
    // Both markers share tick 0, which leaves Main A without length: repeating it brings playback
    // back to the same tick. Without a wait, Advance would not return.
    t.marker(0, "Main A").marker(0, "Main B").on(0, 8, 60).off(96, 8, 60).end();
    TRig r(smf(t));
    r.Player.Play();
    r.Timer.Advance(1);
    EXPECT_TRUE(r.Timer.Armed()); // it waits a bar and tries again
    r.Player.Stop();
}

} // namespace test_sty_engine
} // namespace
