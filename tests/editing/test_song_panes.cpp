// The edit services the song window offers its panes: the track instrument
// (drum family and melodic instrument), controller values at the play
// position (volume into the header or its event, pan into a new part
// "Ctrl"), note lists replaced, inserted and deleted with the refreshes by
// source, controller and SysEx edits, part splits and tempo changes, each
// one undoable step that gives the song back exactly. The panes are
// stand-ins; songs at 96 and 480 ticks a quarter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_Undo.h"
#include "part_global_test_util.h"
#include "song_test_support.h"

namespace {
namespace test_song_panes {

using namespace songtest;
using partglobal::firstDifference;
using partglobal::songForms;
using partglobal::TSongForms;

// Calls the control's edit services on a small song and checks three things for them: what changed
// in the song, which refreshes the panes were asked for, and that undo gives back the song as it
// was. The comparisons use songForms, a snapshot taken before and after an edit. Controller values
// are collected into a compound record that the test itself pushes with AddUndoRecord, while the
// other services push their own step. Each test runs at two resolutions, so ticks are written in
// quarters (q) and bars, not as fixed numbers. The fixture builds the song first and bind then
// attaches it, emptying the logs last.
constexpr int Pan = 10, VolumeCtrl = 7;

class SongPanes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // There is no file at this path, so the tests do not depend on settings stored on the
        // machine.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterPartUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterEventUndoAppliers();
        CreateFirstInstrLib("/nonexistent/", "test.lbr", lib, 1);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // library and the device without checking them again.
        ASSERT_TRUE(lib);
        device = lib->FindDeviceByPort(0);
        ASSERT_NE(device, nullptr);
        if (GetParam() != song.ppQTickerRes)
            song.SetResolution(GetParam());
        // Read back from the song, so the ticks below fit the resolution it really has. A bar is
        // then 384 or 1920 ticks.
        q = song.ppQTickerRes;
        bar = 4 * q;
        song.GlobalCtrlColl.AddTempo(0, 120);
        const TInstrDef piano(device->DevName, "Piano", "acoustic Grand Piano");
        // Track 2: a melody with its sound set at the start; track 3 used
        // but without parts.
        song.Track(2).Setup("Melody", 2, 2, 0, 100, 0, &piano, true);
        int index = 0;
        // Ticks 0 to 2 * bar - 1 are two whole bars: 0 to 767 at 96 ticks a quarter. The end tick
        // still belongs to the part.
        TPart* p = song.Track(2).AddPart("A", 0, 2 * bar - 1, 2, 2, 0, index);
        // Status 192 is a program change; the instrument test expects its number at tick 0 to
        // follow the chosen instrument.
        p->CtrlList.AddMsg(0, 192, 0, 0);
        partglobal::addNote(*p, 0, q, 60);
        partglobal::addNote(*p, q, 2 * q, 64);
        partglobal::addNote(*p, 2 * q, 3 * q, 60); // struck again where it ended
        song.Track(3).Setup("Strings", 2, 3, 0, 90, 0, &piano, true);
        // Building the song is not to count as a change to it.
        song.Modified = false;
    }
    void TearDown() override
    {
        // The query is set globally by one of the tests; left in place it would reach into the
        // next ones, which count on having none.
        SetUndoBarRangeQuery({});
        MainSettings.reset();
    }
    // The window on the song: the sequencer side (kind 2) or the notation
    // pane (kind 3).
    void bind(std::uint8_t kind)
    {
        TSongViewRecord::ViewKind(song) = kind;
        control.Resize(800, 600);
        control.SetSong("song.tsn", "", false, &song);
        control.SetLibrary(lib.get());
        // Binding itself asks things of the panes and the link; emptied here, both logs hold just
        // what the test causes.
        log.clear();
        link.Calls.clear();
    }
    void undo() { control.UndoRedo(true); }
    // What the panes were asked, without the style maker's undo buttons
    // that every push updates.
    void redo() { control.UndoRedo(false); }
    // Keeps the order of the calls, so a test can compare the exact sequence and not just whether
    // a call was made.
    std::vector<std::string> logged(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0 && l.rfind("tape styleundo", 0) != 0)
                out.push_back(l);
        return out;
    }
    // Counts the steps that can still be undone: an undo lowers it, as the controller edit test
    // shows with its 0 at the end.
    int undoCount() const { return song.Undo->UndoCount(); }

    std::unique_ptr<TInstrLib> lib;
    TOutDevice* device = nullptr;
    std::int32_t q = 96, bar = 384;
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TTapeSong song{"song.tsn"};
    TOrdinalLink link;
    TLinkScope scope{&link};
    // Declared last and so destroyed first, while the song, the panes' log and the link it works
    // with still exist.
    TSongControl control{factory, host, {}};
};

