// Taking a recorded take into the song: the engine's hand-over, latency,
// the recorded range and its part, the dialogs and what closing them keeps,
// channel after channel on consecutive tracks, the accordion reading, the
// question about events already there, large takes and what is reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"
#include "sonarch/snr_Types.h"
#include "edit_fixture_song.h"
#include "song_test_support.h"

namespace {
namespace test_song_record {

using namespace songtest;
using namespace edittest;
using snr::TRecordedEvent;

constexpr std::int32_t Bar = 384; // 4/4 at 96 ticks per quarter

// Scripted answers in place of the dialogs. For both, 1 is OK and 2 is closing the box; 3 discards
// the take in the settings dialog and cancels in the multi-channel one. Mode 1 puts the channels
// on tracks of their own, mode 3 reads them as an accordion.
class TDialogs : public TRecordDialogs {
public:
    Log Calls;
    int SettingsAnswer = 1, MultiAnswer = 1, Mode = 1, Layout = 0;
    int ShowRecordSettings(int channels, bool multi) override
    {
        Calls.push_back("settings " + std::to_string(channels) + (multi ? " multi" : ""));
        return SettingsAnswer;
    }
    // Mode and layout are filled in whatever the answer is, so a test that closes or cancels the
    // dialog also shows that they are then ignored.
    int ShowMultiChannel(int index, int& mode, int& layout) override
    {
        Calls.push_back("multi " + std::to_string(index));
        mode = Mode;
        layout = Layout;
        return MultiAnswer;
    }
};

// A note-on and its note-off on the channel, at recorded ticks.
void note(std::vector<TRecordedEvent>& e, int channel, std::int32_t on, std::int32_t off, int key, int velocity = 80,
          int release = 40)
{
    // The channel, 0 to 15, goes into the low four bits of the status: channel 3 gives 0x93 here
    // and 0x83 for the note-off.
    e.push_back({static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                 static_cast<std::uint8_t>(velocity), 0, on});
    e.push_back({static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key),
                 static_cast<std::uint8_t>(release), 0, off});
}

// Brings the events into the time order of a recording. The sort is stable, so events on one tick,
// such as the buttons of a chord, keep the order in which they were added. The vector comes by
// value and the caller's list is left alone.
std::vector<TRecordedEvent> sorted(std::vector<TRecordedEvent> e)
{
    std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.Tick < b.Tick; });
    return e;
}

struct PlacedNote {
    std::int32_t Tick;
    int Key, Velocity;
    bool operator==(const PlacedNote&) const = default;
};

// Lists the note-ons of a part for comparison, with ticks counted from the start of the part. An
// event can carry several messages, hence the inner loop; 144 is the note-on status without its
// channel. Note-offs and their ticks are not covered.
std::vector<PlacedNote> noteOns(const TPart& p)
{
    std::vector<PlacedNote> out;
    for (const auto& e : p.NoteList)
        for (const TMidiMsg& m : e->Messages)
            if (GetMsgKind(m) == 144)
                out.push_back({e->Tick, m.Data1, m.Data2});
    return out;
}

