// The ALSA sequencer backend, end to end through the kernel's sequencer: a
// played list goes out of one of our clients and comes back, recorded, into
// the other. Skipped where the sequencer is not available.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sonarch/snr_Alsa.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"

using namespace snr;

namespace {

int findPort(const std::vector<TPortInfo>& ports, const std::string& name)
{
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].Name == name)
            return int(i);
    return -1;
}

} // namespace

TEST(SonarchAlsa, PlayedListComesBackIntact)
{
    auto out = std::make_shared<TAlsaBackend>("Tessil Test");
    if (!out->ok())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq): " << out->error();
    auto in = std::make_shared<TAlsaBackend>("Tessil Probe");
    ASSERT_TRUE(in->ok()) << in->error();

    TSonarchEngine engine(std::make_shared<TRealClock>());
    engine.addBackend(out);
    engine.addBackend(in);
    // Our sending client's port towards the probe's input, and the probe
    // listening on our sending client's output.
    const int target = findPort(engine.outputPorts(), "Tessil Probe In");
    const int source = findPort(engine.inputPorts(), "Tessil Test Out");
    ASSERT_GE(target, 0);
    ASSERT_GE(source, 0);
    EXPECT_EQ(engine.outputPorts()[std::size_t(target)].Kind, TPortKind::Software);
    TPortSet outs;
    outs.set(target);
    engine.openPorts(outs, TPortSet{}, source);
    TStatusSet filter = TStatusSet::channelMessages();
    filter.set(0xF0);
    engine.setRecordFilter(filter);

    auto list = std::make_unique<TPlayList>();
    list->Tempos = {{0, 240.0}}; // 2.6 ms a tick
    list->RecordStart = 0;
    list->RecordEnd = 60;
    list->Tracks.resize(1);
    list->Tracks[0].Port = target;
    std::vector<std::uint8_t> sysex(3000, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    list->Sysex.push_back(sysex);
    list->Tracks[0].Events = {{0, 0x90, 60, 100, -1}, {10, 0xB0, 7, 90, -1}, {20, 0xF0, 0, 0, 0},
                              {30, 0x80, 60, 0, -1},  {40, 0xE0, 0, 64, -1}, {40, 0xC3, 12, 0, -1}};
    ASSERT_EQ(engine.prepareRecording(std::move(list)), 0);
    engine.startRecording();
    for (int i = 0; i < 100 && engine.recording(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(engine.recording());

    const auto notes = engine.recordedNotes();
    const auto ctrls = engine.recordedControllers();
    const auto sx = engine.recordedSysex();
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_EQ(ctrls.size(), 3u);
    ASSERT_EQ(sx.size(), 1u);
    EXPECT_EQ(sx[0].Bytes, sysex);
    const struct { TRecordedEvent e; } want[] = {{{0x90, 60, 100, 0, 0}}, {{0x80, 60, 0, 0, 30}}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(notes[i].Status, want[i].e.Status);
        EXPECT_EQ(notes[i].Data1, want[i].e.Data1);
        EXPECT_EQ(notes[i].Data2, want[i].e.Data2);
        EXPECT_NEAR(notes[i].Tick, want[i].e.Tick, 2);
    }
    EXPECT_EQ(ctrls[0], (TRecordedEvent{0xB0, 7, 90, 0, ctrls[0].Tick}));
    EXPECT_NEAR(ctrls[0].Tick, 10, 2);
    EXPECT_EQ(ctrls[1].Status, 0xE0);
    EXPECT_EQ(ctrls[1].Data2, 64);
    EXPECT_EQ(ctrls[2], (TRecordedEvent{0xC3, 12, 0, 0, ctrls[2].Tick}));
}
