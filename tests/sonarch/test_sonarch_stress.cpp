// Everything the program and a backend do to the engine at once, against the
// running player on the real clock: racing loads, relocations with and
// without a list, tempo, loop, stop and start, port queries and reopening,
// callbacks replaced, input with thru, recording and forwarding, the
// activity ring drained.
// Built with the thread sanitizer (scripts/tsan) it shows any data race; in
// the normal build it checks that the engine comes through whole.
#include "sonarch_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "sonarch/u_ActivityList.h"

namespace {
namespace test_sonarch_stress {

using namespace snrtest;

namespace {

std::unique_ptr<TPlayList> stressList(int variant, TActivityList* ring)
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 200.0 + variant % 7 * 20}, {480, 150.0}};
    l->Activities = ring;
    l->EndTick = 960;
    l->LoopStart = 0;
    l->LoopEnd = variant % 2 ? 960 : 0;
    l->LoopMode = variant % 2;
    l->Tracks.resize(2);
    for (int t = 0; t < 960; t += 6) {
        auto& tr = l->Tracks[std::size_t(t / 6 % 2)];
        tr.Number = 1 + t / 6 % 2;
        tr.Port = t / 6 % 2;
        const auto key = std::uint8_t(40 + (t / 6 + variant) % 40);
        tr.Events.push_back({t, 0x90, key, 90, -1});
        tr.Events.push_back({t + 5, 0x80, key, 0, -1});
        tr.Events.push_back({t + 3, 0xB0, 7, std::uint8_t(t % 128), -1});
    }
    l->Sysex.push_back({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    l->Tracks[0].Events.push_back({100, 0xF0, 0, 0, 0});
    l->RecordStart = 0;
    l->RecordEnd = 960;
    return l;
}

} // namespace

TEST(SonarchStress, EverythingAtOnceAgainstTheRunningPlayer)
{
    RealClockRig rig(2, 1, 0);
    TSonarchEngine& engine = rig.engine;
    auto& capture = rig.capture;
    const TPortSet& outs = rig.outs;
    std::atomic<long> notices{0}, inputs{0};
    auto owned = std::make_shared<int>(0);
    engine.setNotifyTarget([&notices, owned](std::uint32_t, std::uint32_t, std::int32_t) { ++notices; });
    engine.setInputTarget([&inputs](std::uint32_t, std::uint32_t, std::int32_t) { ++inputs; });
    TStatusSet all = TStatusSet::channelMessages();
    all.set(0xF0);
    engine.setRecordFilter(all);
    engine.setThru(true);
    engine.setInputForwarding(true);
    TActivityList ring;
    engine.loadSong(stressList(0, &ring));
    engine.metronomeOn();
    engine.startPlayback();

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    auto running = [&] { return std::chrono::steady_clock::now() < until; };
    std::atomic<int> variant{1};
    std::vector<std::thread> threads;
    for (int loader = 0; loader < 2; ++loader)
        threads.emplace_back([&] {
            while (running()) {
                engine.loadSong(stressList(variant++, &ring));
                std::this_thread::sleep_for(std::chrono::microseconds(700));
            }
        });
    threads.emplace_back([&] {
        for (int i = 0; running(); ++i) {
            switch (i % 8) {
            case 0: engine.relocate(std::int32_t(i * 37 % 900), nullptr); break;
            case 1: engine.relocate(std::int32_t(i * 53 % 900), stressList(variant++, &ring)); break;
            case 2: engine.setTempo(80.0 + i % 100); break;
            case 3: engine.setLoop(i % 3, 100, 700); break;
            case 4: engine.stop(); break;
            case 5:
                if (!engine.playing())
                    engine.startPlayback();
                break;
            case 6: (void)engine.position(); (void)engine.tempo(); (void)engine.currentText1(); break;
            case 7: i % 16 == 7 ? engine.metronomeOff() : engine.metronomeOn(); break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; running(); ++i) {
            (void)engine.outputPorts();
            (void)engine.inputPorts();
            if (i % 10 == 9)
                engine.openPorts(outs, TPortSet{}, 0);
            engine.setThruInstrument(TThruTarget{0, i % 16, TSoundSelect{0, 1, -1, -1, i % 128}});
            if (i % 5 == 2) {
                // A new callback with state of its own replaces the running one.
                auto mine = std::make_shared<long>(0);
                engine.setNotifyTarget([&notices, mine](std::uint32_t, std::uint32_t, std::int32_t) {
                    ++*mine;
                    ++notices;
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; running(); ++i) {
            capture->inject(0, {std::uint8_t(0x90 | i % 16), std::uint8_t(i % 128), 64});
            capture->inject(0, {0xF0, 0x43, std::uint8_t(i % 128), 0xF7});
            if (i % 50 == 0)
                engine.setThruInstrument(TThruTarget{1, i % 16, TSoundSelect{1, 3, 0, -1, i % 128}});
            if (i % 200 == 0)
                (void)engine.recordedNotes();
            engine.sendShort(i % 2, 0xB0, 10, std::uint8_t(i % 128));
            engine.playPreviewNote(0, 3, 60 + i % 12, 90, 64, 5);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    threads.emplace_back([&] {
        TActivity a;
        while (running()) {
            while (ring.Next(a)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    for (auto& t : threads)
        t.join();

    // The engine came through whole: it plays a list to its end once more.
    engine.stop();
    engine.setLoop(0, 0, 0);
    engine.setTempo(120.0);
    capture->clear();
    auto last = std::make_unique<TPlayList>();
    last->Tracks.resize(1);
    last->Tracks[0].Events = {{0, 0x90, 60, 100, -1}, {96, 0x80, 60, 0, -1}};
    engine.relocate(0, std::move(last));
    engine.startPlayback();
    EXPECT_TRUE(waitUntil([&] { return !engine.playing(); }));
    int notes = 0;
    for (const auto& m : capture->messages())
        notes += (m.Bytes[0] & 0xF0) == 0x90 && m.Bytes[1] == 60 && m.Bytes[2] == 100;
    EXPECT_GE(notes, 1);
    // What was posted reaches the callbacks on the delivery thread, in its own time.
    EXPECT_TRUE(waitUntil([&] { return notices.load() > 0 && inputs.load() > 0; }))
        << notices.load() << " notices, " << inputs.load() << " inputs";
}

} // namespace test_sonarch_stress
} // namespace
