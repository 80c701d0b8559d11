// Play and record control of the song window: the play parameters it fills
// for each case, the order of its engine calls, recording start and
// refusal, the engine's controller reports and the record track.
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "model/u_InstrDef.h"
#include "model/u_Part.h"
#include "song/u_Undo.h"
#include "song_test_support.h"

namespace {
namespace test_song_play {

using namespace songtest;

namespace {

constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks per quarter

// Fixture shared by the play tests. The member order matters: the factory keeps a reference to the
// log, the control takes pointers to the metronome and the sync record, and the scope takes the
// address of the link, so each must be declared after what it uses. Tests call bind() before they
// expect panes or engine calls.
class SongPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MainSettings is a global, so each test gets a fresh one and TearDown drops it; a setting
        // changed by one test cannot reach the next.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // Three different values, so that the arguments of the "69 1 2 3" call in the time code
        // test would show a mix-up of the fields.
        sync.FrameFormat = 1;
        sync.InPort = 2;
        sync.OutPort = 3;
    }
    void TearDown() override { MainSettings.reset(); }

    // Attaches the song with the given view. The view kind has to be in the song before SetSong
    // runs, and the engine calls made up to then are cleared so that a test sees only those it
    // causes itself.
    void bind(std::uint8_t kind)
    {
        TSongViewRecord::ViewKind(song) = kind;
        control.Resize(640, 480);
        control.SetSong("song.tsn", "", false, &song);
        link.Calls.clear();
    }
    // Adds a part by bars, with firstBar counted from 0 and the end tick inclusive: addPart(2, 1,
    // 2) covers ticks 384 to 1151. An unused track is first brought into use through its
    // Condition.
    TPart* addPart(int track, std::int32_t firstBar, std::int32_t bars)
    {
        TTrackHeader& t = song.Track(track);
        if (t.IsUnused())
            t.Condition = 0;
        int index = 0;
        return t.AddPart("p", firstBar * Bar, (firstBar + bars) * Bar - 1, 2, bars, firstBar, index);
    }

    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    std::unique_ptr<TMetronome> metronome = TMetronome::CreateDefault();
    TMIDISync sync;
    TSongControl control{factory, host, {nullptr, metronome.get(), &sync}};
    TOrdinalLink link;
    TLinkScope scope{&link};
};

TEST_F(SongPlay, TheRecordOfASongWithoutParts)
{
    bind(songview::NoPane);
    // A stale value, which shows that FillPlayRecord resets the loop mode instead of leaving it.
    song.PlayParams.LoopMode = 5;
    control.FillPlayRecord();
    const TPlayParams& p = song.PlayParams;
    EXPECT_EQ(p.StartTick, 0);
    // With no part to give an end, playback runs to the tick just below RecordStart. RecordStart
    // therefore lies behind the end and RecordEnd is 0, so that no tick falls into the record
    // range.
    EXPECT_EQ(p.EndTick, 1658879999);
    EXPECT_EQ(p.LoopStart, 0);
    EXPECT_EQ(p.LoopEnd, 0);
    EXPECT_EQ(p.LoopMode, 0);
    EXPECT_EQ(p.TrackCount, 64);
    EXPECT_EQ(p.RecordStart, 1658880000);
    EXPECT_EQ(p.RecordEnd, 0);
    // The addresses are compared: the play parameters refer to the song's own lists and hold no
    // copies, so an edit to a list shows without another fill.
    EXPECT_EQ(p.Karaoke, &song.KaraokeList);
    EXPECT_EQ(p.ChordDisplay, &song.ScoreChordList);
    EXPECT_EQ(p.GlobalCtrls, &song.GlobalCtrlColl);
    EXPECT_EQ(p.Meters, song.TaktArtList.get());
    EXPECT_EQ(p.Activities, &song.Activities);
    EXPECT_EQ(p.Metronome, metronome.get());

    // The part on the higher track ends first, at 383, while the one on track 2 ends at 1151. The
    // end must be the greatest end over the tracks, not that of the last track looked at.
    addPart(2, 1, 2);
    addPart(5, 0, 1);
    control.FillPlayRecord();
    EXPECT_EQ(song.PlayParams.EndTick, 3 * Bar - 1);
}

TEST_F(SongPlay, TheLoopRangeBySequencerAndScoreSelection)
{
    song.TaktArtList->SetMeter(2 * Bar, MakeMeterStyle(3, 4)); // bars 3 on in 3/4
    // BarToTick counts bars from 1: bars 1 and 2 take 384 ticks each, later ones 3 * 96 = 288, so
    // bar 5 starts at 768 + 576 = 1344.
    ASSERT_EQ(song.TaktArtList->BarToTick(5), 2 * Bar + 2 * 288);
    // One row per view and selection. The tape fields are read only when a sequencer pane exists,
    // and first and last, bars counted from 0, only when a score pane does; the last three fields
    // are the expected loop.
    struct Case {
        const char* name;
        std::uint8_t view;
        std::int32_t tapeStart, tapeEnd;
        int tapeMode;
        std::int32_t first, last;
        std::int32_t loopStart, loopEnd;
        int mode;
    } cases[] = {
        {"sequencer loop", songview::Sequencer, 96, 768, 2, -1, -1, 96, 767, 2},
        {"sequencer without loop", songview::Sequencer, -1, 768, 2, -1, -1, 0, 0, 0},
        {"sequencer loop end 0", songview::Sequencer, 0, 0, 1, -1, -1, 0, 0, 0},
        {"no pane", songview::NoPane, 0, 0, 0, -1, -1, 0, 1000, 0},
        {"score, nothing selected", songview::Score, 0, 0, 0, -1, -1, 0, 1000, 0},
        {"score, one bar", songview::Score, 0, 0, 0, 1, 1, 0, 1000, 0},
        {"score, two bars", songview::Score, 0, 0, 0, 0, 1, 0, 2 * Bar - 1, 99},
        {"score, bars into 3/4", songview::Score, 0, 0, 0, 1, 3, Bar, 2 * Bar + 2 * 288 - 1, 99},
    };
    bind(songview::NoPane);
    for (const auto& c : cases) {
        // The view is switched on a control that already has its song, so the panes come and go
        // between the rows. Which stub gets the row's values therefore depends on the pane that
        // exists now.
        control.SetViewKind(c.view, true);
        if (control.TapePane())
            factory.LastTape->SetLoop(c.tapeStart, c.tapeEnd, c.tapeMode);
        if (control.ScorePane()) {
            factory.LastScore->First = c.first;
            factory.LastScore->Last = c.last;
        }
        // An end of -1 asks for the default end, while a given end such as 5000 below is taken as
        // it is.
        control.PreparePlayRange(192, -1);
        const TPlayParams& p = song.PlayParams;
        EXPECT_EQ(p.StartTick, 192) << c.name;
        EXPECT_EQ(p.EndTick, 1658879999) << c.name;
        // The sequencer's loop end is exclusive and becomes inclusive, 768 to 767, and its mode is
        // passed on. In the score, two or more selected bars make a loop with mode 99: bars 1 to 3
        // run from 384 to 1343, the tick before bar 4. A single bar does not count as a loop and
        // gives the same 0 to 1000 with mode 0 as no selection.
        EXPECT_EQ(p.LoopStart, c.loopStart) << c.name;
        EXPECT_EQ(p.LoopEnd, c.loopEnd) << c.name;
        EXPECT_EQ(p.LoopMode, c.mode) << c.name;
        control.PreparePlayRange(0, 5000);
        EXPECT_EQ(song.PlayParams.EndTick, 5000) << c.name;
    }
}

TEST_F(SongPlay, PlayCallsTheEngineInOrder)
{
    song.GlobalCtrlColl.AddTempo(0, 100);
    // Playback starts ten ticks behind this change, so the engine must be given 140, the tempo in
    // force there, and not the opening 100.
    song.GlobalCtrlColl.AddTempo(Bar, 140);
    bind(songview::Sequencer);
    control.PreparePlayback(Bar + 10);
    // Each entry is an ordinal followed by its arguments. The tempo and the metronome state go out
    // before 42, which hands over the play parameters that the stub keeps in Loaded.
    EXPECT_EQ(link.Calls, (Log{"80 140", "88", "4 96", "42"}));
    EXPECT_EQ(link.Loaded.StartTick, Bar + 10);
    // Playing is already reported after the preparation, before StartPlayer sends the 43 that
    // starts the engine.
    EXPECT_TRUE(control.Playing());
    EXPECT_FALSE(control.Stopped());
    EXPECT_NE(std::find(log.begin(), log.end(), "tape DisableMasterDelta"), log.end());

    link.Calls.clear();
    control.StartPlayer();
    EXPECT_EQ(link.Calls, (Log{"43"}));

    link.Calls.clear();
    link.Pos = 999;
    control.StopPlayback();
    // The player is stopped with 46 first and its position read with 83 afterwards. That position
    // stays available through StopPosition.
    EXPECT_EQ(link.Calls, (Log{"46", "83"}));
    EXPECT_EQ(control.StopPosition(), 999);
    EXPECT_FALSE(control.Playing());
    EXPECT_TRUE(control.Stopped());
    EXPECT_EQ(log.back(), "tape EnableMasterDelta");
}

TEST_F(SongPlay, TheMetronomeSettingChoosesItsOrdinal)
{
    bind(songview::NoPane);
    control.SetMetronome(true);
    EXPECT_TRUE(MainSettings->GetBoolean(7037, false));
    link.Calls.clear();
    // Without tempo events 120 is sent. The stored setting turns the 88 of the previous test into
    // 87, and switching it off while playing reaches the engine at once, not only at the next
    // start.
    control.PreparePlayback(0);
    EXPECT_EQ(link.Calls, (Log{"80 120", "87", "4 96", "42"}));
    control.SetMetronome(false);
    EXPECT_EQ(link.Calls.back(), "88");
}

TEST_F(SongPlay, PlayFromTheStartInTheScoreViewPlaysTheLayoutsBars)
{
    bind(songview::Score);
    factory.LastScore->LayoutStart = 4 * Bar;
    factory.LastScore->LayoutEnd = 8 * Bar - 1;
    // Tick 0 is the special case here: the range comes from the layout, 1536 to 3071, with its end
    // taken as inclusive.
    control.PreparePlayback(0);
    EXPECT_EQ(link.Loaded.StartTick, 4 * Bar);
    EXPECT_EQ(link.Loaded.EndTick, 8 * Bar - 1);
    // Another tick plays from there to the last part's end.
    control.StopPlayback();
    control.PreparePlayback(Bar);
    EXPECT_EQ(link.Loaded.StartTick, Bar);
    EXPECT_EQ(link.Loaded.EndTick, 1658879999);
}

TEST_F(SongPlay, PlayFromTheStartInThePartEditorPlaysTheCurrentPart)
{
    TPart* part = addPart(3, 5, 2);
    bind(songview::Sequencer);
    TSongViewRecord::SetCurrentPart(song, part);
    factory.LastTape->Active = panecode::PartEditor;
    // Tick 0 with the part editor active means the start of the current part, 5 * 384 = 1920. That
    // start is kept as the rewind position, which is why GetRewindPosition answers it after the
    // stop.
    control.PreparePlayback(0);
    EXPECT_EQ(link.Loaded.StartTick, 5 * Bar);
    EXPECT_NE(std::find(log.begin(), log.end(), "tape UpdateEventButtons"), log.end());
    control.StopPlayback();
    EXPECT_EQ(control.GetRewindPosition(), 5 * Bar);
    // Read once: the next rewind makes the sequencer active and goes to 0.
    log.clear();
    EXPECT_EQ(control.GetRewindPosition(), 0);
    EXPECT_EQ(log, (Log{"tape ActivateSequencer"}));
}

TEST_F(SongPlay, TimeCodeIsStartedBeforeThePlayerWhenItsItemIsChecked)
{
    bind(songview::NoPane);
    host.Items["MTCSend"].Checked = true;
    control.StartPlayer();
    // With the link's time code flag off, 70 and a second 69 follow the first 69; with it on, a
    // single 69 is enough. In both cases 43 comes last.
    EXPECT_EQ(link.Calls, (Log{"69 1 2 3", "70", "69 1 2 3", "43"}));
    link.Calls.clear();
    link.TimeCode = true;
    control.StartPlayer();
    EXPECT_EQ(link.Calls, (Log{"69 1 2 3", "43"}));
}

TEST_F(SongPlay, ARefusedRecordingIsReleasedAndReported)
{
    bind(songview::Sequencer);
    // The low word of the answer decides: 0x10002 leaves 2 there and refuses, 0x10000 leaves 0 and
    // is accepted.
    link.RecordAnswer = 0x10002;
    EXPECT_FALSE(control.StartRecording(400));
    // After a refusal 51 follows the 44 directly. Neither the tempo nor the starting 45 is sent,
    // and the control stays out of the playing and recording states.
    EXPECT_EQ(link.Calls, (Log{"4 96", "44", "51"}));
    EXPECT_FALSE(control.Playing());
    EXPECT_EQ(control.RecordingState(), RecordingNone);

    // High bits alone do not refuse.
    link.Calls.clear();
    link.RecordAnswer = 0x10000;
    EXPECT_TRUE(control.StartRecording(400));
    EXPECT_EQ(link.Calls, (Log{"4 96", "44", "80 120", "45"}));
    EXPECT_TRUE(control.Playing());
    EXPECT_EQ(control.RecordingState(), RecordingOn);
}

// The tick is rounded to the nearest bar: 400 is 16 ticks past 384 and goes back, 700 is 68 short
// of 768 and goes forward. The record range starts one tick after that bar, unless the sequencer's
// loop starts at the bar or later; then it is the loop itself, with the exclusive end made
// inclusive.
TEST_F(SongPlay, TheRecordRangeStartsAtTheNearestBarAndFollowsALaterLoop)
{
    struct Case {
        std::int32_t tick, loopStart, loopEnd;
        std::int32_t start, recStart, recEnd;
    } cases[] = {
        {400, -1, 0, Bar, Bar + 1, 1658879999},          // no loop
        {400, 0, 4 * Bar, Bar, Bar + 1, 1658879999},      // the loop starts before the record tick
        {400, Bar, 3 * Bar, Bar, Bar, 3 * Bar - 1},       // the loop starts at it
        {700, 3 * Bar, 5 * Bar, 2 * Bar, 3 * Bar, 5 * Bar - 1},
    };
    bind(songview::Sequencer);
    for (const auto& c : cases) {
        factory.LastTape->SetLoop(c.loopStart, c.loopEnd, 1);
        ASSERT_TRUE(control.StartRecording(c.tick));
        EXPECT_EQ(link.Loaded.StartTick, c.start) << c.tick;
        EXPECT_EQ(link.Loaded.EndTick, 1658880000) << c.tick;
        EXPECT_EQ(link.Loaded.RecordStart, c.recStart) << c.tick;
        EXPECT_EQ(link.Loaded.RecordEnd, c.recEnd) << c.tick;
        // The loop only bounds the record range. The engine does not repeat it while recording,
        // although the pane's loop has mode 1.
        EXPECT_EQ(link.Loaded.LoopMode, 0);
        control.StopPlayback();
    }
}

TEST_F(SongPlay, RecordingInTheScoreNeedsASelectedBar)
{
    bind(songview::Score);
    EXPECT_FALSE(control.CheckRecordStart());
    ASSERT_EQ(host.Calls.size(), 1u);
    EXPECT_EQ(host.Calls[0],
              "info Record | Aufnahmestart ist nicht bestimmt !#Takt bei Aufnahmestart selektieren. (shown)");
    EXPECT_FALSE(host.MessageShown);
    EXPECT_EQ(control.RecordStartStaff(), -1);

    // One selected bar is enough to start a recording, unlike the play loop, which needs two. Bar
    // 2, counted from 0, starts at tick 768.
    factory.LastScore->First = 2;
    factory.LastScore->Last = 2;
    factory.LastScore->Staff = 1;
    EXPECT_TRUE(control.CheckRecordStart());
    EXPECT_EQ(control.RecordStartStaff(), 1);
    ASSERT_TRUE(control.StartRecording(2 * Bar));
    EXPECT_EQ(link.Loaded.StartTick, 2 * Bar);
    EXPECT_EQ(link.Loaded.RecordStart, 2 * Bar + 1);

    // A control that was never given a song must refuse instead of looking for a selection.
    TSongControl unbound(factory, host, {});
    EXPECT_FALSE(unbound.CheckRecordStart());
}

TEST_F(SongPlay, RecordingEmptiesTheRecordTrack)
{
    addPart(1, 0, 2);
    TPart* current = addPart(1, 4, 1);
    bind(songview::Sequencer);
    TSongViewRecord::SetCurrentPart(song, current);
    log.clear();
    ASSERT_TRUE(control.StartRecording(0));
    EXPECT_TRUE(song.Track(1).Parts.Empty());
    // The current part was one of those deleted, so the song's pointer to it has to be cleared or
    // it would dangle.
    EXPECT_EQ(TSongViewRecord::CurrentPart(song), nullptr);
    // One change notice for each of the two parts, then the selection is emptied, and the pane is
    // refreshed only once the track is in its final state.
    EXPECT_EQ(log, (Log{"tape partchanged 2", "tape partchanged 2", "tape select 1 none", "tape RefreshPartsAndEvents",
                        "tape ScoreChanged"}));
}

TEST_F(SongPlay, ControllerReportsChangeOnlyTheirField)
{
    bind(songview::Sequencer);
    TTrackHeader& t = song.Track(4);
    t.CurrentVolume = 90;
    // The first three mixer states follow controllers 10, 91 and 93; the fourth follows whichever
    // controller is set here.
    song.MixerController = 74;
    for (auto& s : t.MixerStates)
        s.Value = 11;
    // The rows build on each other: a state changed by one row stays in the expected values of the
    // next. The last row has a controller that no field follows, so nothing changes, but the
    // redraw is still asked for.
    struct Case {
        int controller, value;
        std::array<int, 4> states;
        int volume;
        const char* redraw;
    } cases[] = {
        {7, 64, {11, 11, 11, 11}, 64, "tape volume 4"},
        {91, 40, {11, 40, 11, 11}, 64, "tape mixer 4 91"},
        {10, 20, {20, 40, 11, 11}, 64, "tape mixer 4 10"},
        {93, 30, {20, 40, 30, 11}, 64, "tape mixer 4 93"},
        {74, 5, {20, 40, 30, 5}, 64, "tape mixer 4 74"},
        {1, 99, {20, 40, 30, 5}, 64, "tape mixer 4 1"},
    };
    for (const auto& c : cases) {
        log.clear();
        // The high word of the first argument is the track; the second argument holds the
        // controller in its high word and the value in its low word.
        control.ApplyMixerUpdate((4u << 16) | 131u, (c.controller << 16) | c.value);
        EXPECT_EQ(t.CurrentVolume, c.volume) << c.controller;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(t.MixerStates[i].Value, c.states[i]) << c.controller << " " << i;
        EXPECT_EQ(log, (Log{c.redraw})) << c.controller;
    }
    log.clear();
    // Tracks are numbered 1 to 64, so both neighbours of the range and the largest word must be
    // dropped before they are used as an index.
    for (std::uint32_t track : {0u, 65u, 0xFFFFu})
        control.ApplyMixerUpdate(track << 16, (7 << 16) | 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.CurrentVolume, 64);
}

TEST_F(SongPlay, AnEditWhilePlayingHandsTheEngineTheSongAtItsPosition)
{
    bind(songview::Sequencer);
    // With the engine idle an undo record causes no engine call; the next start hands over the
    // song anyway.
    control.AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    EXPECT_TRUE(link.Calls.empty());
    control.PreparePlayback(0);
    link.Calls.clear();
    link.Pos = 777;
    control.AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    // The position is read first and given along with the song, so playback goes on at 777 and
    // does not fall back to its start.
    EXPECT_EQ(link.Calls, (Log{"83", "82 777"}));
    // An edit that gave the song a new meter map hands the engine that one.
    song.TaktArtList = std::make_unique<TTaktArtListe>(MakeMeterStyle(3, 4), 96);
    control.AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    EXPECT_EQ(link.Loaded.Meters, song.TaktArtList.get());
    // While recording the engine takes the song on its next pass, without a jump.
    control.StopPlayback();
    ASSERT_TRUE(control.StartRecording(0));
    link.Calls.clear();
    control.AddUndoRecord(&song, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    EXPECT_EQ(link.Calls, (Log{"42"}));
    // The parameters are filled again during the recording, and the record range must survive
    // that: it still starts at 0 + 1.
    EXPECT_EQ(link.Loaded.RecordStart, 1);
    // Another song's record does not concern this song's playback.
    TTapeSong other("other.tsn");
    link.Calls.clear();
    control.AddUndoRecord(&other, std::make_unique<TUndoBasisObject>(13213, 0, 0));
    EXPECT_TRUE(link.Calls.empty());
}

TEST_F(SongPlay, TheUpdateSwitchesComeFromTheSettingsAndTheirItems)
{
    // The settings are written before bind() because they are read when the song is attached. Only
    // the tempo switch is turned off; the other two stay on by default.
    MainSettings->SetBoolean(7011, false);
    MainSettings->SetInteger(1240, 74);
    bind(songview::NoPane);
    EXPECT_TRUE(song.UpdateVolume);
    EXPECT_FALSE(song.UpdateTempo);
    EXPECT_TRUE(song.UpdateControllers);
    EXPECT_EQ(song.MixerController, 74);
    EXPECT_TRUE(host.Items["Volumenaktualisieren"].Checked);
    EXPECT_FALSE(host.Items["Tempoaktualisieren"].Checked);
}

TEST_F(SongPlay, ThePlayTimerMovesTheMarkersAndMeters)
{
    bind(songview::Sequencer);
    log.clear();
    control.PlayTimerTick(480);
    EXPECT_EQ(log, (Log{"tape position 480", "tape UpdateActivityMeters", "tape ShowPendingActivities"}));
    link.Pos = 2 * Bar;
    song.GlobalCtrlColl.AddTempo(Bar, 90);
    // Position 768 lies behind the change at 384, so 90 is shown, followed by the position itself.
    control.ShowTempoAtPosition();
    EXPECT_EQ(host.Calls, (Log{"tempo 90", "time 768"}));
    factory.LastTape->SetLoop(0, 0, 0);
    song.PlayParams.LoopStart = 96;
    song.PlayParams.LoopEnd = 500;
    MainSettings->SetInteger(5009, 3);
    control.CopyLoopToTape(true);
    EXPECT_EQ(factory.LastTape->Start, 96);
    EXPECT_EQ(factory.LastTape->End, 500);
    // The stored loop mode counts one higher than the pane's: 3 in the settings becomes 2. Passing
    // false gives mode 0 whatever the setting says.
    EXPECT_EQ(factory.LastTape->Mode, 2);
    control.CopyLoopToTape(false);
    EXPECT_EQ(factory.LastTape->Mode, 0);
}

} // namespace

} // namespace test_song_play
} // namespace
