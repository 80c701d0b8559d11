// Port lists asked for while ports are open and notes sound: the open ports
// stay open, every note ends; a port that vanished closes.
#include "sonarch_fixture.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {
namespace test_sonarch_ports {

using namespace snrtest;

namespace {

// Two tracks of notes, one on each output port, at 5 ms a tick.
std::unique_ptr<TPlayList> notesOnBothPorts()
{
    auto l = std::make_unique<TPlayList>();
    l->Tempos = {{0, 125.0}};
    l->Tracks.resize(2);
    for (int k = 0; k < 4; ++k) {
        l->Tracks[0].Events.push_back({k * 24, 0x90, std::uint8_t(60 + k), 100, -1});
        l->Tracks[0].Events.push_back({k * 24 + 40, 0x80, std::uint8_t(60 + k), 0, -1});
    }
    l->Tracks[1].Port = 1;
    l->Tracks[1].Events = {{10, 0x90, 70, 90, -1}, {100, 0x80, 70, 0, -1}, {100, 0x90, 72, 90, -1},
                           {150, 0x80, 72, 0, -1}};
    l->EndTick = 200;
    return l;
}

// Keys still sounding per (output, key) after the captured messages. A
// note-off of a key that does not sound changes nothing (the player sends
// one when the port was shut as its note-on fell due).
std::map<std::pair<int, int>, int> sounding(const std::vector<TCapturedMessage>& got)
{
    std::map<std::pair<int, int>, int> on;
    for (const auto& m : got) {
        const int kind = m.Bytes[0] & 0xF0;
        if (kind == 0x90 && m.Bytes[2] > 0)
            ++on[{m.Output, m.Bytes[1]}];
        else if ((kind == 0x80 || kind == 0x90) && on[{m.Output, m.Bytes[1]}] > 0)
            --on[{m.Output, m.Bytes[1]}];
    }
    std::erase_if(on, [](const auto& e) { return e.second == 0; });
    return on;
}

int notesOn(const std::vector<TCapturedMessage>& got, int output)
{
    int n = 0;
    for (const auto& m : got)
        n += m.Output == output && (m.Bytes[0] & 0xF0) == 0x90 && m.Bytes[2] > 0;
    return n;
}

} // namespace

TEST_F(EngineFixture, PortQueriesWhilePlayingKeepPortsOpenAndEndEveryNote)
{
    engine->loadSong(notesOnBothPorts());
    engine->startPlayback();
    at(60); // tick 12: notes sound on both ports
    EXPECT_EQ(engine->outputPorts().size(), 2u);
    at(130);
    EXPECT_EQ(engine->inputPorts().size(), 1u);
    at(510); // tick 102: the second note of port 1 has just begun
    EXPECT_EQ(engine->outputPorts().size(), 2u);
    at(2000);
    EXPECT_FALSE(engine->playing());
    auto got = capture->messages();
    EXPECT_EQ(notesOn(got, 0), 4);
    EXPECT_EQ(notesOn(got, 1), 2);
    EXPECT_TRUE(sounding(got).empty());

    // Single messages and input after the queries.
    capture->clear();
    engine->sendShort(1, 0xB0, 7, 100);
    ASSERT_EQ(capture->messages().size(), 1u);
    EXPECT_EQ(capture->messages()[0].Bytes, bytes({0xB0, 7, 100}));
    posted.clear();
    engine->setInputForwarding(true);
    capture->inject(0, bytes({0x90, 64, 1}));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].Message, kInputMessage);

    // And a whole playback after them.
    capture->clear();
    engine->relocate(0, notesOnBothPorts());
    engine->startPlayback();
    at(5000);
    got = capture->messages();
    EXPECT_EQ(notesOn(got, 0), 4);
    EXPECT_EQ(notesOn(got, 1), 2);
    EXPECT_TRUE(sounding(got).empty());
}

TEST_F(EngineFixture, AVanishedPortClosesAndTheOthersPlayOn)
{
    engine->loadSong(notesOnBothPorts());
    engine->startPlayback();
    at(60); // notes sound on both ports
    capture->setPortCounts(1, 1);
    EXPECT_EQ(engine->outputPorts().size(), 1u);
    capture->setPortCounts(2, 1); // back, but it was gone: closed until opened again
    EXPECT_EQ(engine->outputPorts().size(), 2u);
    at(2000);
    const auto got = capture->messages();
    EXPECT_EQ(notesOn(got, 0), 4);
    EXPECT_EQ(notesOn(got, 1), 1); // the one before it vanished
    for (const auto& m : got)
        EXPECT_TRUE(m.Output == 0 || m.TimeNs < 60 * kMs);
    const auto left = sounding(got);
    ASSERT_EQ(left.size(), 1u); // the note the vanished port took with it
    EXPECT_EQ(left.begin()->first, std::make_pair(1, 70));

    capture->clear();
    TPortSet outs;
    outs.set(0);
    outs.set(1);
    engine->openPorts(outs, TPortSet{}, 0);
    engine->sendShort(1, 0xB0, 7, 100);
    EXPECT_EQ(capture->messages().size(), 1u);
}

