// Playback on the virtual clock: order and times under tempo changes, loops,
// relocation, ending notes, metronome and count-in, notifications.
#include "sonarch_fixture.h"

#include <algorithm>
#include <array>

#include "sonarch/u_ActivityList.h"

namespace {
namespace test_sonarch_play {

using namespace snrtest;

namespace {

// 125 bpm at 96 ticks per quarter: 5 ms a tick; 250 bpm: 2.5 ms.
std::unique_ptr<TPlayList> twoTrackList()
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}, {192, 250.0}};
    l->Tracks.resize(2);
    auto& a = l->Tracks[0];
    a.Number = 1;
    a.Port = 0;
    for (int t : {0, 96, 192, 288}) {
        a.Events.push_back({t, 0x90, std::uint8_t(60 + t / 96), 100, -1});
        a.Events.push_back({t + 48, 0x80, std::uint8_t(60 + t / 96), 0, -1});
    }
    auto& b = l->Tracks[1];
    b.Number = 2;
    b.Port = 1;
    b.Channel = 5;
    b.Events = {{0, 0xC0, 24, 0, -1}, {240, 0xB0, 7, 99, -1}, {120, 0x90, 40, 80, -1}, {260, 0x80, 40, 0, -1}};
    l->EndTick = 384;
    return l;
}

std::int64_t nsOfTick(std::int64_t t)
{
    return t < 192 ? t * 5 * kMs : 960 * kMs + (t - 192) * 5 * kMs / 2;
}

} // namespace

TEST_F(EngineFixture, TracksPlayInOrderAtTheirTimesUnderTempoChanges)
{
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(3000);
    struct { std::int64_t tick; int port; std::vector<std::uint8_t> msg; } expected[] = {
        {0, 1, bytes({0xC5, 24})},      {0, 0, bytes({0x90, 60, 100})},  {48, 0, bytes({0x80, 60, 0})},
        {96, 0, bytes({0x90, 61, 100})}, {120, 1, bytes({0x95, 40, 80})}, {144, 0, bytes({0x80, 61, 0})},
        {192, 0, bytes({0x90, 62, 100})}, {240, 0, bytes({0x80, 62, 0})}, {240, 1, bytes({0xB5, 7, 99})},
        {260, 1, bytes({0x85, 40, 0})},  {288, 0, bytes({0x90, 63, 100})}, {336, 0, bytes({0x80, 63, 0})},
    };
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].TimeNs, nsOfTick(expected[i].tick)) << i;
        EXPECT_EQ(got[i].Output, expected[i].port) << i;
        EXPECT_EQ(got[i].Bytes, expected[i].msg) << i;
    }
    EXPECT_FALSE(engine->playing());
    EXPECT_EQ(engine->position(), 384);
    EXPECT_EQ(engine->tempo(), 250.0);
    // Tempo change, the volume report of track 2, the end of the song.
    EXPECT_EQ(codes(), (std::vector<int>{130, 131, 101}));
    EXPECT_EQ(posted[1].WParam, (2u << 16) | 131u);
    EXPECT_EQ(posted[1].LParam, (7 << 16) | 99);
}

TEST_F(EngineFixture, LiveTempoChangesTheSpacingAtOnce)
{
    auto l = std::make_unique<TPlayList>();
    l->Tracks.resize(1);
    for (int t = 0; t <= 384; t += 96)
        l->Tracks[0].Events.push_back({t, 0xB0, 1, std::uint8_t(t / 96), -1});
    engine->setTempo(125.0);
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(700); // tick 140
    engine->setTempo(250.0);
    EXPECT_EQ(engine->tempo(), 250.0);
    at(5000);
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].TimeNs, 480 * kMs);
    EXPECT_EQ(got[2].TimeNs, 700 * kMs + 52 * 5 * kMs / 2); // the rest of the way at 2.5 ms a tick
    EXPECT_EQ(got[3].TimeNs, got[2].TimeNs + 240 * kMs);
}