// Runs the tests once at 96 and once at 480 ticks a quarter, which brings out tick values that
// hold at one resolution but not at the other.
INSTANTIATE_TEST_SUITE_P(Resolutions, SongPanes, ::testing::Values(96, 480));

// ---------------------------------------------------------------- track instrument

TEST_P(SongPanes, ADrumFamilyMakesADrumTrackAndAnInstrumentMakesItMelodicAgain)
{
    bind(songview::Sequencer);
    TInstrFamily* drums = device->GetNthFamilyOfKind(0, famkind::Drums);
    // The index counts from 0, so this is the fourth instrument family; the track colour expected
    // below is taken from the same 3.
    TInstrFamily* family = device->GetNthFamilyOfKind(3, famkind::Instruments);
    ASSERT_NE(drums, nullptr);
    ASSERT_NE(family, nullptr);
    ASSERT_NE(family->GetItem(0), nullptr);
    const TSongForms before = songForms(song);
    TTrackHeader& t = song.Track(2);

    // A family without an entry chooses the whole drum set, which is why the instrument name is
    // empty afterwards.
    TResolvedInstr drumChoice;
    drumChoice.Device = device;
    drumChoice.Family = drums;
    control.SetTrackInstrument(2, drumChoice);
    ASSERT_EQ(undoCount(), 1);
    EXPECT_EQ(t.KeyTyp, 8);
    EXPECT_EQ(t.Type, 1);
    EXPECT_EQ(t.Instrument->FamilyName, drums->FamName);
    EXPECT_EQ(t.Instrument->InstrName, "");
    // Channel 2 is no drum channel of the device: the first one above it.
    EXPECT_EQ(t.Channel, lib->FirstFreeChannel(*t.Instrument, 2));
    EXPECT_TRUE(device->IsDrumChannel(t.Channel));
    // The state between the two steps: the first undo must return exactly here and not to the
    // start.
    const TSongForms drummed = songForms(song);

    TResolvedInstr melodic;
    melodic.Device = device;
    melodic.Family = family;
    melodic.Entry = family->GetItem(0);
    control.SetTrackInstrument(2, melodic);
    // Going back to a melodic sound is a step of its own and is not merged with the drum choice.
    ASSERT_EQ(undoCount(), 2);
    EXPECT_EQ(t.KeyTyp, 0);
    EXPECT_EQ(t.Type, 2);
    EXPECT_EQ(t.Instrument->FamilyName, family->FamName);
    EXPECT_EQ(t.Instrument->InstrName, family->GetItem(0)->EntryName());
    EXPECT_EQ(t.FamilyColorNr, TrackColour(3));
    // The drum choice had moved the track to a drum channel; a melodic instrument must not stay on
    // it.
    EXPECT_FALSE(device->IsDrumChannel(t.Channel));
    // The sound is set at the start of the first part.
    EXPECT_EQ(FindMsgAtTick(song.GetPart(2, 0)->CtrlList, 0, 192, -1, -1).Msg->Data1,
              dynamic_cast<TInstrument*>(family->GetItem(0))->PatchNr);

    undo();
    EXPECT_TRUE(songForms(song) == drummed) << firstDifference(songForms(song), drummed);
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    // Redo is tried on the first step, the one that changes the channel and the key type together.
    redo();
    EXPECT_TRUE(songForms(song) == drummed) << firstDifference(songForms(song), drummed);
}

TEST_P(SongPanes, ChoosingNothingMakesNoStep)
{
    bind(songview::Sequencer);
    // No device, family or entry is set, so there is nothing to give the track, although track 2
    // exists.
    control.SetTrackInstrument(2, TResolvedInstr{});
    // 65 is no track number; the call must return without reaching into the track list.
    control.SetTrackInstrument(65, TResolvedInstr{});
    EXPECT_EQ(undoCount(), 0);
}

// ---------------------------------------------------------------- controller values at the play position