// Fixture for the takes. A test first calls recordFrom or recordRangeFrom, which sets the record
// range in the song's play parameters, and then take(), which places the events relative to that
// range.
class SongRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // Keeps the settings dialog closed, so that only the test that switches it on has to deal
        // with it.
        MainSettings->SetBoolean(7052, false);
        RegisterPartUndoAppliers();
        RegisterGlobalUndoAppliers();
        control.SetRecordDialogs(&dialogs);
        TSongViewRecord::ViewKind(song) = songview::NoPane;
        control.Resize(640, 480);
        control.SetSong("song.tsn", "", false, &song);
        // Takes go to the current track and those after it; the tests that don't choose one
        // themselves look for their parts on track 1.
        TSongViewRecord::CurrentTrack(song) = 1;
    }
    void TearDown() override
    {
        MainSettings.reset();
        HarmonicaLibrary.reset();
    }

    // Records from the play position: the record range starts one tick after it.
    void recordFrom(std::int32_t tick)
    {
        // A failed ASSERT leaves only this helper and the calling test runs on, so a refused start
        // can show up as further failures there.
        ASSERT_TRUE(control.StartRecording(tick));
        control.StopPlayback();
    }
    // A recording whose range starts exactly at the tick.
    void recordRangeFrom(std::int32_t start)
    {
        recordFrom(start);
        // StartRecording may have put the range one tick after the bar. Setting it afterwards lets
        // a recorded tick be read directly as a song tick; set before, it would be overwritten.
        song.PlayParams.RecordStart = start;
    }
    void take(const std::vector<TRecordedEvent>& notes, const std::vector<TRecordedEvent>& ctrls = {})
    {
        // The stub link hands out these lists whenever a take is fetched, so a test can call
        // take() several times after one recording start.
        link.Notes = snr::packRecordedEvents(sorted(notes));
        link.Ctrls = snr::packRecordedEvents(sorted(ctrls));
        report = control.TakeRecording();
    }
    void defaultLayoutLibrary()
    {
        HarmonicaLibrary = std::make_unique<THarmonicaLibrary>();
        HarmonicaLibrary->Add(std::make_unique<THarmonicaLayout>("Layout"));
    }

    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    TSongControl control{factory, host, {}};
    TOrdinalLink link;
    TLinkScope scope{&link};
    TDialogs dialogs;
    TTakeReport report;
};

TEST_F(SongRecord, AOneChannelTakeLandsInAPartOfTheRecordTrackAtItsTicks)
{
    // The sequencer sets the record range: from one tick after the position.
    TSongViewRecord::ViewKind(song) = songview::Sequencer;
    // The song is attached again because SetUp did so without a pane; only this makes the control
    // build the sequencer for the new view kind.
    control.SetSong("song.tsn", "", false, &song);
    recordFrom(Bar);
    ASSERT_EQ(song.PlayParams.RecordStart, Bar + 1);
    std::vector<TRecordedEvent> n;
    // Recorded ticks count from RecordStart, here 385. Tick -1 therefore lands on 384, the start
    // of the part, and 191 on 576, which is 192 inside it. The last note-off falls on 900 + 385 =
    // 1285, in the bar from 1152 to 1535, so the part ends at 1535.
    note(n, 3, -1, 95, 60);  // at the bar line
    note(n, 3, 191, 287, 64); // a half later
    note(n, 3, 671, 900, 67); // held over the next bar line
    take(n, {{0xB3, 7, 90, 0, 10}});
    // Only the last three calls are compared, since those from starting and stopping the recording
    // stand before them.
    EXPECT_EQ(std::vector<std::string>(link.Calls.end() - 3, link.Calls.end()),
              (std::vector<std::string>{"49", "50", "52"}));
    const TTrackHeader& t = song.Track(1);
    ASSERT_EQ(t.Parts.Count(), 1);
    const TPart& p = *t.Parts[0];
    EXPECT_EQ(p.Name, "Rec");
    EXPECT_EQ(p.StartTick, Bar);
    EXPECT_EQ(p.EndTick, 4 * Bar - 1); // bars 2 to 4, the held note ends in bar 4
    EXPECT_EQ(p.StartTaktNr, 1);
    EXPECT_EQ(p.TaktNum, 3);
    EXPECT_EQ(noteOns(p), (std::vector<PlacedNote>{{0, 60, 80}, {192, 64, 80}, {672, 67, 80}}));
    // Channel messages are kept on channel 0 inside the part.
    ASSERT_EQ(p.CtrlList.Count(), 1);
    EXPECT_EQ(p.CtrlList[0]->Tick, 11);
    EXPECT_EQ(p.CtrlList[0]->Messages[0]->Status, 0xB0);
    EXPECT_TRUE(song.Modified);
    std::string caption;
    EXPECT_TRUE(control.GetUndoCaption(caption));
}