TEST_F(EngineFixture, LoopJumpsBackAndEndsSoundingNotes)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{0, 0x90, 60, 100, -1}, {96, 0x90, 62, 100, -1}, {250, 0x80, 62, 0, -1},
                           {100, 0x80, 60, 0, -1}, {200, 0x90, 70, 1, -1}};
    l->LoopMode = 99;
    l->LoopStart = 0;
    l->LoopEnd = 192;
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(2000); // 400 ticks: two loop passes and a bit
    const auto got = capture->messages();
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> want = {
        {0, bytes({0x90, 60, 100})}, {480, bytes({0x90, 62, 100})}, {500, bytes({0x80, 60, 0})},
        {960, bytes({0x80, 62, 0})}, // ended by the jump
        {960, bytes({0x90, 60, 100})}, {1440, bytes({0x90, 62, 100})}, {1460, bytes({0x80, 60, 0})},
        {1920, bytes({0x80, 62, 0})}, {1920, bytes({0x90, 60, 100})}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].TimeNs, want[i].first * kMs) << i;
        EXPECT_EQ(got[i].Bytes, want[i].second) << i;
    }
    EXPECT_TRUE(engine->playing());
    EXPECT_EQ(engine->position(), 16);
    // Looping switched off: playing runs on to the end.
    engine->setLoop(0, 0, 0);
    at(4000);
    EXPECT_EQ(capture->messages().back().Bytes, bytes({0x80, 70, 0}));
}

TEST_F(EngineFixture, PlayingStartedInsideTheLoopKeepsLooping)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{0, 0xB0, 1, 0, -1}, {48, 0xB0, 1, 48, -1}, {144, 0xB0, 1, 144 - 128, -1}};
    l->StartTick = 96;
    l->EndTick = 384;
    l->LoopMode = 1;
    l->LoopStart = 0;
    l->LoopEnd = 192;
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(1500);
    // From 96 to the loop end, then the whole loop from its start, twice.
    const std::pair<std::int64_t, int> want[] = {{240, 16}, {480, 0}, {720, 48}, {1200, 16}, {1440, 0}};
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].TimeNs, want[i].first * kMs) << i;
        EXPECT_EQ(got[i].Bytes, bytes({0xB0, 1, want[i].second})) << i;
    }
    EXPECT_TRUE(engine->playing());
    EXPECT_EQ(engine->position(), 12);
}

TEST_F(EngineFixture, LoopBeforeTheFirstTempoPointPlaysAtTheSetTempoAgain)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{96, 250.0}};
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{0, 0xB0, 1, 0, -1}, {48, 0xB0, 1, 48, -1}};
    l->EndTick = 384;
    l->LoopMode = 1;
    l->LoopStart = 0;
    l->LoopEnd = 192;
    engine->setTempo(125.0);
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(1000);
    // 5 ms a tick up to 96, 2.5 ms after; the second pass again at 5 ms.
    const std::int64_t want[] = {0, 240, 720, 960};
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].TimeNs, want[i] * kMs) << i;
    EXPECT_EQ(engine->tempo(), 125.0);
}

TEST_F(EngineFixture, RelocateEndsNotesAndPlaysOnFromTheNewTick)
{
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(250); // tick 50; the note of track 2 is not yet on, the first has ended
    at(620); // tick 124: key 61 and key 40 sound
    capture->clear();
    auto list = twoTrackList();
    list->Tracks[0].Events.push_back({300, 0xB0, 10, 1, -1});
    engine->relocate(288, std::move(list));
    EXPECT_EQ(codes().back(), 135);
    at(620 + 239);
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].TimeNs, 620 * kMs);
    EXPECT_EQ(got[1].TimeNs, 620 * kMs);
    EXPECT_EQ(got[0].Bytes, bytes({0x80, 61, 0}));
    EXPECT_EQ(got[1].Bytes, bytes({0x85, 40, 0}));
    EXPECT_EQ(got[2].Bytes, bytes({0x90, 63, 100})); // tick 288 at once, at 250 bpm
    EXPECT_EQ(got[2].TimeNs, 620 * kMs);
    EXPECT_EQ(got[3].Bytes, bytes({0xB0, 10, 1})); // only in the new list
    EXPECT_EQ(got[3].TimeNs, 620 * kMs + 12 * 5 * kMs / 2);
    EXPECT_EQ(got[4].Bytes, bytes({0x80, 63, 0}));
    EXPECT_EQ(got[4].TimeNs, 620 * kMs + 48 * 5 * kMs / 2);
    EXPECT_EQ(engine->position(), 288 + 95);
}