TEST_F(EngineFixture, PortsTheEngineHoldsFollowTheirDevicesWhenNumbersMove)
{
    // A second device after the capture outputs: when a capture output
    // vanishes, that device's number moves down, and the thru instrument
    // and the time code output set on it go with it.
    auto second = std::make_shared<TCaptureBackend>(*clock, 1, 0);
    engine->addBackend(second);
    TPortSet outs;
    outs.set(0);
    outs.set(1);
    outs.set(2);
    engine->openPorts(outs, TPortSet{}, 0);
    engine->setThruInstrument({2, 3, {}});
    engine->setThru(true);
    engine->setTimeCode(TFrameFormat::Fps25, -1, 2);
    capture->setPortCounts(1, 1);
    ASSERT_EQ(engine->outputPorts().size(), 2u);
    capture->inject(0, bytes({0x90, 60, 100}));
    engine->loadSong(notesOnBothPorts());
    engine->sendTimeCode();
    engine->startPlayback();
    at(5);
    const auto got = second->messages();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].Bytes, bytes({0x93, 60, 100}));
    EXPECT_EQ(got[1].Bytes[0], 0xF0); // the full time code message at the start
}

namespace {

// The capture backend behind an output that takes long to open, as the
// synth does while it loads its sound font: opening lasts until the held
// condition says so.
class TSlowOpening final : public TMidiBackend {
public:
    TSlowOpening(std::shared_ptr<TCaptureBackend> capture, std::function<bool()> opened)
        : m_capture(std::move(capture)), m_opened(std::move(opened))
    {
    }
    std::vector<TPortInfo> outputs() override { return m_capture->outputs(); }
    std::vector<TPortInfo> inputs() override { return m_capture->inputs(); }
    bool openOutput(int output) override
    {
        if (m_opened && !waitUntil(m_opened))
            return false;
        return m_capture->openOutput(output);
    }
    void closeAll() override { m_capture->closeAll(); }
    void send(int output, const std::uint8_t* data, std::size_t size) override { m_capture->send(output, data, size); }
    bool listen(int input, bool on) override { return m_capture->listen(input, on); }
    void setInputHandler(TInputFn fn) override { m_capture->setInputHandler(std::move(fn)); }

private:
    std::shared_ptr<TCaptureBackend> m_capture;
    std::function<bool()> m_opened;
};

std::string describe(const std::vector<TCapturedMessage>& got)
{
    std::string r;
    for (const auto& m : got) {
        r += std::to_string(m.TimeNs / kMs) + " ms:";
        for (std::uint8_t b : m.Bytes)
            r += " " + std::to_string(b);
        r += "\n";
    }
    return r;
}

} // namespace

TEST(SonarchPorts, OpeningPortsWhilePlayingLeavesNoNoteHanging)
{
    // While the ports open again the player goes on; a note-off due then
    // would be lost, so what sounds ends before the ports close. Key 60
    // starts at a crawl (its note-off is minutes away, so it surely sounds
    // when the ports are opened, however late this thread runs); once the
    // ports are shut the tempo rises and the opening lasts until the player
    // is past that note-off.
    auto clock = std::make_shared<TRealClock>();
    auto capture = std::make_shared<TCaptureBackend>(*clock, 1, 0);
    TSonarchEngine* reopening = nullptr;
    std::int32_t shutAt = -1; // the position when the ports had shut
    auto opened = [&] {
        if (!reopening)
            return true;
        if (shutAt < 0) {
            shutAt = reopening->position();
            reopening->setTempo(125.0); // 5 ms a tick: key 60 ends 200 ms on
        }
        return reopening->position() > 42;
    };
    TSonarchEngine engine(clock);
    engine.addBackend(std::make_shared<TSlowOpening>(capture, opened));
    engine.setResolution(96);
    TPortSet outs;
    outs.set(0);
    engine.openPorts(outs, TPortSet{}, -1);
    auto l = std::make_unique<TPlayList>();
    l->Tracks.resize(1);
    l->Tracks[0].Events = {{0, 0x90, 60, 100, -1}, {40, 0x80, 60, 0, -1}, {60, 0x90, 62, 100, -1},
                           {70, 0x80, 62, 0, -1}};
    l->EndTick = 80;
    engine.setTempo(1.0); // 625 ms a tick
    engine.loadSong(std::move(l));
    engine.startPlayback();
    ASSERT_TRUE(waitUntil([&] { return !capture->messages().empty(); })); // key 60 sounds
    reopening = &engine;
    engine.openPorts(outs, TPortSet{}, -1); // key 60 would end meanwhile
    reopening = nullptr;
    ASSERT_TRUE(waitUntilStopped(engine));
    EXPECT_GE(shutAt, 0);
    EXPECT_LT(shutAt, 40); // shut while key 60 sounded
    const auto got = capture->messages();
    EXPECT_TRUE(sounding(got).empty()) << describe(got);
    // The port works again.
    capture->clear();
    engine.sendShort(0, 0xB0, 7, 100);
    EXPECT_EQ(capture->messages().size(), 1u);
}

} // namespace test_sonarch_ports
} // namespace