TEST_F(SongRecord, UndoAndRedoGiveTheSongBackByteForByte)
{
    TTrackHeader& t = song.Track(1);
    int index = 0;
    TPart* held = t.AddPart("Old", 4 * Bar, 5 * Bar - 1, 2, 1, 4, index);
    AddFixtureNote(*held, 10, 50, 55);
    recordFrom(0);
    // The snapshot is taken after the recording was started, so undo is measured against the song
    // as the take found it.
    const std::vector<std::uint8_t> before = SongBytes(song);
    std::vector<TRecordedEvent> n;
    note(n, 0, 100, 150, 60);
    note(n, 0, 500, 900, 62);
    take(n);
    const std::vector<std::uint8_t> after = SongBytes(song);
    // Without a real change the two comparisons below would pass even if undo and redo did
    // nothing.
    ASSERT_NE(before, after);
    control.UndoRedo(true);
    EXPECT_EQ(SongBytes(song), before);
    control.UndoRedo(false);
    EXPECT_EQ(SongBytes(song), after);
}

TEST_F(SongRecord, LatencyMovesEveryEventEarlierAtTheOpeningTempo)
{
    // 20 ms at 120 beats per minute and 96 ticks a quarter are 4 ticks; an
    // event at tick 3 goes to 0.
    MainSettings->SetBoolean(7050, true);
    // A quarter lasts 500 ms at this tempo, so 20 ms are 20 * 96 / 500 = 3.84 ticks, rounded to 4.
    // Note-offs and controllers move as well: 40 goes to 36 and 30 to 26, while the controller at
    // 2 stops at 0 and does not turn negative.
    MainSettings->SetInteger(7051, 20);
    recordRangeFrom(0); // record range from 0
    std::vector<TRecordedEvent> n;
    note(n, 0, 3, 40, 60);
    note(n, 0, 100, 140, 62);
    take(n, {{0xB0, 1, 5, 0, 2}, {0xB0, 1, 6, 0, 30}});
    const TPart& p = *song.Track(1).Parts[0];
    EXPECT_EQ(noteOns(p), (std::vector<PlacedNote>{{0, 60, 80}, {96, 62, 80}}));
    EXPECT_EQ(p.NoteList.FindNextMsgOfKind(128, 60, 1).Tick, 36);
    ASSERT_EQ(p.CtrlList.Count(), 2);
    EXPECT_EQ(p.CtrlList[0]->Tick, 0);
    EXPECT_EQ(p.CtrlList[1]->Tick, 26);
}

TEST_F(SongRecord, TheSettingsDialogOpensAfterEachTakeAndDiscardKeepsTheSong)
{
    MainSettings->SetBoolean(7052, true);
    MainSettings->SetBoolean(7053, true);
    recordRangeFrom(0);
    const std::vector<std::uint8_t> before = SongBytes(song);
    std::vector<TRecordedEvent> n;
    note(n, 0, 50, 70, 60);
    // "_löschen" throws the take away: nothing changes, nothing is pushed.
    dialogs.SettingsAnswer = 3;
    take(n);
    EXPECT_EQ(dialogs.Calls, (Log{"settings 1"}));
    EXPECT_EQ(SongBytes(song), before);
    std::string caption;
    EXPECT_FALSE(control.GetUndoCaption(caption));
    // Escape or the close box keeps it, unquantised.
    dialogs.SettingsAnswer = 2;
    take(n);
    EXPECT_EQ(noteOns(*song.Track(1).Parts[0]), (std::vector<PlacedNote>{{50, 60, 80}}));
    // Takes the unquantised part away again; otherwise the next take would meet it on the track
    // and the first part would not show the OK case alone.
    control.UndoRedo(true);
    // OK keeps it quantised to eighths.
    dialogs.SettingsAnswer = 1;
    take(n);
    // An eighth is 48 ticks, and 50 moves to the nearest multiple.
    EXPECT_EQ(noteOns(*song.Track(1).Parts[0]), (std::vector<PlacedNote>{{48, 60, 80}}));
}