TEST_F(EngineFixture, StopEndsEverySoundingNoteAndKeepsThePosition)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->StartTick = 96;
    l->Tracks.resize(2);
    l->Tracks[0].Events = {{96, 0x90, 60, 100, -1}, {96, 0x90, 64, 100, -1}, {900, 0x80, 60, 0, -1}};
    l->Tracks[1].Port = 1;
    l->Tracks[1].Condition = tcMuted;
    l->Tracks[1].Events = {{96, 0x90, 30, 100, -1}};
    engine->loadSong(std::move(l));
    EXPECT_EQ(engine->position(), 96);
    engine->startPlayback();
    at(100);
    engine->stop();
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 4u); // the muted track sent nothing
    EXPECT_EQ(got[2].Bytes, bytes({0x80, 60, 0}));
    EXPECT_EQ(got[3].Bytes, bytes({0x80, 64, 0}));
    EXPECT_EQ(got[3].TimeNs, 100 * kMs);
    EXPECT_EQ(engine->position(), 116);
    EXPECT_FALSE(engine->playing());
    at(6000);
    EXPECT_EQ(capture->messages().size(), 4u);
    EXPECT_TRUE(codes().empty());
}

TEST_F(EngineFixture, MetronomeClicksOnBarsAndBeats)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Meters = {{0, 4, 4}, {384, 3, 4}};
    l->Metronome = TMetronomeSound{1, 9, 37, 127, 64, 2};
    l->EndTick = 672;
    engine->metronomeOn();
    engine->loadSong(std::move(l));
    engine->startPlayback();
    at(4000);
    std::vector<std::pair<std::int64_t, int>> clicks;
    for (const auto& m : capture->messages()) {
        EXPECT_EQ(m.Output, 1);
        if (m.Bytes[0] == 0x99)
            clicks.push_back({m.TimeNs / kMs, m.Bytes[2]});
        else
            EXPECT_EQ(m.Bytes, bytes({0x89, 37, 0}));
    }
    const std::vector<std::pair<std::int64_t, int>> want = {
        {0, 127}, {480, 64}, {960, 64}, {1440, 64}, {1920, 127}, {2400, 64}, {2880, 64}};
    EXPECT_EQ(clicks, want);
}

TEST_F(EngineFixture, RecordingCountsInWithTheMetronome)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Meters = {{0, 3, 4}};
    l->StartTick = 288;
    l->RecordStart = 288;
    l->RecordEnd = 384;
    l->Metronome = TMetronomeSound{1, 9, 37, 100, 50, 1};
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{0, 0x90, 1, 1, -1}, {288, 0x90, 60, 90, -1}};
    engine->metronomeOn();
    ASSERT_EQ(engine->prepareRecording(std::move(l)), 0);
    engine->startRecording();
    EXPECT_EQ(engine->position(), 288); // the count-in does not move the position back
    at(3000);
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> ons;
    for (const auto& m : capture->messages())
        if ((m.Bytes[0] & 0xF0) == 0x90)
            ons.push_back({m.TimeNs / kMs, m.Bytes});
    const std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> want = {
        {0, bytes({0x99, 37, 100})}, {480, bytes({0x99, 37, 50})}, {960, bytes({0x99, 37, 50})},
        {1440, bytes({0x99, 37, 100})}, {1440, bytes({0x90, 60, 90})}};
    EXPECT_EQ(ons, want);
    EXPECT_EQ(codes(), (std::vector<int>{102, 110}));
    EXPECT_FALSE(engine->recording());
}

TEST_F(EngineFixture, ActivityRingAndTextPositionsFollowThePlayer)
{
    TActivityList ring;
    auto l = twoTrackList();
    l->Activities = &ring;
    l->Texts1 = {{0, 100}, {200, 101}};
    l->Texts2 = {{50, 7}};
    engine->loadSong(std::move(l));
    EXPECT_EQ(engine->currentText2(), kNoItem);
    engine->startPlayback();
    at(600); // tick 120
    EXPECT_EQ(engine->currentText1(), 100);
    EXPECT_EQ(engine->currentText2(), 7);
    TActivity a;
    std::vector<int> tracks;
    while (ring.Next(a))
        tracks.push_back(a.Track());
    EXPECT_EQ(tracks, (std::vector<int>{1, 1, 2}));
    at(1050); // tick 228
    EXPECT_EQ(engine->currentText1(), 101);
    ASSERT_TRUE(ring.Next(a));
    EXPECT_EQ(a.Track(), 1);
    EXPECT_EQ(a.Value(), 100);
}