TEST_P(SongPanes, APanOnATrackWithoutPartsMakesAPartCtrlThatOneUndoTakesAway)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    link.Pos = 0; // counts as a half note
    // The service just adds its changes to this record; the undo list knows nothing of them until
    // AddUndoRecord is called.
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*record, 3, 30, Pan);
    ASSERT_EQ(song.Track(3).Parts.Count(), 1);
    const TPart& p = *song.GetPart(3, 0);
    EXPECT_EQ(p.Name, "Ctrl");
    EXPECT_EQ(p.StartTick, 0);
    // The new part is one bar long and ends a tick before the second bar begins.
    EXPECT_EQ(p.EndTick, song.TaktArtList->BarToTick(2) - 1);
    EXPECT_EQ(p.TaktNum, 1);
    EXPECT_EQ(p.StartTaktNr, 0);
    // The change lies a quarter into the new part, not at its start or at the play position.
    const TMsgFind pan = FindMsgAtTick(p.CtrlList, q, 176, Pan, -1);
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan.Msg->Data2, 30);
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape UnselectParts", "tape selecttrack 3"}));
    // Hands the record over to the control; from here on one undo covers both the new part and the
    // change in it.
    control.AddUndoRecord(&song, std::move(record));
    const TSongForms panned = songForms(song);
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    // Undo takes the part away too, not just the pan in it.
    EXPECT_TRUE(song.Track(3).Parts.Empty());
    redo();
    EXPECT_TRUE(songForms(song) == panned) << firstDifference(songForms(song), panned);
}

TEST_P(SongPanes, APanWithAnEarlierPanChangesThatOne)
{
    bind(songview::Sequencer);
    TPart* p = song.GetPart(2, 0);
    p->CtrlList.AddMsg(q, 176, Pan, 64);
    // Guards against taking the nearest or the last change of the part: with the position at 2 *
    // q, the one at q counts.
    p->CtrlList.AddMsg(3 * q, 176, Pan, 100); // after the position: not the one
    const TSongForms before = songForms(song);
    link.Pos = 2 * q;
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*record, 2, 20, Pan);
    EXPECT_EQ(FindMsgAtTick(p->CtrlList, q, 176, Pan, -1).Msg->Data2, 20);
    EXPECT_EQ(FindMsgAtTick(p->CtrlList, 3 * q, 176, Pan, -1).Msg->Data2, 100);
    // A change was found and overwritten, so no part "Ctrl" is made.
    EXPECT_EQ(song.Track(2).Parts.Count(), 1);
    control.AddUndoRecord(&song, std::move(record));
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
}

TEST_P(SongPanes, APanWithoutPanEventsGoesAQuarterIntoThePartAtTheStart)
{
    bind(songview::Sequencer);
    TPart* p = song.GetPart(2, 0);
    const TSongForms before = songForms(song);
    link.Pos = bar;
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*record, 2, 90, Pan);
    // No part "Ctrl": the melody's part at the start takes the change.
    ASSERT_EQ(song.Track(2).Parts.Count(), 1);
    // The play position is a whole bar in, yet with no earlier pan to change the new one goes a
    // quarter into the part.
    const TMsgFind pan = FindMsgAtTick(p->CtrlList, q, 176, Pan, -1);
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan.Msg->Data2, 90);
    // A pan must leave the volume in the track header alone.
    EXPECT_EQ(song.Track(2).Volume, 100);
    control.AddUndoRecord(&song, std::move(record));
    const TSongForms panned = songForms(song);
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    redo();
    EXPECT_TRUE(songForms(song) == panned) << firstDifference(songForms(song), panned);
    // A position before that quarter: no earlier change, and the one a
    // quarter in is left as it is (no second change at its tick).
    link.Pos = q / 2;
    auto again = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*again, 2, 10, Pan);
    // The record stays empty, so there is no step to push and it is simply dropped.
    EXPECT_TRUE(again->Saved.Empty());
    EXPECT_EQ(FindMsgAtTick(p->CtrlList, q, 176, Pan, -1).Msg->Data2, 90);
}

TEST_P(SongPanes, AVolumeWithoutEventsGoesIntoTheHeader)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    link.Pos = bar;
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*record, 2, 70, VolumeCtrl);
    EXPECT_EQ(song.Track(2).Volume, 70);
    EXPECT_EQ(song.Track(2).CurrentVolume, 70);
    // With no volume event to change, the header takes the value and no event is made, unlike a
    // pan, which makes one.
    EXPECT_FALSE(FindMsgAtTick(song.GetPart(2, 0)->CtrlList, q, 176, VolumeCtrl, -1));
    // The track is redrawn here, between the unselecting and the selecting; the pan on track 3
    // asked for no such redraw.
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape UnselectParts", "tape redrawtrack 2",
                                                          "tape selecttrack 2"}));
    ASSERT_EQ(record->Saved.Count(), 1);
    // The saved entry is a track record, since the change is in the header and not in an event
    // list.
    EXPECT_EQ(dynamic_cast<TUndoBasisObject*>(record->Saved[0])->Kind, ukind::Track);
    control.AddUndoRecord(&song, std::move(record));
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    EXPECT_EQ(song.Track(2).Volume, 100);
}