// A take on a single channel asks for the channel handling only if its velocities look like
// accordion coding. One note outside it, 101 in the second take, is enough for the whole take to
// count as ordinary playing.
TEST_F(SongRecord, AccordionVelocityCodingOpensTheMultiChannelDialog)
{
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 40, 60, 99, 12);
    note(n, 0, 48, 90, 62, 96, 14);
    dialogs.MultiAnswer = 3; // Cancel
    take(n);
    EXPECT_EQ(dialogs.Calls, (Log{"multi 0"}));
    EXPECT_TRUE(song.Track(1).Parts.Empty());
    // A velocity outside the coding takes the one channel as it is.
    dialogs.Calls.clear();
    std::vector<TRecordedEvent> plain;
    note(plain, 0, 0, 40, 60, 99, 12);
    note(plain, 0, 48, 90, 62, 101, 14);
    take(plain);
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(song.Track(1).Parts.Count(), 1);
}

TEST_F(SongRecord, ClosingTheMultiChannelDialogTakesOneTrack)
{
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 40, 60);
    note(n, 1, 10, 40, 48);
    note(n, 2, 20, 40, 36);
    dialogs.MultiAnswer = 2;
    take(n);
    ASSERT_EQ(song.Track(1).Parts.Count(), 1);
    // All three channels end up in the one part, although the stub has filled in mode 1, which
    // would have split them.
    EXPECT_EQ(noteOns(*song.Track(1).Parts[0]).size(), 3u);
    EXPECT_TRUE(song.Track(2).Parts.Empty());
    // Only an OK stores the handling.
    EXPECT_EQ(MainSettingInt(1317, 0), 0);
}

// The channels are recorded out of order, 4, 9, 2, to show that their numbers decide the tracks
// and not the order in which they first sound.
TEST_F(SongRecord, SplitChannelsGoOnConsecutiveTracksFromTheCurrentTrackSysExOnTheFirst)
{
    TSongViewRecord::CurrentTrack(song) = 5;
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 4, 0, 40, 60);
    note(n, 9, 10, 40, 36);
    note(n, 2, 20, 40, 48);
    link.Sysex = {{5, {0xF0, 0x7E, 0x01, 0xF7}}};
    take(n, {{0xB9, 7, 77, 0, 1}});
    // Lowest channel first: 2 on track 5, 4 on track 6, 9 on track 7.
    const int channels[] = {2, 4, 9}, keys[] = {48, 60, 36};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TTrackHeader& t = song.Track(5 + i);
        ASSERT_EQ(t.Parts.Count(), 1);
        // The recorded channel moves to the track header, since the messages inside the part are
        // kept on channel 0.
        EXPECT_EQ(t.Channel, channels[i]);
        EXPECT_EQ(noteOns(*t.Parts[0])[0].Key, keys[i]);
        EXPECT_EQ(t.Parts[0]->SysexList.Count(), i == 0 ? 1 : 0);
    }
    // The volume controller came on channel 9, whose track is the third one, so its value must end
    // up in that header and no other.
    EXPECT_EQ(song.Track(7).Volume, 77);
    EXPECT_EQ(MainSettingInt(1317, 0), 1);
}

TEST_F(SongRecord, ChannelsPastTheLastTrackAreNamedAndTheOthersMerged)
{
    // Only tracks 63 and 64 are left for three channels. The first two are taken and the third is
    // reported instead of being written past the last track.
    TSongViewRecord::CurrentTrack(song) = 63;
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 40, 60);
    note(n, 1, 10, 40, 48);
    note(n, 2, 20, 40, 36);
    take(n);
    EXPECT_EQ(song.Track(63).Parts.Count(), 1);
    EXPECT_EQ(song.Track(64).Parts.Count(), 1);
    EXPECT_EQ(report.ChannelsNotTaken, (std::vector<int>{2}));
    ASSERT_FALSE(host.Calls.empty());
    // The report counts channels from 0 and the message from 1, so channel 2 is named as 3.
    EXPECT_NE(host.Calls.back().find(" 3"), std::string::npos) << host.Calls.back();
}