TEST_F(EngineFixture, PreviewNotesEndAfterTheirDuration)
{
    engine->playPreviewNote(0, 3, 64, 90, 64, 250);
    at(100);
    engine->playPreviewNote(1, 0, 50, 80, 0, 40);
    at(1000);
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Bytes, bytes({0x93, 64, 90}));
    EXPECT_EQ(got[1].Bytes, bytes({0x90, 50, 80}));
    EXPECT_EQ(got[2].Bytes, bytes({0x80, 50, 0}));
    EXPECT_EQ(got[2].TimeNs, 140 * kMs);
    EXPECT_EQ(got[3].Bytes, bytes({0x83, 64, 0}));
    EXPECT_EQ(got[3].TimeNs, 250 * kMs);
}

TEST_F(EngineFixture, SingleMessagesGoOutWhole)
{
    std::vector<std::uint8_t> sysex(5000);
    for (std::size_t i = 0; i < sysex.size(); ++i)
        sysex[i] = std::uint8_t(i % 128);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    engine->sendSysex(1, sysex.data(), sysex.size());
    engine->sendSysex(1, sysex.data(), 100); // no end byte: refused
    engine->sendShort(0, 0xE2, 0, 64);
    engine->sendPacked(0, packShort(0xC1, 5, 0));
    engine->sendSound(TSoundSelect{1, 3, 8, 1, 20}, 4);
    engine->sendSound(TSoundSelect{1, 1, 8, 1, 21}, 4); // without bank select
    engine->sendVolume(0, 2, 300);
    engine->silenceChannel(TDeviceStop{0, TStopAction::AllNotesOff}, 6);
    engine->sendShort(5, 0x90, 1, 1); // no such port
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0].Bytes, sysex);
    EXPECT_EQ(got[0].Output, 1);
    EXPECT_EQ(got[1].Bytes, bytes({0xE2, 0, 64}));
    EXPECT_EQ(got[2].Bytes, bytes({0xC1, 5}));
    EXPECT_EQ(got[3].Bytes, bytes({0xB4, 0, 8}));
    EXPECT_EQ(got[4].Bytes, bytes({0xB4, 32, 1}));
    EXPECT_EQ(got[5].Bytes, bytes({0xC4, 20}));
    EXPECT_EQ(got[6].Bytes, bytes({0xC4, 21}));
    EXPECT_EQ(got[7].Bytes, bytes({0xB2, 7, 127}));
    EXPECT_EQ(got[8].Bytes, bytes({0xB6, 123, 0}));
}

TEST_F(EngineFixture, SilencingDevicesFollowsTheirStopAction)
{
    engine->silenceDevices({{0, TStopAction::SystemReset}, {1, TStopAction::NotesOff}});
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 1u + 16 * 128);
    EXPECT_EQ(got[0].Bytes, bytes({0xFF}));
    EXPECT_EQ(got.back().Bytes, bytes({0x8F, 127, 0}));
    capture->clear();
    engine->silenceDevices({});
    EXPECT_EQ(capture->messages().size(), 32u); // every open port, every channel
}

TEST_F(EngineFixture, ClosedPortsSendNothing)
{
    engine->closePorts();
    engine->sendShort(0, 0x90, 60, 1);
    EXPECT_TRUE(capture->messages().empty());
    ASSERT_EQ(engine->outputPorts().size(), 2u);
    EXPECT_EQ(engine->outputPorts()[1].Name, "Capture Out 2");
    EXPECT_EQ(engine->inputPorts().size(), 1u);
}

