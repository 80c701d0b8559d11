// The song window playing a song on the real engine with the capture
// backend and the virtual clock: notes at their times and channels, hidden
// tracks, the loop over selected score bars, the metronome, an edit heard
// while playing, and the controller reports taken into the mixer values.
#include <gtest/gtest.h>

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "song/u_SonarchLink.h"
#include "song/u_SongPlayList.h"
#include "song/u_Undo.h"
#include "song_test_support.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"

namespace {
namespace test_song_engine {

using namespace songtest;

namespace {

// Four quarters of 96 ticks. At 5 ms a tick a bar lasts 1920 ms; both constants hold only with the
// resolution and tempo that SetUp gives the engine and the song.
constexpr std::int32_t Bar = 384;
constexpr std::int64_t Ms = 1000000;
constexpr std::int64_t TickNs = 5 * Ms; // 125 beats a minute at 96 ticks per quarter

// The defaulted comparison takes time, port and bytes together, so comparing two vectors of these
// also checks the order of sending.
struct Note {
    std::int64_t Ns;
    int Port;
    std::vector<std::uint8_t> Bytes;
    bool operator==(const Note&) const = default;
};

class SongEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        engine.addBackend(capture);
        engine.setResolution(96);
        TPortSet outs;
        outs.set(0);
        outs.set(1);
        engine.openPorts(outs, TPortSet{}, -1);
        CreateFirstInstrLib("/nonexistent/", "test.lbr", lib, 2);
        ASSERT_TRUE(lib);
        ASSERT_NE(lib->FindDeviceByPort(1), nullptr);
        metronome = TMetronome::CreateDefault();
        // The environment holds plain pointers, so the library and the metronome must exist before
        // this line and outlive the song window that is given it.
        env = {lib.get(), metronome.get(), nullptr};
        song.GlobalCtrlColl.AddTempo(0, 125);
    }
    void TearDown() override
    {
        // The engine stops while the window still exists, since the notify target set in make()
        // calls into it.
        engine.stop();
        MainSettings.reset();
    }

    // A used track on the device of the port and the channel.
    TTrackHeader& track(int number, int port, std::uint8_t channel)
    {
        TTrackHeader& t = song.Track(number);
        // The device is looked up by port and dereferenced at once, so the library must have one
        // for that port; SetUp asserts this for port 1.
        const TInstrDef piano(lib->FindDeviceByPort(port)->DevName, "Piano", "acoustic Grand Piano");
        t.Setup("T", 2, channel, 0, 100, 0, &piano, true);
        return t;
    }
    TPart* part(TTrackHeader& t, std::int32_t firstBar, std::int32_t bars)
    {
        int index = 0;
        // Bars count from zero and the end tick is inclusive: firstBar 1 with one bar covers ticks
        // 384 to 767.
        return t.AddPart("p", firstBar * Bar, (firstBar + bars) * Bar - 1, 2, bars, firstBar, index);
    }
    // The tick counts from the start of the part, not of the song. Both messages are stored with
    // channel 0 in the status byte; the track's channel appears only in what is sent, such as 0x92
    // for channel 2.
    static void note(TPart* p, std::int32_t tick, std::uint8_t key, std::int32_t length)
    {
        p->NoteList.AddMsg(tick, 144, key, 100);
        p->NoteList.AddMsg(tick + length, 128, key, 0);
    }
    // The time is absolute on the virtual clock, not a step from the last call, so successive
    // calls in a test must grow.
    void at(std::int64_t ns) { engine.advanceTo(ns); }
    // The notes (note-on and note-off) sent so far.
    std::vector<Note> notes() const
    {
        std::vector<Note> out;
        // The mask keeps status bytes 0x80 to 0x9F on any channel: 0x95 gives 0x80 and stays,
        // while a controller such as 0xB5 gives 0xA0 and is dropped.
        for (const auto& m : capture->messages())
            if (!m.Bytes.empty() && ((m.Bytes[0] & 0xE0) == 0x80))
                out.push_back({m.TimeNs, m.Output, m.Bytes});
        return out;
    }
    // The status must match with its channel, and a note-on with velocity 0 is not counted because
    // in MIDI it is a release.
    int count(std::uint8_t status, std::uint8_t key) const
    {
        int n = 0;
        for (const auto& m : capture->messages())
            if (m.Bytes.size() == 3 && m.Bytes[0] == status && m.Bytes[1] == key && m.Bytes[2] > 0)
                ++n;
        return n;
    }

