// The ALSA sequencer backend. Its sending path, through an output that
// records what would go to the sequencer (runs everywhere); and end to end
// through the kernel's sequencer: a played list goes out of one of our
// clients and comes back, recorded, into the other (skipped where the
// sequencer is not available).
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <cerrno>
#include <deque>

#include "sonarch/snr_Alsa.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "sonarch_fixture.h"

namespace {
namespace test_sonarch_alsa {

using namespace snr;

namespace {

int findPort(const std::vector<TPortInfo>& ports, const std::string& name)
{
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].Name == name)
            return int(i);
    return -1;
}

// What the backend hands to the sequencer, with scripted answers (0 once
// they run out).
class TRecordingOutput final : public TAlsaOutput {
public:
    struct TEvent {
        int Type, Client, Port, Channel, Param, Value;
        bool Direct;
        std::vector<std::uint8_t> Bytes; // a SysEx piece
    };
    int output(snd_seq_event_t& ev) override
    {
        ++Calls;
        int answer = 0;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        if (answer < 0)
            return answer;
        TEvent e{ev.type, ev.dest.client, ev.dest.port, 0, 0, 0, ev.queue == SND_SEQ_QUEUE_DIRECT, {}};
        if (ev.type == SND_SEQ_EVENT_SYSEX) {
            const auto* p = static_cast<const std::uint8_t*>(ev.data.ext.ptr);
            e.Bytes.assign(p, p + ev.data.ext.len);
        } else if (ev.type == SND_SEQ_EVENT_NOTEON || ev.type == SND_SEQ_EVENT_NOTEOFF) {
            e.Channel = ev.data.note.channel;
            e.Param = ev.data.note.note;
            e.Value = ev.data.note.velocity;
        } else {
            e.Channel = ev.data.control.channel;
            e.Param = int(ev.data.control.param);
            e.Value = ev.data.control.value;
        }
        Events.push_back(std::move(e));
        return int(sizeof ev);
    }
    std::deque<int> Answers;
    std::vector<TEvent> Events;
    int Calls = 0;
};

} // namespace

TEST(SonarchAlsa, SendingPathWithoutTheSequencer)
{
    TRecordingOutput out;
    TAlsaBackend alsa(out);
    const int port = (20 << 8) | 1; // client 20, port 1
    ASSERT_TRUE(alsa.openOutput(port));
    EXPECT_FALSE(alsa.openOutput(-1));

    const std::uint8_t on[] = {0x91, 60, 100}, ctrl[] = {0xB2, 7, 90}, bend[] = {0xE0, 0, 64};
    alsa.send(port, on, 3);
    alsa.send(port, ctrl, 3);
    alsa.send(port, bend, 3);
    std::vector<std::uint8_t> sysex(600);
    for (std::size_t i = 0; i < sysex.size(); ++i)
        sysex[i] = std::uint8_t(i % 128);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    alsa.send(port, sysex.data(), sysex.size());
    alsa.send(0x10000, on, 3); // no such address: nothing goes out

    ASSERT_EQ(out.Events.size(), 3u + 3u);
    for (const auto& e : out.Events) {
        EXPECT_EQ(e.Client, 20);
        EXPECT_EQ(e.Port, 1);
        EXPECT_TRUE(e.Direct);
    }
    EXPECT_EQ(out.Events[0].Type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ((std::vector<int>{out.Events[0].Channel, out.Events[0].Param, out.Events[0].Value}),
              (std::vector<int>{1, 60, 100}));
    EXPECT_EQ(out.Events[1].Type, SND_SEQ_EVENT_CONTROLLER);
    EXPECT_EQ((std::vector<int>{out.Events[1].Channel, out.Events[1].Param, out.Events[1].Value}),
              (std::vector<int>{2, 7, 90}));
    EXPECT_EQ(out.Events[2].Type, SND_SEQ_EVENT_PITCHBEND);
    EXPECT_EQ(out.Events[2].Value, 0); // the middle
    // The SysEx in pieces of at most kSysexPiece bytes, together the message.
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 3; i < out.Events.size(); ++i) {
        EXPECT_EQ(out.Events[i].Type, SND_SEQ_EVENT_SYSEX);
        EXPECT_LE(out.Events[i].Bytes.size(), TAlsaBackend::kSysexPiece);
        joined.insert(joined.end(), out.Events[i].Bytes.begin(), out.Events[i].Bytes.end());
    }
    EXPECT_EQ(joined, sysex);
    EXPECT_EQ(alsa.refusedEvents(), 0u);
}