TEST_F(EngineFixture, ListLoadedWhilePlayingTakesOverFromTheSamePlace)
{
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(500); // tick 100
    capture->clear();
    // The edited song: track 1 now holds other notes, so its key 61 that
    // sounds since tick 96 ends at once; track 2 is unchanged.
    auto edited = twoTrackList();
    edited->Tracks[0].Events = {{50, 0x90, 90, 1, -1}, {150, 0x90, 91, 1, -1}, {151, 0x80, 91, 0, -1}};
    engine->loadSong(std::move(edited));
    EXPECT_TRUE(engine->playing());
    EXPECT_EQ(engine->position(), 100);
    at(820); // tick 164
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Bytes, bytes({0x80, 61, 0}));
    EXPECT_EQ(got[0].TimeNs, 500 * kMs);
    EXPECT_EQ(got[1].Bytes, bytes({0x95, 40, 80})); // tick 120, in both lists
    EXPECT_EQ(got[2].Bytes, bytes({0x90, 91, 1}));
    EXPECT_EQ(got[2].TimeNs, 750 * kMs);
    EXPECT_EQ(got[3].Bytes, bytes({0x80, 91, 0}));
    at(1400); // tick 260: the note of track 2 ends by its own note-off
    EXPECT_EQ(capture->messages().back().Bytes, bytes({0x85, 40, 0}));
}

TEST(SonarchRealClock, PlayerThreadSendsEverythingInOrder)
{
    // The real player thread, briefly: completeness, order, and no message
    // before its time. How late a loaded machine makes it is measured in the
    // benchmark, not here.
    TPostedCodes posted; // outlives the engine that calls it
    RealClockRig rig;
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    engine.setNotifyTarget(posted.collector());
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}}; // 0.5 ms a tick: one message a millisecond
    l->Tracks.resize(1);
    for (int i = 0; i < 40; ++i)
        l->Tracks[0].Events.push_back({i * 2, 0xB0, 1, std::uint8_t(i), -1});
    engine.loadSong(std::move(l));
    const std::int64_t before = rig.clock->nowNs(); // playing starts no earlier
    engine.startPlayback();
    ASSERT_TRUE(waitUntilStopped(engine));
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 40u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].Bytes[2], i);
        EXPECT_GE(got[i].TimeNs, before + std::int64_t(i) * kMs - TSonarchEngine::kHalfWindowNs) << i;
        if (i > 0) {
            EXPECT_GE(got[i].TimeNs, got[i - 1].TimeNs) << i;
        }
    }
    // The end notice follows the end of playing, and nothing else is posted.
    ASSERT_TRUE(posted.waitForCount(1));
    EXPECT_EQ(posted.codes(), (std::vector<int>{101}));
}

TEST_F(EngineFixture, ClosingThePortsWhilePlayingStopsWithCode134)
{
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(10);
    engine->closePorts();
    EXPECT_FALSE(engine->playing());
    EXPECT_EQ(codes(), (std::vector<int>{134}));
}

TEST_F(EngineFixture, NoteKeptByTheNewListSoundsOnToItsNoteOff)
{
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(500); // tick 100: key 61 sounds
    capture->clear();
    auto edited = twoTrackList();
    edited->Tracks[1].Events.clear();
    engine->loadSong(std::move(edited));
    at(760); // tick 152
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Bytes, bytes({0x80, 61, 0}));
    EXPECT_EQ(got[0].TimeNs, 720 * kMs); // tick 144, its own note-off
}