    // The order of these members matters: the capture backend and the engine are built on the
    // clock, the link on the engine and the scope on the link. The window comes last, so it is
    // destroyed before the song and the environment it works on.
    std::shared_ptr<snr::TVirtualClock> clock = std::make_shared<snr::TVirtualClock>();
    std::shared_ptr<snr::TCaptureBackend> capture = std::make_shared<snr::TCaptureBackend>(*clock, 2, 0);
    snr::TSonarchEngine engine{clock};
    TSonarchLink link{engine};
    TLinkScope scope{&link};
    std::unique_ptr<TInstrLib> lib;
    std::unique_ptr<TMetronome> metronome;
    TSongEnvironment env;
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    std::unique_ptr<TSongControl> sc;

    // The song window on the song in a view; the engine's controller
    // reports go to it, as the main window hands them on.
    void make(std::uint8_t view)
    {
        sc = std::make_unique<TSongControl>(factory, host, env);
        // The lambda reads sc when a report arrives, not when it is set. Reports with another
        // message or other low 16 bits of w are ignored.
        engine.setNotifyTarget([this](std::uint32_t m, std::uint32_t w, std::int32_t l) {
            if (m == snr::kNotifyMessage && (w & 0xFFFF) == 131)
                sc->ApplyMixerUpdate(w, l);
        });
        // The view is stored on the song before SetSong, so that the window finds it when it takes
        // the song. With the score view, factory.LastScore can be used after make().
        TSongViewRecord::ViewKind(song) = view;
        sc->SetSong("song.tsn", "", false, &song);
    }
    void play(std::int32_t tick = 0)
    {
        sc->PreparePlayback(tick);
        sc->StartPlayer();
    }
};
using SongEngineBound = SongEngine;

TEST_F(SongEngineBound, TwoTracksPlayTheirNotesAtSongTicksOnTheirChannels)
{
    TTrackHeader& a = track(2, 0, 2);
    note(part(a, 1, 1), 0, 60, 48); // the part starts at bar 2
    TTrackHeader& b = track(3, 1, 5);
    TPart* pb = part(b, 0, 2);
    note(pb, 96, 64, 96);
    note(pb, 432, 64, 48); // a key struck again in the next bar
    make(songview::Sequencer);
    play();
    // 4000 ms is tick 800, past the end of the last part at tick 767, so the engine has had time
    // to stop by itself.
    at(4000 * Ms);
    // The part of the first track starts at tick 384, so its note at 0 is expected there. At tick
    // 432 two messages share a time, and the list fixes the release on port 0 before the note-on
    // on port 1.
    const std::vector<Note> expected{
        {96 * TickNs, 1, {0x95, 64, 100}},  {192 * TickNs, 1, {0x85, 64, 0}}, {384 * TickNs, 0, {0x92, 60, 100}},
        {432 * TickNs, 0, {0x82, 60, 0}},   {432 * TickNs, 1, {0x95, 64, 100}}, {480 * TickNs, 1, {0x85, 64, 0}},
    };
    EXPECT_EQ(notes(), expected);
    // Each track selected its sound and set its volume before its first note.
    const auto all = capture->messages();
    // Finds the earliest message with this status in sending order, or the end of the list; the
    // iterator is tested before it is dereferenced for a new status.
    auto first = [&](std::uint8_t status) {
        return std::find_if(all.begin(), all.end(), [&](const auto& m) { return m.Bytes[0] == status; });
    };
    ASSERT_NE(first(0xC2), all.end());
    EXPECT_EQ(first(0xC2)->TimeNs, 0);
    ASSERT_NE(first(0xB5), all.end());
    EXPECT_EQ(first(0xC5)->Output, 1);
    EXPECT_FALSE(engine.playing()) << "the song ends after its last part";
}

TEST_F(SongEngineBound, AHiddenTrackIsSilent)
{
    TTrackHeader& a = track(2, 0, 0);
    note(part(a, 0, 1), 0, 60, 48);
    TTrackHeader& b = track(3, 1, 1);
    note(part(b, 0, 1), 0, 62, 48);
    b.Condition = ntc::Hide;
    TTrackHeader& c = track(4, 1, 2);
    note(part(c, 0, 1), 0, 64, 48);
    c.Condition = ntc::SoloHide;
    make(songview::Sequencer);
    play();
    at(3000 * Ms);
    // Only the audible track uses port 0. Any message on port 1, even a sound or volume setting,
    // would therefore come from one of the two hidden tracks.
    for (const auto& m : capture->messages())
        EXPECT_EQ(m.Output, 0) << int(m.Bytes[0]);
    EXPECT_EQ(count(0x90, 60), 1);
}

TEST_F(SongEngineBound, LoopModeNinetyNineRepeatsTheSelectedBars)
{
    TTrackHeader& a = track(2, 0, 0);
    TPart* p = part(a, 0, 4);
    note(p, 0, 60, 48);
    note(p, Bar + 96, 62, 48);
    note(p, 2 * Bar, 70, 48); // after the selection
    make(songview::Score);
    // First and Last are bar indexes, both included: 0 and 1 select ticks 0 to 767, so the note at
    // tick 768 is the first one outside. They are set before play(), after which the loop mode is
    // checked.
    factory.LastScore->First = 0;
    factory.LastScore->Last = 1;
    factory.LastScore->LayoutEnd = 4 * Bar - 1;
    play();
    ASSERT_EQ(song.PlayParams.LoopMode, 99);
    // One pass is 768 ticks or 3840 ms. The extra millisecond enters the fourth pass, so key 60 at
    // its start sounds four times and key 62 at tick 480 three times.
    at(3 * 2 * Bar * TickNs + Ms); // three passes
    EXPECT_EQ(count(0x90, 60), 4);
    EXPECT_EQ(count(0x90, 62), 3);
    EXPECT_EQ(count(0x90, 70), 0);
    EXPECT_TRUE(engine.playing());
}

TEST_F(SongEngineBound, TheMetronomeClicksOnEveryBeat)
{
    TTrackHeader& a = track(2, 0, 0);
    note(part(a, 0, 2), 0, 60, 48);
    make(songview::Sequencer);
    sc->SetMetronome(true);
    play();
    // Stops 1 ms before tick 768, so the click that would open a third bar cannot be counted.
    at(2 * Bar * TickNs - Ms);
    std::vector<std::pair<std::int64_t, int>> clicks;
    // Times are divided by the tick length to compare clicks in ticks: 480 ms becomes 96. The
    // first beat of a bar has velocity 127, the others 64.
    for (const auto& m : capture->messages())
        if (m.Bytes.size() == 3 && m.Bytes[0] == 0x99 && m.Bytes[1] == 37 && m.Bytes[2] > 0)
            clicks.push_back({m.TimeNs / TickNs, m.Bytes[2]});
    const std::vector<std::pair<std::int64_t, int>> expected{{0, 127},   {96, 64},  {192, 64}, {288, 64},
                                                             {384, 127}, {480, 64}, {576, 64}, {672, 64}};
    EXPECT_EQ(clicks, expected);
}

TEST_F(SongEngineBound, AnEditDuringPlaybackIsHeardAtTheNextPass)
{
    TTrackHeader& a = track(2, 0, 0);
    TPart* p = part(a, 0, 2);
    note(p, 0, 60, 48);
    make(songview::Score);
    factory.LastScore->First = 0;
    factory.LastScore->Last = 1;
    factory.LastScore->LayoutEnd = 2 * Bar - 1;
    play();
    at(300 * TickNs);
    ASSERT_EQ(engine.position(), 300);
    // An edit puts a note before the position and one after it.
    note(p, 192, 72, 48);
    note(p, 500, 74, 48);
    // The notes were written straight into the part; adding the undo record is the only call that
    // tells the window of the edit. Tick 192 has already passed at position 300, so key 72 waits
    // for the next pass, while key 74 at tick 500 still sounds in this one.
    sc->AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    at(2 * Bar * TickNs - Ms); // to the end of this pass
    EXPECT_EQ(count(0x90, 72), 0);
    EXPECT_EQ(count(0x90, 74), 1);
    // Ends 1 ms before the third pass, which keeps the count of key 60 at two.
    at(4 * Bar * TickNs - Ms); // the next pass
    EXPECT_EQ(count(0x90, 72), 1);
    EXPECT_EQ(count(0x90, 74), 2);
    EXPECT_EQ(count(0x90, 60), 2);
}

TEST_F(SongEngineBound, AnEditWhileRecordingIsHeardAndTheRecordingGoesOn)
{
    TTrackHeader& a = track(2, 0, 0);
    TPart* p = part(a, 0, 4);
    note(p, 0, 60, 48);
    make(songview::Sequencer);
    // StartRecording also sets the song playing, so play() is not called here.
    ASSERT_TRUE(sc->StartRecording(0));
    at(100 * TickNs);
    note(p, 300, 72, 48);
    sc->AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    at(400 * TickNs);
    EXPECT_EQ(count(0x90, 72), 1);
    EXPECT_TRUE(engine.recording());
    // Position 400 after 400 ticks of time shows that the edit neither restarted nor delayed the
    // run.
    EXPECT_EQ(engine.position(), 400);
}

TEST_F(SongEngineBound, ControllerReportsChangeOnlyTheirMixerField)
{
    TTrackHeader& a = track(2, 0, 0);
    TPart* p = part(a, 0, 1);
    note(p, 0, 60, 48);
    p->CtrlList.AddMsg(10, 176, 7, 50);
    p->CtrlList.AddMsg(20, 176, 91, 40);
    make(songview::Sequencer);
    // The starting values differ from those the controllers send, so a field written by mistake
    // would show.
    a.CurrentVolume = 99;
    for (auto& s : a.MixerStates)
        s.Value = 11;
    play();
    // Tick 15 lies between the two controllers: volume 50 from tick 10 has arrived, the value 40
    // from tick 20 has not.
    at(15 * TickNs);
    EXPECT_EQ(a.CurrentVolume, 50);
    EXPECT_EQ(a.MixerStates[1].Value, 11);
    at(30 * TickNs);
    EXPECT_EQ(a.CurrentVolume, 50);
    EXPECT_EQ(a.MixerStates[0].Value, 11);
    EXPECT_EQ(a.MixerStates[1].Value, 40);
    EXPECT_EQ(a.MixerStates[2].Value, 11);
}

TEST_F(SongEngineBound, TrackVolumesFollowTheVolumeInForceAtTheTick)
{
    TTrackHeader& a = track(2, 0, 0);
    TPart* p = part(a, 0, 2);
    p->CtrlList.AddMsg(0, 176, 7, 60);
    p->CtrlList.AddMsg(Bar, 176, 7, 90);
    TTrackHeader& empty = track(3, 0, 1); // used, without parts
    make(songview::Sequencer);
    a.CurrentVolume = 60;
    empty.CurrentVolume = 5;
    // Clears what opening the window logged, so the log holds only the redraws of the call under
    // test.
    log.clear();
    // Nothing is playing; the volume is found from the tick alone. Tick 394 lies after the change
    // at 384, giving 90. The track without parts has no volume in force and keeps its 5.
    sc->UpdateTrackVolumes(Bar + 10);
    EXPECT_EQ(a.CurrentVolume, 90);
    EXPECT_EQ(empty.CurrentVolume, 5);
    EXPECT_EQ(log, (Log{"tape volume 2"}));
    // Unchanged: nothing is redrawn.
    log.clear();
    sc->UpdateTrackVolumes(Bar + 20);
    EXPECT_TRUE(log.empty());
    // Going back to an earlier tick finds the 60 set at tick 0 again, so the calls need not follow
    // song order.
    sc->UpdateTrackVolumes(10);
    EXPECT_EQ(a.CurrentVolume, 60);
    EXPECT_EQ(log, (Log{"tape volume 2"}));
}

TEST_F(SongEngineBound, ARefusedRecordingLeavesTheWindowIdle)
{
    TTrackHeader& a = track(2, 0, 0);
    note(part(a, 0, 1), 0, 60, 48);
    make(songview::Sequencer);
    play();
    // The engine refuses a recording while it plays.
    EXPECT_FALSE(sc->StartRecording(0));
    // The refused recording also ends the window's playing state that play() had begun.
    EXPECT_FALSE(sc->Playing());
    EXPECT_EQ(sc->RecordingState(), RecordingNone);
    engine.stop();
    // The same window must be able to record once the engine is stopped, so the refusal may leave
    // no state behind that blocks it.
    EXPECT_TRUE(sc->StartRecording(0));
    EXPECT_TRUE(engine.recording());
}

} // namespace

} // namespace test_song_engine
} // namespace