TEST_P(SongPanes, AVolumeWithAnEarlierVolumeEventChangesTheEvent)
{
    bind(songview::Sequencer);
    TPart* p = song.GetPart(2, 0);
    p->CtrlList.AddMsg(0, 176, VolumeCtrl, 100);
    // The result must be the same with the setting on and off. The undo at the end of a round
    // brings back 100, so the second starts from the same event.
    for (bool updateControllers : {true, false}) {
        SCOPED_TRACE(updateControllers);
        song.UpdateControllers = updateControllers;
        const TSongForms before = songForms(song);
        link.Pos = bar;
        auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
        control.AddVolumeChange(*record, 2, 55, VolumeCtrl);
        EXPECT_EQ(FindMsgAtTick(p->CtrlList, 0, 176, VolumeCtrl, -1).Msg->Data2, 55);
        // The header follows the event, so both hold 55.
        EXPECT_EQ(song.Track(2).Volume, 55);
        control.AddUndoRecord(&song, std::move(record));
        undo();
        EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
        EXPECT_EQ(FindMsgAtTick(p->CtrlList, 0, 176, VolumeCtrl, -1).Msg->Data2, 100);
    }
}

// Two pan changes at one tick (as a song file may hold them; the one added
// last stands first): the pan set at the play position changes the last
// change before it, the second at the tick, and undo and redo find that one
// again, not the first change of the controller there.
TEST_P(SongPanes, APanChangedBesideAnotherAtItsTickIsUndoneOnTheSameChange)
{
    bind(songview::Sequencer);
    TPart* p = song.GetPart(2, 0);
    p->CtrlList.AddMsg(q, 176, Pan, 20);
    p->CtrlList.AddMsg(q, 176, Pan, 40);
    // Reads the pan values at tick q in list order, so the checks see which of the two changes was
    // touched and not just that one was.
    auto pans = [&] {
        std::vector<int> values;
        for (const auto& e : p->CtrlList)
            if (e->Tick == q)
                for (const TMidiMsg& m : e->Messages)
                    if (m.Status == 176 && m.Data1 == Pan)
                        values.push_back(m.Data2);
        return values;
    };
    // The 40 was added last and stands first.
    ASSERT_EQ(pans(), (std::vector<int>{40, 20}));
    const TSongForms before = songForms(song);
    link.Pos = bar;
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    control.AddVolumeChange(*record, 2, 90, Pan);
    // Reading the list in order, 20 is the last pan before the position, so it becomes 90 and the
    // 40 in front stays.
    EXPECT_EQ(pans(), (std::vector<int>{40, 90}));
    const TSongForms after = songForms(song);
    control.AddUndoRecord(&song, std::move(record));
    // Two rounds, because a redo that hit the wrong one of the two would show in the undo after
    // it.
    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(pans(), (std::vector<int>{40, 20}));
        EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
        redo();
        EXPECT_TRUE(songForms(song) == after) << firstDifference(songForms(song), after);
    }
}