TEST(SonarchAlsa, RefusedEventsAreTriedAgainThenCounted)
{
    TRecordingOutput out;
    TAlsaBackend alsa(out);
    const std::uint8_t on[] = {0x90, 60, 100};
    // A full pool for a moment: sent on the third try.
    out.Answers = {-EAGAIN, -EAGAIN};
    alsa.send(0x1400, on, 3);
    EXPECT_EQ(out.Calls, 3);
    EXPECT_EQ(out.Events.size(), 1u);
    EXPECT_EQ(alsa.refusedEvents(), 0u);
    // Full for longer: given up after the last try, and counted.
    out.Calls = 0;
    out.Answers.assign(TAlsaBackend::kSendTries, -EAGAIN);
    alsa.send(0x1400, on, 3);
    EXPECT_EQ(out.Calls, TAlsaBackend::kSendTries);
    EXPECT_EQ(alsa.refusedEvents(), 1u);
    // Any other refusal is not tried again.
    out.Calls = 0;
    out.Answers = {-EPERM};
    alsa.send(0x1400, on, 3);
    EXPECT_EQ(out.Calls, 1);
    EXPECT_EQ(alsa.refusedEvents(), 2u);
    EXPECT_EQ(out.Events.size(), 1u);
}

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
    list->RecordEnd = 400; // room for messages that a loaded machine delays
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
    ASSERT_TRUE(snrtest::waitUntilStopped(engine));

    const auto notes = engine.recordedNotes();
    const auto ctrls = engine.recordedControllers();
    const auto sx = engine.recordedSysex();
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_EQ(ctrls.size(), 3u);
    ASSERT_EQ(sx.size(), 1u);
    EXPECT_EQ(sx[0].Bytes, sysex);
    // Recorded at its arrival: never before it was due to be sent (a tick
    // for rounding), late by at most 100 ms on a loaded machine.
    auto arrivedFor = [](std::int64_t tick, std::int64_t sent) { return tick >= sent - 1 && tick <= sent + 40; };
    const struct { TRecordedEvent e; } want[] = {{{0x90, 60, 100, 0, 0}}, {{0x80, 60, 0, 0, 30}}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(notes[i].Status, want[i].e.Status);
        EXPECT_EQ(notes[i].Data1, want[i].e.Data1);
        EXPECT_EQ(notes[i].Data2, want[i].e.Data2);
        EXPECT_TRUE(arrivedFor(notes[i].Tick, want[i].e.Tick)) << i << ": " << notes[i].Tick;
    }
    EXPECT_EQ(ctrls[0], (TRecordedEvent{0xB0, 7, 90, 0, ctrls[0].Tick}));
    EXPECT_TRUE(arrivedFor(ctrls[0].Tick, 10)) << ctrls[0].Tick;
    EXPECT_EQ(ctrls[1].Status, 0xE0);
    EXPECT_EQ(ctrls[1].Data2, 64);
    EXPECT_TRUE(arrivedFor(ctrls[1].Tick, 40)) << ctrls[1].Tick;
    EXPECT_EQ(ctrls[2], (TRecordedEvent{0xC3, 12, 0, 0, ctrls[2].Tick}));
    EXPECT_TRUE(arrivedFor(ctrls[2].Tick, 40)) << ctrls[2].Tick;
    EXPECT_LE(ctrls[0].Tick, ctrls[1].Tick);
}

} // namespace test_sonarch_alsa
} // namespace