// With mode 3 the three channels become treble, chord and bass in ascending order. The
// accompaniment gets its own volumes and is kept out of the main score.
TEST_F(SongRecord, ADefaultAccordionLayoutReadsTrebleChordAndBass)
{
    defaultLayoutLibrary();
    dialogs.Mode = 3;
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 90, 60, 99, 12);   // treble, push row 1
    note(n, 0, 96, 180, 62, 96, 14); // treble, pull row 3
    note(n, 1, 0, 90, 48, 100, 20);  // chord buttons
    note(n, 1, 0, 90, 52, 100, 20);
    note(n, 2, 0, 90, 36, 95, 20);   // bass, push row 1
    take(n);
    const TTrackHeader& treble = song.Track(1);
    const TTrackHeader& chord = song.Track(2);
    const TTrackHeader& bass = song.Track(3);
    EXPECT_EQ(treble.KeyTyp, 12);
    EXPECT_EQ(chord.Volume, 70);
    EXPECT_EQ(bass.Volume, 80);
    EXPECT_EQ(chord.Channel, 1);
    EXPECT_EQ(bass.Channel, 2);
    EXPECT_FALSE(chord.ShowInMainScore);
    EXPECT_FALSE(bass.ShowInMainScore);
    const TPart& tp = *treble.Parts[0];
    const TMsgFind push = tp.NoteList.FindNextMsgOfKind(144, 60, 0);
    const TMsgFind pull = tp.NoteList.FindNextMsgOfKind(144, 62, 0);
    ASSERT_TRUE(push && pull);
    // The bellows direction is read from the coded velocity: 99 gives push, stored as 1, and 96
    // gives pull, stored as 0.
    EXPECT_EQ(push.Msg->GetChgPress(0), 1);
    EXPECT_EQ(pull.Msg->GetChgPress(0), 0);
    ASSERT_TRUE(pull.Msg->Attributes && pull.Msg->Attributes->FindNotenAttribut(0));
    // Rows are stored from 0, so row 3 is tab 2.
    EXPECT_EQ(pull.Msg->Attributes->FindNotenAttribut(0)->Tab, 2);
    // One label per tick of the chord and of the bass, each ending in a blank.
    // (the ticks of note-offs get empty texts).
    int labels = 0;
    for (const auto& t : song.KaraokeList)
        if (!t->GetText().empty()) {
            ++labels;
            EXPECT_EQ(t->GetText().back(), ' ') << t->GetText();
        }
    EXPECT_GE(labels, 2);
    EXPECT_EQ(MainSettingInt(1317, 0), 3);
    // The stored layout index is 0; the default of -1 tells it apart from a setting that was never
    // written.
    EXPECT_EQ(MainSettingInt(1316, -1), 0);
}

TEST_F(SongRecord, OneYesHoldsForEveryChannel)
{
    // Recorded in the notation view from the staff of track 1.
    TSongViewRecord::ViewKind(song) = songview::Score;
    control.SetSong("song.tsn", "", false, &song);
    factory.LastScore->StaffTrack = 1;
    factory.LastScore->First = 0;
    factory.LastScore->Staff = 0;
    ASSERT_TRUE(control.CheckRecordStart());
    // Both tracks the take will reach already hold a note in its range, so each of them alone
    // would be a reason to ask.
    for (int track : {1, 2}) {
        TTrackHeader& t = song.Track(track);
        t.Condition = 0;
        int index = 0;
        TPart* p = t.AddPart("Old", 0, Bar - 1, 2, 1, 0, index);
        AddFixtureNote(*p, 20, 60, 70);
    }
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 90, 60);
    note(n, 1, 10, 90, 48);
    take(n);
    int asked = 0;
    // Counts the questions by their prefix, so that other messages of the host don't disturb the
    // result.
    for (const std::string& c : host.Calls)
        asked += c.rfind("ask", 0) == 0 ? 1 : 0;
    EXPECT_EQ(asked, 1);
    // The old note at tick 20 is gone from both tracks: the one answer replaces the events on the
    // second track too.
    EXPECT_EQ(noteOns(*song.Track(1).Parts[0]), (std::vector<PlacedNote>{{0, 60, 80}}));
    EXPECT_EQ(noteOns(*song.Track(2).Parts[0]), (std::vector<PlacedNote>{{10, 48, 80}}));
}

