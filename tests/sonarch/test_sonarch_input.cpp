// Input on the virtual clock: recording with its filter and 8-byte form,
// thru with its filter and channel, incoming messages posted as 1111.
#include "sonarch_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
namespace test_sonarch_input {

using namespace snrtest;

namespace {

std::unique_ptr<TPlayList> recordList(std::int32_t start)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}}; // 5 ms a tick
    l->StartTick = start;
    l->RecordStart = start;
    return l;
}

} // namespace

TEST_F(EngineFixture, RecordingReturnsTheFilteredInputInTicksFromTheRecordStart)
{
    TStatusSet filter = TStatusSet::channelMessages();
    filter.set(0xE0, false); // no pitch bend on channel 1
    filter.set(0xF0);        // SysEx
    engine->setRecordFilter(filter);
    ASSERT_EQ(engine->prepareRecording(recordList(384)), 0);
    engine->startRecording();
    capture->inject(0, bytes({0x90, 60, 100})); // tick 0
    at(240);
    capture->inject(0, bytes({0xB0, 64, 127})); // tick 48
    capture->inject(0, bytes({0xE0, 0, 70}));   // filtered out
    capture->inject(0, bytes({0xE1, 0, 70}));   // channel 2 passes
    at(482);
    capture->inject(0, bytes({0x80, 60, 0}));   // tick 96 (96.4)
    capture->inject(0, bytes({0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    capture->inject(0, bytes({0xF8}));          // real-time: never recorded
    capture->inject(0, bytes({0xC2, 9}));
    at(500);
    engine->stop();
    EXPECT_EQ(codes().back(), 110);
    EXPECT_FALSE(engine->recording());
    const std::vector<TRecordedEvent> notes{{0x90, 60, 100, 0, 0}, {0x80, 60, 0, 0, 96}};
    const std::vector<TRecordedEvent> ctrls{{0xB0, 64, 127, 0, 48}, {0xE1, 0, 70, 0, 48}, {0xC2, 9, 0, 0, 96}};
    EXPECT_EQ(engine->recordedNotes(), notes);
    EXPECT_EQ(engine->recordedControllers(), ctrls);
    EXPECT_EQ(packRecordedEvents(engine->recordedNotes()),
              bytes({0x90, 60, 100, 0, 0, 0, 0, 0, 0x80, 60, 0, 0, 96, 0, 0, 0}));
    const auto sysex = engine->recordedSysex();
    ASSERT_EQ(sysex.size(), 1u);
    EXPECT_EQ(sysex[0].Tick, 96);
    EXPECT_EQ(sysex[0].Bytes, bytes({0xF0, 0x43, 0x10, 0x4C, 0xF7}));
    // Input after the stop is not recorded; release empties the recording.
    capture->inject(0, bytes({0x90, 1, 1}));
    EXPECT_EQ(engine->recordedNotes().size(), 2u);
    engine->releaseRecording();
    EXPECT_TRUE(engine->recordedNotes().empty());
    EXPECT_TRUE(engine->recordedSysex().empty());
}

TEST_F(EngineFixture, ATakeOfMoreThan65535NotesIsKeptWhole)
{
    ASSERT_EQ(engine->prepareRecording(recordList(0)), 0);
    engine->startRecording();
    for (int i = 0; i < 70000; ++i)
        capture->inject(0, bytes({0x90, std::uint8_t(i % 128), 64}));
    EXPECT_EQ(engine->recordedNotes().size(), 70000u);
    EXPECT_EQ(engine->recordedLost(), 0u);
    engine->stop();
}

TEST(RecordStore, KeepsWhatItsBlocksHoldAndCountsTheRest)
{
    TRecordStore store;
    store.push({0x90, 1, 1, 0, 0}); // no room before prepare
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.lost(), 1u);
    store.prepare();
    EXPECT_EQ(store.lost(), 0u);
    const std::size_t extra = 7;
    for (std::size_t i = 0; i < kMaxRecordedEvents + extra; ++i)
        store.push({0x90, std::uint8_t(i % 128), 1, 0, std::int32_t(i)});
    EXPECT_EQ(store.size(), kMaxRecordedEvents);
    EXPECT_EQ(store.lost(), extra);
    const std::vector<TRecordedEvent> events = store.events();
    ASSERT_EQ(events.size(), kMaxRecordedEvents);
    // Across a block boundary the order and the ticks hold.
    EXPECT_EQ(events[kRecordBlockEvents - 1].Tick, std::int32_t(kRecordBlockEvents - 1));
    EXPECT_EQ(events[kRecordBlockEvents].Tick, std::int32_t(kRecordBlockEvents));
    store.prepare();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.lost(), 0u);
    store.release();
    store.push({0x90, 1, 1, 0, 0});
    EXPECT_EQ(store.lost(), 1u);
}

TEST_F(EngineFixture, AFullTakeReportsWhatItLost)
{
    ASSERT_EQ(engine->prepareRecording(recordList(0)), 0);
    engine->startRecording();
    capture->inject(0, bytes({0x90, 60, 64}));
    EXPECT_EQ(engine->recordedLost(), 0u);
    engine->stop();
    // Released, the engine has no room until the next take is prepared.
    engine->releaseRecording();
    engine->startFreeRecording();
    capture->inject(0, bytes({0x90, 60, 64}));
    EXPECT_EQ(engine->recordedNotes().size(), 1u);
    engine->stopFreeRecording();
}

TEST_F(EngineFixture, CountInInputGetsNegativeTicks)
{
    auto l = recordList(96);
    l->Meters = {{0, 2, 4}};
    l->Metronome = TMetronomeSound{1, 9, 37, 127, 64, 1};
    engine->metronomeOn();
    ASSERT_EQ(engine->prepareRecording(std::move(l)), 0);
    engine->startRecording();
    at(100); // 20 ticks into the 192-tick count-in
    capture->inject(0, bytes({0xB0, 1, 5}));
    at(960 + 5);
    capture->inject(0, bytes({0x90, 61, 5}));
    EXPECT_EQ(engine->recordedControllers(), (std::vector<TRecordedEvent>{{0xB0, 1, 5, 0, -172}}));
    EXPECT_EQ(engine->recordedNotes(), (std::vector<TRecordedEvent>{{0x90, 61, 5, 0, 1}}));
}

TEST_F(EngineFixture, RecordingIsRefusedWhilePlayingOrWithoutRange)
{
    engine->loadSong(recordList(0));
    engine->startPlayback();
    EXPECT_NE(engine->prepareRecording(recordList(0)), 0);
    engine->stop();
    auto noRange = recordList(0);
    noRange->RecordStart = kNoTick;
    EXPECT_NE(engine->prepareRecording(std::move(noRange)), 0);
    EXPECT_NE(engine->prepareRecording(nullptr), 0);
}

TEST_F(EngineFixture, FreeRecordingCountsFromItsStartAtTheSetTempo)
{
    at(1000);
    engine->startFreeRecording();
    engine->setTempo(120.0); // 60e9 / (120 * 96) ns a tick
    at(1000 + 500);
    capture->inject(0, bytes({0x90, 70, 60}));
    engine->stopFreeRecording();
    EXPECT_EQ(engine->recordedNotes(), (std::vector<TRecordedEvent>{{0x90, 70, 60, 0, 96}}));
    EXPECT_EQ(codes().back(), 110);
}

TEST_F(EngineFixture, ThruForwardsFilteredMessagesToTheThruChannel)
{
    TStatusSet filter = TStatusSet::channelMessages();
    filter.set(0xB0, false);
    engine->setThruFilter(filter);
    engine->setThruInstrument(TThruTarget{1, 3, TSoundSelect{1, 3, 0, -1, 19}});
    engine->setThru(true);
    capture->inject(0, bytes({0x90, 60, 100}));
    capture->inject(0, bytes({0xB0, 7, 100})); // filtered
    capture->inject(0, bytes({0xB5, 7, 100}));
    capture->inject(0, bytes({0xD2, 40}));
    capture->inject(0, bytes({0xFE}));         // active sensing is not passed on
    capture->inject(0, bytes({0xF0, 1, 0xF7})); // nor SysEx
    engine->setThru(false);
    capture->inject(0, bytes({0x80, 60, 0}));
    const auto got = capture->messages();
    ASSERT_EQ(got.size(), 5u);
    for (const auto& m : got)
        EXPECT_EQ(m.Output, 1);
    EXPECT_EQ(got[0].Bytes, bytes({0xB3, 0, 0})); // the thru sound: bank, program
    EXPECT_EQ(got[1].Bytes, bytes({0xC3, 19}));
    EXPECT_EQ(got[2].Bytes, bytes({0x93, 60, 100}));
    EXPECT_EQ(got[3].Bytes, bytes({0xB3, 7, 100}));
    EXPECT_EQ(got[4].Bytes, bytes({0xD3, 40}));
}

TEST_F(EngineFixture, IncomingShortMessagesArePostedWhenForwarding)
{
    TStatusSet third = TStatusSet::channelMessages();
    third.set(0xA0, false);
    engine->setThirdFilter(third);
    capture->inject(0, bytes({0x90, 1, 2})); // not forwarding yet
    engine->setInputForwarding(true);
    capture->inject(0, bytes({0x93, 60, 100}));
    capture->inject(0, bytes({0xA0, 60, 100})); // filtered
    capture->inject(0, bytes({0xC1, 5}));
    at(100);
    capture->inject(0, bytes({0x93, 60}));      // truncated: dropped
    std::vector<TPosted> inputs;
    for (const auto& p : posted)
        if (p.Message == kInputMessage)
            inputs.push_back(p);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].LParam, std::int32_t(packShort(0x93, 60, 100)));
    EXPECT_EQ(inputs[1].LParam, std::int32_t(packShort(0xC1, 5, 0)));
    // Activity notices, at most one every 50 ms.
    EXPECT_EQ(codes(), (std::vector<int>{111}));
}