TEST_P(SongPanes, NoControllerValueWithoutATrack)
{
    bind(songview::Sequencer);
    auto record = std::make_unique<TUndoBasisObject>(13295, 0, ukind::Compound);
    // Numbers outside the tracks: nothing is saved, and the call ends before a pane is asked for
    // anything.
    for (int track : {-1, 0, 65})
        control.AddVolumeChange(*record, track, 30, Pan);
    EXPECT_TRUE(record->Saved.Empty());
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------- note lists and their refreshes

std::unique_ptr<TNoteMsgList> noteList(std::initializer_list<TNoteMsg> notes)
{
    auto l = std::make_unique<TNoteMsgList>();
    // The elements of an initializer list are constant and cannot be moved out, so plain notes are
    // passed in and copied into objects that the list owns.
    for (const TNoteMsg& n : notes)
        l->Add(std::make_unique<TNoteMsg>(n));
    return l;
}

TEST_P(SongPanes, ReplacedNotesRefreshThePanesBySource)
{
    // Answers with the same range for whatever record it is asked about; its last two numbers come
    // back in the entry "score undoposition 1 2".
    SetUndoBarRangeQuery([](const TTapeSong&, const TUndoBasisObject&) { return TUndoBarRange{2, 1, 2}; });
    bind(songview::Sequencer);
    // The embedded score writes to a log of its own, so its refreshes are not mixed with those of
    // the sequencer pane.
    Log embeddedLog;
    TStubScore embedded(embeddedLog, ScoreLineView);
    factory.LastTape->Embedded = &embedded;
    struct Case {
        int Source;
        std::vector<std::string> Tape, Embedded;
    };
    // For a source number, what the sequencer pane and the score embedded in it must be asked: 23
    // refreshes neither, 4 just the score, 5 and 10 both.
    const std::vector<Case> cases = {
        {23, {}, {}},
        {4, {}, {"score undoposition 1 2"}},
        {5, {"tape partedit 5 0"}, {"score undoposition 1 2"}},
        {10, {"tape partedit 10 0"}, {"score undoposition 1 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        log.clear();
        embeddedLog.clear();
        const TSongForms before = songForms(song);
        TPart* p = song.GetPart(2, 0);
        // The first list goes in and the second comes out: key 67 at tick 0 is added, key 64 at
        // tick q is removed. The fourth value of a note is its start, the fifth its length.
        TUndoBasisObject* r = control.ReplaceNoteLists(c.Source, song, noteList({{67, 90, 0, 0, q, 0, nullptr}}),
                                                       noteList({{64, 100, 0, q, q, 0, nullptr}}), p, 2);
        ASSERT_NE(r, nullptr);
        // The pointer returned is the record held by the song's undo list, so the caller may look
        // at it but must not free it.
        EXPECT_EQ(song.Undo->UndoAt(0), r);
        EXPECT_EQ(logged("tape "), c.Tape);
        EXPECT_EQ(embeddedLog, c.Embedded);
        EXPECT_TRUE(p->NoteList.FindNoteAt(0, 67));
        EXPECT_FALSE(p->NoteList.FindNoteAt(q, 64));
        // Taken back in each round, so the next case finds the 64 it removes still in place.
        undo();
        EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    }
}

TEST_P(SongPanes, WithSourceTwentyThreeOnlyTheNotationPaneRefreshes)
{
    bind(songview::Score);
    ASSERT_NE(factory.LastScore, nullptr);
    TPart* p = song.GetPart(2, 0);
    // Without a bar range query the whole score is redrawn.
    ASSERT_NE(control.ReplaceNoteLists(23, song, noteList({{67, 90, 0, 0, q, 0, nullptr}}),
                                       noteList({{60, 100, 0, 0, q, 0, nullptr}}), p, 2),
              nullptr);
    // The whole log is compared, so a second refresh of the score would fail as well. On the
    // sequencer side the same source asks for nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"score RefreshAfterUndo"}));
}

TEST_P(SongPanes, ReplacingWithoutARemovedListOrPartMakesNothing)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    // No list of removed notes, although the part is there; the next call has both lists but no
    // part.
    EXPECT_EQ(control.ReplaceNoteLists(5, song, noteList({{67, 90, 0, 0, q, 0, nullptr}}), nullptr,
                                       song.GetPart(2, 0), 2),
              nullptr);
    EXPECT_EQ(control.ReplaceNoteLists(5, song, noteList({{67, 90, 0, 0, q, 0, nullptr}}),
                                       noteList({{60, 100, 0, 0, q, 0, nullptr}}), nullptr, 2),
              nullptr);
    EXPECT_EQ(undoCount(), 0);
    // Even the style undo entries that logged filters out are missing, so no record was pushed and
    // taken back again.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(songForms(song) == before);
}

TEST_P(SongPanes, InsertedAndDeletedNotesPassTheFlagOn)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    // Action 1 inserts. The 7 is the flag and the 9 the source, and the pane gets them in the
    // order "partedit 9 7".
    ASSERT_NE(control.ApplyNoteListChange(1, song, 7, noteList({{72, 80, 0, bar, 2 * q, 0, nullptr}}), p, 2, 9),
              nullptr);
    EXPECT_TRUE(p->NoteList.FindNoteAt(bar, 72));
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape partedit 9 7"}));
    const TSongForms inserted = songForms(song);
    log.clear();
    // Action 2 deletes the note just inserted. Source 4 leaves the sequencer pane alone, as in the
    // table of sources above.
    ASSERT_NE(control.ApplyNoteListChange(2, song, 0, noteList({{72, 80, 0, bar, 2 * q, 0, nullptr}}), p, 2, 4),
              nullptr);
    EXPECT_FALSE(p->NoteList.FindNoteAt(bar, 72));
    EXPECT_TRUE(logged("tape ").empty());
    undo();
    EXPECT_TRUE(songForms(song) == inserted) << firstDifference(songForms(song), inserted);
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    // 3 is neither of the two actions: nothing is returned and no record is made.
    EXPECT_EQ(control.ApplyNoteListChange(3, song, 0, noteList({{72, 80, 0, bar, 2 * q, 0, nullptr}}), p, 2, 4),
              nullptr);
}

// ---------------------------------------------------------------- controller, SysEx, splits, tempo

TEST_P(SongPanes, AControllerEditIsOneStep)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    auto requests = std::make_unique<TCtrlRequests>();
    // Controller 1 with the value 40 at tick q; the check below searches for just these values.
    requests->Add(std::make_unique<TCtrlMsg>(176, 1, 40, 255, 255, q, 0));
    control.ApplyNoteEdit(0, &song, std::move(requests), true, p, 2, ctrlaction::Insert);
    EXPECT_TRUE(FindMsgAtTick(p->CtrlList, q, 176, 1, 40));
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape partedit 1 1"}));
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    // Without a song or a part nothing happens.
    log.clear();
    control.ApplyNoteEdit(0, nullptr, std::make_unique<TCtrlRequests>(), true, p, 2, ctrlaction::Insert);
    control.ApplyNoteEdit(0, &song, std::make_unique<TCtrlRequests>(), true, nullptr, 2, ctrlaction::Insert);
    // The insertion has been undone and the two refused calls added nothing, so the count is back
    // at 0.
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(logged("tape partedit").empty());
}