TEST(SonarchRealClock, ListsSwappedAndRingDrainedWhilePlaying)
{
    // The user-interface side's two lock-free paths against the running
    // player: new play lists handed over, the activity ring drained. The
    // lists loop, so the player runs until both have happened many times
    // however the machine schedules the threads; the last list plays to its end.
    RealClockRig rig;
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    TActivityList ring;
    auto makeList = [&](int variant, bool loop) {
        auto l = std::make_unique<TPlayList>();
        l->Tempos = {{0, 125.0}}; // 0.5 ms a tick
        l->Activities = &ring;
        l->EndTick = 200;
        if (loop) {
            l->LoopMode = 1;
            l->LoopStart = 0;
            l->LoopEnd = 200;
        }
        l->Tracks.resize(2);
        for (int i = 0; i < 200; i += 2) {
            auto& tr = l->Tracks[std::size_t(i / 2 % 2)];
            tr.Number = 1 + i / 2 % 2;
            tr.Events.push_back({i, 0x90, std::uint8_t(40 + variant % 20), 90, -1});
            tr.Events.push_back({i + 1, 0x80, std::uint8_t(40 + variant % 20), 0, -1});
        }
        return l;
    };
    engine.loadSong(makeList(0, true));
    engine.startPlayback();
    int swaps = 0;
    int drained = 0;
    TActivity a;
    const bool often = waitUntil([&] {
        engine.loadSong(makeList(++swaps, true));
        while (ring.Next(a)) {
            EXPECT_TRUE(a.Track() == 1 || a.Track() == 2);
            ++drained;
        }
        return swaps >= 50 && drained >= 50;
    });
    EXPECT_TRUE(often) << swaps << " swaps, " << drained << " activities";
    EXPECT_TRUE(engine.playing());
    engine.loadSong(makeList(++swaps, false));
    ASSERT_TRUE(waitUntilStopped(engine));
    // Every note that went on went off again (a swap between a note-on and
    // its note-off may add a harmless note-off of a key that no longer sounds).
    std::array<int, 128> sounding{};
    for (const auto& m : capture->messages())
        sounding[m.Bytes[1]] = (m.Bytes[0] & 0xF0) == 0x90 ? 1 : 0;
    EXPECT_EQ(std::count(sounding.begin(), sounding.end(), 1), 0);
}

TEST_F(EngineFixture, ListLoadedWhilePlayingBringsItsTempo)
{
    auto first = std::make_unique<TPlayList>();
    first->Tempos = {{0, 125.0}}; // 5 ms a tick
    first->Tracks.resize(1);
    first->Tracks[0].Events = {{0, 0xB0, 1, 1, -1}, {300, 0xB0, 1, 2, -1}};
    first->EndTick = 400;
    engine->loadSong(std::move(first));
    engine->startPlayback();
    at(500); // tick 100
    capture->clear();
    posted.clear();
    // Reloaded at half the tempo, with a tempo change ahead.
    auto second = std::make_unique<TPlayList>();
    second->Tempos = {{0, 62.5}, {120, 250.0}}; // 10 ms a tick, then 2.5 ms
    second->Tracks.resize(1);
    second->Tracks[0].Events = {{150, 0xB0, 1, 3, -1}};
    second->EndTick = 400;
    engine->loadSong(std::move(second));
    EXPECT_EQ(engine->tempo(), 62.5);
    EXPECT_EQ(engine->position(), 100);
    at(600);
    EXPECT_EQ(engine->position(), 110);
    at(800);
    EXPECT_EQ(engine->tempo(), 250.0);
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Bytes, bytes({0xB0, 1, 3}));
    EXPECT_EQ(got[0].TimeNs, 775 * kMs); // 20 ticks at 10 ms, 30 at 2.5 ms
    EXPECT_EQ(codes(), (std::vector<int>{ncTempoChanged, ncTempoChanged}));
}

TEST_F(EngineFixture, ListLoadedWhilePlayingSendsNothingTwice)
{
    // The list is taken exactly when a note went out and again a little later,
    // both times unchanged: what was sent already must not go out again.
    engine->loadSong(twoTrackList());
    engine->startPlayback();
    at(480); // tick 96: key 61 has just gone on
    engine->loadSong(twoTrackList());
    at(482);
    engine->loadSong(twoTrackList());
    at(2000);
    auto plain = twoTrackList();
    std::vector<std::vector<std::uint8_t>> want, got;
    for (const auto& m : capture->messages())
        got.push_back(m.Bytes);
    // The same song played without edits.
    auto ref = std::make_shared<TVirtualClock>();
    TSonarchEngine other(ref);
    auto cap = std::make_shared<TCaptureBackend>(*ref, 2, 0);
    other.addBackend(cap);
    other.setResolution(96);
    TPortSet outs;
    outs.set(0);
    outs.set(1);
    other.openPorts(outs, TPortSet{}, -1);
    other.loadSong(std::move(plain));
    other.startPlayback();
    other.advanceTo(2000 * kMs);
    for (const auto& m : cap->messages())
        want.push_back(m.Bytes);
    EXPECT_EQ(got, want);
}

} // namespace test_sonarch_play
} // namespace