TEST_F(EngineFixture, OnlyTheListenedPortIsHeard)
{
    engine->setInputForwarding(true);
    engine->listenOn(-1);
    capture->inject(0, bytes({0x90, 1, 2}));
    EXPECT_TRUE(posted.empty());
    engine->listenOn(0);
    capture->inject(0, bytes({0x90, 1, 2}));
    EXPECT_EQ(posted.size(), 2u); // 1111 and the activity notice
}

TEST(SonarchPosting, AReplacedCallbackIsNeverCalledAgain)
{
    // The program replaces its callback while the delivery thread is inside
    // it with more posts waiting: once the replacing call returns, the old
    // callback neither runs nor is called again (what it captured may be gone).
    RealClockRig rig;
    TSonarchEngine& engine = rig.engine;
    std::atomic<bool> inside{false}, release{false}, replaced{false}, calledAfter{false};
    std::atomic<int> oldCalls{0}, newCalls{0};
    engine.setNotifyTarget([&](std::uint32_t, std::uint32_t, std::int32_t) {
        if (replaced.load())
            calledAfter = true;
        ++oldCalls;
        inside = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (replaced.load())
            calledAfter = true;
    });
    for (int i = 0; i < 3; ++i)
        engine.relocate(0, nullptr); // each posts the position notice
    const bool entered = waitUntil([&] { return inside.load(); });
    if (!entered)
        release = true; // lets the delivery thread go, so the engine can end
    ASSERT_TRUE(entered);
    std::thread replacer([&] {
        engine.setNotifyTarget([&](std::uint32_t, std::uint32_t, std::int32_t) { ++newCalls; });
        replaced = true;
    });
    // Time for the replacer to reach the delivery lock; should it come late,
    // the replacement still must take effect before the next post.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
    replacer.join();
    engine.relocate(0, nullptr);
    EXPECT_TRUE(waitUntil([&] { return oldCalls.load() + newCalls.load() >= 4; }));
    EXPECT_FALSE(calledAfter.load());
    EXPECT_EQ(oldCalls.load() + newCalls.load(), 4);
    EXPECT_GE(newCalls.load(), 1);
}

} // namespace test_sonarch_input
} // namespace