TEST_F(SongRecord, AnsweringNoMixesTheTakeWithWhatWasThere)
{
    TTrackHeader& t = song.Track(1);
    int index = 0;
    TPart* p = t.AddPart("Old", 0, Bar - 1, 2, 1, 0, index);
    AddFixtureNote(*p, 20, 60, 70);
    // The part editor shows the part: the take goes into it.
    TSongViewRecord::SetCurrentPart(song, p);
    TSongViewRecord::LowerPaneKind(song) = 1;
    // Stands for No. The old note, key 70 at tick 20, then stays beside the new one, in time order
    // within the same part.
    host.Answer = 7;
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 90, 60);
    take(n);
    EXPECT_EQ(noteOns(*song.Track(1).Parts[0]), (std::vector<PlacedNote>{{0, 60, 80}, {20, 70, 100}}));
}

TEST_F(SongRecord, SeventyThousandNotesMergeWholeAndAFullTakeIsReported)
{
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    // 70000 notes make 140000 events, more than a 16-bit count could hold. They start 12 ticks
    // apart and last 6, so no note overlaps another and none can be lost by merging equal keys.
    for (int i = 0; i < 70000; ++i)
        note(n, 0, i * 12, i * 12 + 6, 40 + i % 40);
    link.Lost = 12;
    take(n);
    std::size_t count = 0;
    // The notes are summed over the parts of the track, so the test does not depend on how many
    // parts the take is laid into.
    for (const auto& p : song.Track(1).Parts)
        count += noteOns(*p).size();
    EXPECT_EQ(count, 70000u);
    EXPECT_EQ(report.Lost, 12u);
    ASSERT_FALSE(host.Calls.empty());
    EXPECT_NE(host.Calls.back().find("12"), std::string::npos) << host.Calls.back();
}

TEST_F(SongRecord, AnEmptyTakeChangesNothing)
{
    recordRangeFrom(0);
    const std::vector<std::uint8_t> before = SongBytes(song);
    take({});
    EXPECT_EQ(SongBytes(song), before);
    // An empty take is no error: the host gets neither a question nor a message.
    EXPECT_TRUE(host.Calls.empty());
}

TEST_F(SongRecord, AOnlySysExTakeGetsItsRangeFromTheSysEx)
{
    recordRangeFrom(0);
    // Without notes the range has to come from these ticks: 400 lies in the bar from 384 and 900
    // in the one from 768, so the part runs from 384 to 1151 and leaves out the empty first bar.
    link.Sysex = {{400, {0xF0, 0x41, 0xF7}}, {900, {0xF0, 0x42, 0xF7}}};
    take({});
    ASSERT_EQ(song.Track(1).Parts.Count(), 1);
    const TPart& p = *song.Track(1).Parts[0];
    EXPECT_EQ(p.StartTick, Bar);
    EXPECT_EQ(p.EndTick, 3 * Bar - 1);
    EXPECT_EQ(p.SysexList.Count(), 2);
}

TEST_F(SongRecord, WithTheSequencerThePaneFindsThePart)
{
    TSongViewRecord::ViewKind(song) = songview::Sequencer;
    control.SetSong("song.tsn", "", false, &song);
    // Set after SetSong, as in SetUp, so that the take is sure to meet this track as the current
    // one.
    TSongViewRecord::CurrentTrack(song) = 4;
    recordRangeFrom(0);
    std::vector<TRecordedEvent> n;
    note(n, 0, 0, 40, 60);
    take(n);
    // The log is searched and not compared as a whole, since starting and stopping the recording
    // write to it as well.
    EXPECT_NE(std::find(log.begin(), log.end(), "tape recordpart -1"), log.end());
    EXPECT_EQ(song.Track(4).Parts.Count(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "tape RefreshPartsAndEvents"), log.end());
}

} // namespace test_song_record
} // namespace