TEST_P(SongPanes, ASysexEventIsInsertedAsOneStep)
{
    bind(songview::Sequencer);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    const std::uint8_t bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // Action 1 inserts; source 5 and flag 0 come back in the pane's entry "partedit 5 0". The
    // counter holds the tick and owns the message.
    control.ApplySysexEdit(1, 5, 0, std::make_unique<TSysexCounter>(q, std::make_unique<TSysexMsg>(bytes, 6)), p, 2);
    EXPECT_EQ(p->SysexList.Count(), 1);
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape partedit 5 0"}));
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    log.clear();
    // An action number the service does not know leaves the panes alone, even with a valid event
    // and part.
    control.ApplySysexEdit(9, 5, 0, std::make_unique<TSysexCounter>(q, std::make_unique<TSysexMsg>(bytes, 6)), p, 2);
    EXPECT_TRUE(logged("tape partedit").empty());
}

TEST_P(SongPanes, SelectedPartsSplitAtTheTick)
{
    bind(songview::Sequencer);
    // The split works on selected parts, so here it makes no step and asks for no refresh.
    control.SplitPartsAt(bar);
    EXPECT_EQ(undoCount(), 0); // nothing selected
    EXPECT_TRUE(log.empty());
    // Selected before the snapshot is taken, so the selection belongs to the state that undo is
    // compared with.
    song.GetPart(2, 0)->Selected = true;
    const TSongForms before = songForms(song);
    control.SplitPartsAt(bar);
    // The part of two bars becomes two parts of one bar, the second beginning exactly at the split
    // tick.
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 1)->StartTick, bar);
    EXPECT_EQ(logged("tape "), (std::vector<std::string>{"tape RefreshPartsAndEvents", "tape RefreshAll"}));
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
}

TEST_P(SongPanes, ATempoChangeAtATickIsSentAndUndone)
{
    bind(songview::Sequencer);
    // A second tempo, so the change falls into a stretch that plays at 90 and not at the 120 from
    // the start.
    song.GlobalCtrlColl.AddTempo(2 * bar, 90);
    const TSongForms before = songForms(song);
    control.ChangeTempoAt(2 * bar + q, 140);
    EXPECT_EQ(song.GetTempoAt(2 * bar + q), 140);
    // The change must not reach back: a quarter into the song the first tempo still holds.
    EXPECT_EQ(song.GetTempoAt(q), 120);
    // Playback is told as well, with the new tempo as the last number of the call.
    EXPECT_NE(std::find(link.Calls.begin(), link.Calls.end(), "80 140"), link.Calls.end());
    undo();
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
}

} // namespace test_song_panes
} // namespace
