// Part creation, pastes, joins, splits and renames, the time-range actions
// on parts and the track actions: what each does to the song, and undo and
// redo compared with the song's stored forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Zor_Lib/u_global.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_NotenMap.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "part_global_test_util.h"

namespace {
namespace test_part_track_actions {

using namespace partglobal;

namespace {

using TRecord = std::unique_ptr<TUndoBasisObject>;

TRecord newRecord(int text = 13280) { return std::make_unique<TUndoBasisObject>(text, 0, ukind::Compound); }

// A 4/4 song at the resolution: tracks 2-4 in use on channels 0, 1 and 2,
// track 2 with one part over bars 1-4 whose notes reach bar 4 (a chord, a
// key struck again where it ended, a note over a bar line), a controller
// and a SysEx event in each bar; the other tracks unused.
class PartTrackActions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        registerAppliers();
        RegisterEventUndoAppliers();
        if (GetParam() != 96)
            song.SetResolution(GetParam());
        q = song.ppQTickerRes;
        bar = 4 * q;
        for (int t : {2, 3, 4})
            song.Track(t).Setup("Spur " + std::to_string(t), 2, static_cast<std::uint8_t>(t - 2), 0, 90, 0, nullptr,
                                true);
        TPart* p = addPart(song, 2, 0, 4, "A");
        for (int b = 0; b < 4; ++b) {
            addNote(*p, b * bar, b * bar + q, 60);
            addNote(*p, b * bar + q, b * bar + 2 * q, 60); // struck again where it ended
            addNote(*p, b * bar + 2 * q, b * bar + 3 * q, 64);
            addNote(*p, b * bar + 2 * q, b * bar + 3 * q, 67); // a chord
            p->CtrlList.AddMsg(b * bar, 176, 7, static_cast<std::uint8_t>(80 + b));
            p->SysexList.AddSysex(b * bar, edittest::FixtureSysex({0x41, static_cast<std::uint8_t>(b), 0xF7}), false);
        }
        addNote(*p, 2 * bar + 3 * q, 3 * bar + q, 72); // over the bar line
        addPart(song, 3, 0, 2, "B");
        song.Modified = false;
    }
    void TearDown() override { MainSettings.reset(); }

    // A clip of one bar: a note on each beat and a controller.
    void fillClip(TPartClip& clip)
    {
        clip.Length = bar;
        for (int i = 0; i < 4; ++i)
            addClipNote(clip, i * q, i * q + q / 2, 48 + i);
        clip.CtrlList.AddMsg(0, 176, 10, 30);
    }
    static void addClipNote(TPartClip& clip, std::int32_t on, std::int32_t off, int key)
    {
        clip.NoteList.AddMsg(off, 128, static_cast<std::uint8_t>(key), 0);
        clip.NoteList.AddMsg(on, 144, static_cast<std::uint8_t>(key), 100);
    }
    // The note-on keys of the part at a (relative) tick.
    static std::vector<int> keysAt(const TPart& p, std::int32_t tick)
    {
        std::vector<int> keys;
        for (const auto& e : p.NoteList)
            if (e->Tick == tick)
                for (const TMidiMsg& m : e->Messages)
                    if (GetMsgKind(m) == 144)
                        keys.push_back(m.Data1);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    TTapeSong song{"parts and tracks"};
    std::int32_t q = 96, bar = 384;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, PartTrackActions, ::testing::Values(96, 480));

// ---------------------------------------------------------------- part creation

TEST_P(PartTrackActions, APartPutIntoAnUnusedTrackSetsUpItsHeaderAndIsUndone)
{
    ASSERT_TRUE(song.Track(5).IsUnused());
    const TSongForms before = songForms(song);
    TRecord r = newRecord();
    TPart* p = PartTrackAction_InsertPartIntoTrack(*r, song, 2 * bar, "Neu", 2, 2, 5, 4 * bar - 1);
    ASSERT_NE(p, nullptr);
    const TTrackHeader& t = song.Track(5);
    EXPECT_EQ(t.Name, "Track 5");
    EXPECT_EQ(t.Channel, 3);
    EXPECT_EQ(t.Volume, 100);
    EXPECT_EQ(t.Condition, 0);
    EXPECT_TRUE(t.ShowInMainScore);
    EXPECT_TRUE(p->Selected);
    ASSERT_EQ(t.Parts.Count(), 1);
    EXPECT_EQ(t.Parts[0]->StartTick, 2 * bar);
    EXPECT_TRUE(song.Modified);
    // A track item (kind 2, code 4) before the part item (code 1).
    ASSERT_EQ(r->Saved.Count(), 2);
    EXPECT_EQ(static_cast<TUndoBasisObject*>(r->Saved[0])->Kind, ukind::Track);
    EXPECT_EQ(static_cast<TUndoBasisObject*>(r->Saved[1])->Code, partcode::Inserted);
    expectExactUndoRedo(song, before, std::move(r));
    undo(song);
    EXPECT_TRUE(song.Track(5).IsUnused());
    EXPECT_TRUE(song.Track(5).Parts.Empty());
}

TEST_P(PartTrackActions, APartPutIntoAUsedTrackKeepsItsHeader)
{
    TRecord r = newRecord();
    ASSERT_NE(PartTrackAction_InsertPartIntoTrack(*r, song, 4 * bar, "Neu", 1, 4, 3, 5 * bar - 1), nullptr);
    EXPECT_EQ(song.Track(3).Name, "Spur 3");
    EXPECT_EQ(r->Saved.Count(), 1);
}

TEST_P(PartTrackActions, GetOrCreatePartMakesANewPartUpToTheNextPartOrGrowsTheOneBefore)
{
    // Track 4 is used and empty: a part "New" from bar 3 to the limit - 1.
    TRecord r;
    const TSongForms before = songForms(song);
    TPart* p = PartTrackAction_GetOrCreatePart(r, song, 4, 7, 3, 3);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(p->Name, "New");
    EXPECT_EQ(p->StartTick, 2 * bar);
    EXPECT_EQ(p->EndTick, 6 * bar - 1);
    EXPECT_EQ(p->TaktNum, 4);
    expectExactUndoRedo(song, before, std::move(r));

    // Track 3's part ends before bar 5: it grows into the bar before the limit.
    const TSongForms before2 = songForms(song);
    TRecord g;
    TPart* grown = PartTrackAction_GetOrCreatePart(g, song, 3, 7, 5, 5);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->Name, "B");
    EXPECT_EQ(grown->TaktNum, 6);
    EXPECT_EQ(grown->EndTick, 6 * bar - 1);
    expectExactUndoRedo(song, before2, std::move(g));

    // A bar that a part covers: nothing.
    TRecord none;
    EXPECT_EQ(PartTrackAction_GetOrCreatePart(none, song, 2, 9, 2, 2), nullptr);
    EXPECT_EQ(none, nullptr);
}

// ---------------------------------------------------------------- pastes

TEST_P(PartTrackActions, InsertModeGrowsThePartMovesItsEventsAndPastesTheClipThreeTimes)
{
    TPartClip clip;
    fillClip(clip);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    TRecord r = newRecord(13213);
    ASSERT_TRUE(PartTrackAction_PasteClipIntoPart(*r, song, 2, 0, true, clip, 3, 2, *p));
    EXPECT_EQ(p->TaktNum, 7);
    EXPECT_EQ(p->EndTick, 7 * bar - 1);
    // Bars 2-4 moved 3 bars later; the clip is in bars 2, 3 and 4.
    for (int b = 1; b < 4; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(keysAt(*p, (b + 3) * bar + 2 * q), (std::vector<int>{64, 67}));
        EXPECT_EQ(keysAt(*p, b * bar), (std::vector<int>{48}));
        EXPECT_EQ(keysAt(*p, b * bar + 3 * q), (std::vector<int>{51}));
    }
    EXPECT_EQ(keysAt(*p, 0), (std::vector<int>{60}));
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, ReplaceModeClearsTheSpanAndDoesNotGrow)
{
    TPartClip clip;
    fillClip(clip);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    TRecord r = newRecord(13213);
    ASSERT_TRUE(PartTrackAction_PasteClipIntoPart(*r, song, 2, 2, true, clip, 3, 2, *p));
    EXPECT_EQ(p->TaktNum, 4);
    for (int b = 1; b < 4; ++b) {
        EXPECT_EQ(keysAt(*p, b * bar + 2 * q), (std::vector<int>{50})); // the clip's note only
        EXPECT_EQ(keysAt(*p, b * bar), (std::vector<int>{48}));
    }
    // Controllers and SysEx of bars 2-4 are gone, bar 1 keeps its own.
    int volume = 0;
    for (const auto& e : p->CtrlList)
        for (const TMidiMsg& m : e->Messages)
            if (m.Status == 176 && m.Data1 == 7)
                ++volume;
    EXPECT_EQ(volume, 1);
    EXPECT_EQ(p->SysexList.Count(), 1);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, MixModeKeepsTheEventsAndDoesNotGrow)
{
    TPartClip clip;
    fillClip(clip);
    TPart* p = song.GetPart(2, 0);
    TRecord r = newRecord(13213);
    ASSERT_TRUE(PartTrackAction_PasteClipIntoPart(*r, song, 2, 1, true, clip, 3, 2, *p));
    EXPECT_EQ(p->TaktNum, 4);
    EXPECT_EQ(keysAt(*p, bar + 2 * q), (std::vector<int>{50, 64, 67}));
}

TEST_P(PartTrackActions, AFailingExtendLeavesThePartAndTheEarlierItems)
{
    // Track 2 gets a part right after its first one: no room to grow.
    addPart(song, 2, 4, 2, "C");
    TPartClip clip;
    fillClip(clip);
    TRecord r = newRecord(13213);
    PartTrackAction_ChangePartLength(*r, song, 3, 1, *song.GetPart(3, 0));
    ASSERT_EQ(r->Saved.Count(), 1);
    const TSongForms before = songForms(song);
    TPart* p = song.GetPart(2, 0);
    EXPECT_FALSE(PartTrackAction_ExtendPart(*r, song, 2, MakeMeterStyle(4, 4), 2 * bar, bar, 2, 2, *p));
    EXPECT_FALSE(PartTrackAction_PasteClipIntoPart(*r, song, 2, 0, true, clip, 2, 2, *p));
    EXPECT_EQ(r->Saved.Count(), 1);
    EXPECT_TRUE(songForms(song) == before);
}

// A meter changed under a track can leave a part whose bar count no longer
// matches its ticks: "Kurz" counts four bars but ends a quarter into its
// third, where "Lang" begins; "Eins" counts one bar but holds three. A
// shortening by a bar would make "Kurz" reach into "Lang", a growth by a
// bar would take the last bar of "Eins" away: neither is made.
TEST_P(PartTrackActions, ALengthChangeAgainstThePartsTicksIsNotMade)
{
    TPart* shortPart = addPart(song, 4, 0, 4, "Kurz");
    shortPart->EndTick = 2 * bar + q - 1;
    addNote(*shortPart, 2 * bar, 2 * bar + q, 60);
    TPart* longPart = addPart(song, 4, 2, 2, "Lang");
    longPart->StartTick = 2 * bar + q;
    addNote(*longPart, 2 * bar + q, 2 * bar + 2 * q, 62);
    TPart* onePart = addPart(song, 3, 4, 1, "Eins");
    onePart->EndTick = 7 * bar - 1;
    addNote(*onePart, 6 * bar, 6 * bar + q, 64);
    ASSERT_EQ(edittest::FirstOverlappingParts(song), "");
    const TSongForms before = songForms(song);
    TRecord r = newRecord();
    PartTrackAction_ChangePartLength(*r, song, 4, -1, *shortPart);
    PartTrackAction_ChangePartLength(*r, song, 3, 1, *onePart);
    EXPECT_EQ(r->Saved.Count(), 0);
    EXPECT_EQ(edittest::FirstOverlappingParts(song), "");
    EXPECT_TRUE(songForms(song) == before);
}

TEST_P(PartTrackActions, PastingWhereNoPartIsCreatesAClipPartOverThePastedBars)
{
    TPartClip clip;
    fillClip(clip);
    clip.TrackName = "Bass";
    clip.Channel = 5;
    clip.Volume = 70;
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13213);
    // 1.6 bars rounded to two whole bars.
    TPart* p = PartTrackAction_PasteClipIntoTrack(*r, song, 4, -1, clip, 2, bar * 4 / 5, 6);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Clip");
    EXPECT_EQ(p->StartTick, 5 * bar);
    EXPECT_EQ(p->EndTick, 7 * bar - 1);
    EXPECT_EQ(p->TaktNum, 2);
    EXPECT_EQ(p->StartTaktNr, 5);
    EXPECT_EQ(song.Track(4).Name, "Spur 4"); // a used track keeps its header
    expectExactUndoRedo(song, before, std::move(r));

    // An unused track takes the clip's settings.
    TRecord u = newRecord(13213);
    ASSERT_NE(PartTrackAction_PasteClipIntoTrack(*u, song, 9, -1, clip, 1, bar, 1), nullptr);
    EXPECT_EQ(song.Track(9).Name, "Bass9");
    EXPECT_EQ(song.Track(9).Channel, 5);
    EXPECT_EQ(song.Track(9).Volume, 70);
}

// Part "B" over two bars of ticks holding one bar by its count (as a track
// imported from a song of another meter may hold it): a clip pasted at bar 2
// goes into "B" rather than into a new part there, which would overlap it.
TEST_P(PartTrackActions, PastingAtABarThatAPartReachesIntoByItsTicksPastesIntoThatPart)
{
    TPart& b = *song.GetPart(3, 0);
    ASSERT_EQ(b.EndTick, 2 * bar - 1);
    b.TaktNum = 1;
    TPartClip clip;
    fillClip(clip);
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13213);
    EXPECT_EQ(PartTrackAction_PasteClipIntoTrack(*r, song, 3, -1, clip, 1, bar, 2), &b);
    ASSERT_EQ(song.Track(3).Parts.Count(), 1);
    EXPECT_EQ(keysAt(b, bar), (std::vector<int>{48}));
    EXPECT_EQ(edittest::FirstOverlappingParts(song), "");
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, APartFromAOnePartClipIsPlacedAtTheBar)
{
    TInPartClip clip(song.Track(2), *song.GetPart(2, 0));
    const TSongForms before = songForms(song);
    TRecord r = newRecord();
    TPart* p = PartTrackAction_InsertClipIntoTrack(*r, song, 7, clip, 9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StartTick, 8 * bar);
    EXPECT_EQ(p->EndTick, 12 * bar - 1);
    EXPECT_EQ(p->StartTaktNr, 8);
    EXPECT_EQ(song.Track(7).Name, "Spur 27");
    EXPECT_EQ(song.Track(7).Channel, 0);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, ReplacePartMergesTheEventsAndUndoGivesThePartBack)
{
    TNoteCounterColl notes;
    notes.AddMsg(q, 144, 90, 100);
    notes.AddMsg(2 * q, 128, 90, 0);
    TCtrlCounterColl ctrls;
    ctrls.AddMsg(q, 176, 1, 40);
    const TSongForms before = songForms(song);
    TRecord r = newRecord();
    PartTrackAction_ReplacePart(*r, song, 2, nullptr, &ctrls, &notes, *song.GetPart(2, 0));
    EXPECT_EQ(keysAt(*song.GetPart(2, 0), q), (std::vector<int>{60, 90}));
    expectExactUndoRedo(song, before, std::move(r));
}

// ---------------------------------------------------------------- joins, splits, renames

TEST_P(PartTrackActions, JoinPartsRefusesAnIndexBeyondThePartCount)
{
    TRecord r = newRecord();
    EXPECT_FALSE(PartTrackAction_JoinParts(*r, song, 2, 1, 0));
    EXPECT_FALSE(PartTrackAction_JoinParts(*r, song, 2, 5, 4));
    EXPECT_TRUE(r->Saved.Empty());
}

TEST_P(PartTrackActions, JoinPartsGrowsTheFirstOverTheGap)
{
    addPart(song, 2, 6, 2, "C");
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13283);
    ASSERT_TRUE(PartTrackAction_JoinParts(*r, song, 2, 1, 0));
    ASSERT_EQ(song.Track(2).Parts.Count(), 1);
    EXPECT_EQ(song.GetPart(2, 0)->TaktNum, 8);
    EXPECT_EQ(song.GetPart(2, 0)->EndTick, 8 * bar - 1);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, SplitSelectedPartsCutsTheirNotesAndSplitsAtTheBarLine)
{
    song.GetPart(2, 0)->Selected = true;
    song.GetPart(3, 0)->Selected = true;
    const TSongForms before = songForms(song);
    TRecord r = PartTrackAction_SplitSelectedParts(song, 3 * bar);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 1)->Name, "New");
    EXPECT_EQ(song.GetPart(2, 1)->StartTick, 3 * bar);
    EXPECT_EQ(song.Track(3).Parts.Count(), 1); // its part ends before the tick
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, RenamePartsIsOneGroup)
{
    const TSongForms before = songForms(song);
    TRecord r = PartTrackAction_RenameParts(song, {{2, song.GetPart(2, 0)}, {3, song.GetPart(3, 0)}}, "Refrain");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(song.GetPart(2, 0)->Name, "Refrain");
    EXPECT_EQ(song.GetPart(3, 0)->Name, "Refrain");
    expectExactUndoRedo(song, before, std::move(r));
    EXPECT_EQ(PartTrackAction_RenameParts(song, {}, "x"), nullptr);
}

// ---------------------------------------------------------------- tracks

TEST_P(PartTrackActions, ADeletedTrackComesBackWithItsPartsAndGoesAgainOnRedo)
{
    TTrackHeader& t = song.Track(2);
    t.KeyTyp = 12;
    t.Type = 1;
    t.Condition = ntc::Hide;
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13270);
    PartTrackAction_DeleteTrack(*r, song, 2);
    EXPECT_TRUE(song.Track(2).IsUnused());
    EXPECT_TRUE(song.Track(2).Parts.Empty());
    const TSongForms after = songForms(song);
    expectExactUndoRedo(song, before, std::move(r));
    undo(song);
    const TTrackHeader& back = song.Track(2);
    EXPECT_EQ(back.Name, "Spur 2");
    EXPECT_EQ(back.KeyTyp, 12);
    EXPECT_EQ(back.Type, 1);
    EXPECT_EQ(back.Condition, ntc::Hide);
    EXPECT_EQ(back.Channel, 0);
    EXPECT_EQ(back.Volume, 90);
    EXPECT_EQ(back.Parts.Count(), 1);
    redo(song);
    EXPECT_TRUE(songForms(song) == after);
    EXPECT_TRUE(song.Track(2).IsUnused());
}

TEST_P(PartTrackActions, ATrackSettingsItemReplayedTwiceLeavesTheTrackAsAfterTheAction)
{
    TRecord r = newRecord(13271);
    PartTrackAction_RecordTrackHeader(r.get(), song, 3);
    PartTrackAction_SetTrackHeader(song, 3, "Neu", false, nullptr, 7, 64, 0, 2);
    const TSongForms after = songForms(song);
    song.Undo->Push(std::move(r));
    undo(song);
    EXPECT_EQ(song.Track(3).Name, "Spur 3");
    redo(song);
    EXPECT_TRUE(songForms(song) == after);
    EXPECT_EQ(song.Track(3).Channel, 7);
    PartTrackAction_RecordTrackHeader(nullptr, song, 3); // no record: nothing
}

TEST_P(PartTrackActions, ACopiedTrackTakesTheSettingsAndCopiesOfTheParts)
{
    const TSongForms before = songForms(song);
    TRecord r = PartTrackAction_CopyTrackHeader(song, 8, song.Track(2));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(song.Track(8).Name, "Spur 2");
    ASSERT_EQ(song.Track(8).Parts.Count(), 1);
    EXPECT_EQ(keysAt(*song.GetPart(8, 0), 2 * q), (std::vector<int>{64, 67}));
    expectExactUndoRedo(song, before, std::move(r));
}

// An import into a track: undo gives the track back as it was and keeps the
// imported header and parts, redo puts them back (not an empty track).
TEST_P(PartTrackActions, RedoOfATrackImportPutsTheImportBack)
{
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13276);
    PartTrackAction_RecordTrackImport(*r, song, 6);
    TTrackHeader& t = song.Track(6);
    t.Setup("Import", 2, 5, 0, 80, 3, nullptr, true);
    int index = 0;
    TPart* p = t.AddPart("SMF", 0, 2 * bar - 1, 2, 2, 0, index);
    addNote(*p, 0, q, 70);
    song.Modified = true;
    const TSongForms imported = songForms(song);
    song.Undo->Push(std::move(r));
    undo(song);
    EXPECT_TRUE(songForms(song) == before);
    EXPECT_TRUE(song.Track(6).IsUnused());
    redo(song);
    EXPECT_TRUE(songForms(song) == imported) << firstDifference(songForms(song), imported);
    EXPECT_EQ(song.Track(6).Name, "Import");
    ASSERT_EQ(song.Track(6).Parts.Count(), 1);
    EXPECT_EQ(keysAt(*song.GetPart(6, 0), 0), (std::vector<int>{70}));
    undo(song);
    EXPECT_TRUE(songForms(song) == before);
}

TEST_P(PartTrackActions, ABankOnAControllerPairIsWrittenInTwoHalves)
{
    TOutDevice device("GM", 0, devtype::GeneralMidi, false);
    auto* select = static_cast<TController*>(device.FindController(famkind::Controllers, "Bank Select").Entry);
    ASSERT_NE(select, nullptr);
    TInstrument strings;
    strings.PatchNr = 48;
    strings.BankNr = 130;
    TResolvedInstr resolved;
    resolved.Device = &device;
    resolved.Entry = &strings;
    TPart* p = song.GetPart(2, 0);
    p->CtrlList.AddMsg(0, 176, 0, 5);
    p->CtrlList.AddMsg(0, 192, 10, 0);
    auto value = [&](int status, int d1) {
        TMsgFind f = FindMsgAtTick(p->CtrlList, 0, status, d1, -1);
        return f ? int(f.Msg->Data2) : -1;
    };
    for (int pair : {1, 0}) {
        SCOPED_TRACE(pair);
        select->CtrlType = pair ? 2 : 1;
        const TSongForms before = songForms(song);
        TRecord r = newRecord(13342);
        PartTrackAction_SetTrackInstrument(*r, song, 2, resolved);
        ASSERT_FALSE(r->Saved.Empty());
        EXPECT_EQ(value(176, 32), pair ? 2 : -1);
        EXPECT_EQ(value(176, 0), 1);
        EXPECT_TRUE(FindMsgAtTick(p->CtrlList, 0, 192, 48, -1));
        expectExactUndoRedo(song, before, std::move(r));
        undo(song);
    }
    // Without a program change in the first whole note nothing happens.
    TRecord none = newRecord(13342);
    PartTrackAction_SetTrackInstrument(*none, song, 3, resolved);
    EXPECT_TRUE(none->Saved.Empty());
}

// A pitch bend added beside the opening program change stands before it
// (both data 1 = 0). The new instrument's program moves the change to its
// number's place at the tick; undo puts it back behind the pitch bend.
TEST_P(PartTrackActions, AProgramSetForAnInstrumentAndUndoneKeepsItsPlaceAtItsTick)
{
    TInstrument strings;
    strings.PatchNr = 48;
    TResolvedInstr resolved;
    resolved.Entry = &strings;
    TPart* p = song.GetPart(2, 0);
    p->CtrlList.AddMsg(0, 192, 0, 0);
    p->CtrlList.AddMsg(0, 224, 0, 64);
    ASSERT_LT(FindMsgAtTick(p->CtrlList, 0, 224, 0, 64).Index, FindMsgAtTick(p->CtrlList, 0, 192, 0, 0).Index);
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13342);
    PartTrackAction_SetTrackInstrument(*r, song, 2, resolved);
    ASSERT_TRUE(FindMsgAtTick(p->CtrlList, 0, 192, 48, 0));
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, LyricsOfTheBarsFromAVerseOnAreDeleted)
{
    TPart* p = song.GetPart(2, 0);
    for (int verse : {1, 2, 3})
        p->LyricsList.AddText(bar + q * verse, verse, 0, "la" + std::to_string(verse));
    p->LyricsList.AddText(3 * bar, 3, 0, "spaet");
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13224);
    PartTrackAction_DeletePartLyrics(*r, song, 2, 2, 2, 2);
    ASSERT_EQ(p->LyricsList.Count(), 2);
    EXPECT_EQ(p->LyricsList[0]->Text, "la1");
    EXPECT_EQ(p->LyricsList[1]->Text, "spaet");
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, AChordOfEightNotesGivesTheNamesOfSixKeys)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tessil_notemap_" + std::to_string(GetParam()));
    std::filesystem::create_directories(dir);
    LoadMidiMapFile((dir / MidiMapFileName).string());
    ASSERT_NE(ProgramNoteMaps(), nullptr);
    ASSERT_GT(ProgramNoteMaps()->Count(), 0);
    TNotenMap& map = *ProgramNoteMaps()->Items(0);
    map.MapName = "Lindfor Drums";
    song.BuildScoreLayout(false);
    TPart* source = song.GetPart(2, 0);
    const int keys[] = {50, 36, 38, 40, 42, 44, 46, 48};
    for (int k : keys)
        addNote(*source, bar + 3 * q, bar + 4 * q - 1, k);
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13325);
    PartTrackAction_ApplyNoteMap(*r, song, 0, 2, 2, 2, 3);
    const TPart* target = song.GetPart(3, 0);
    std::string expected;
    for (int k : {36, 38, 40, 42, 44, 46})
        expected += map.FindKey(k)->Name + " ";
    const TStrCounter* text = nullptr;
    for (const auto& l : target->LyricsList)
        if (l->Tick == bar + 3 * q)
            text = l.get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, expected);
    EXPECT_EQ(text->Code, 1);
    // Bar 1 is outside the bars: its chords give no text.
    for (const auto& l : target->LyricsList)
        EXPECT_GE(l->Tick, bar);
    // The texts go back with undo; the print settings stay switched.
    const TSongForms after = songForms(song);
    song.Undo->Push(std::move(r));
    undo(song);
    for (const auto& l : song.GetPart(3, 0)->LyricsList)
        EXPECT_NE(l->Tick, bar + 3 * q);
    redo(song);
    EXPECT_TRUE(songForms(song) == after);
    (void)before;
    FreeProgramNoteMaps();
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- time ranges on parts

TEST_P(PartTrackActions, ACutAcrossThreePartsRemovesTheMiddleOneAndTheInnerPieces)
{
    addPart(song, 2, 4, 2, "B");
    addPart(song, 2, 6, 4, "C");
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13281);
    // Bars 3-8 of the parts over bars 1-4, 5-6 and 7-10.
    PartTrackAction_CutPartRange(*r, song, 2, false, false, 6 * bar, 2 * bar, 6);
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 0)->EndTick, 2 * bar - 1);
    EXPECT_EQ(song.GetPart(2, 1)->StartTick, 8 * bar);
    EXPECT_EQ(song.GetPart(2, 1)->EndTick, 10 * bar - 1);
    expectExactUndoRedo(song, before, std::move(r));
}

// Bar 2 cut out of the part over bars 1-4 with the time shift: the part
// after it closes up only when the covering part gives up the bar; one that
// keeps its length leaves the later part where it is.
TEST_P(PartTrackActions, ACutInsideOnePartMovesTheLaterPartsOnlyWhenThePartShrinks)
{
    addPart(song, 2, 4, 2, "B");
    const TSongForms before = songForms(song);
    struct Case {
        const char* what;
        bool shorten;
        std::int32_t lastOfA, startOfB;
    };
    const Case cases[] = {
        {"shortened", true, 3 * bar - 1, 3 * bar},
        {"keeping its length", false, 4 * bar - 1, 4 * bar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRecord r = newRecord(13300);
        PartTrackAction_CutPartRange(*r, song, 2, c.shorten, true, bar, bar, 1);
        ASSERT_EQ(song.Track(2).Parts.Count(), 2);
        EXPECT_EQ(song.GetPart(2, 0)->EndTick, c.lastOfA);
        EXPECT_EQ(song.GetPart(2, 1)->StartTick, c.startOfB);
        EXPECT_LT(song.GetPart(2, 0)->EndTick, song.GetPart(2, 1)->StartTick);
        expectExactUndoRedo(song, before, std::move(r));
        undo(song);
        ASSERT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
    }
}

// Two bars of 3/4 set at bar 3 leave part "A" (16 quarters) ending inside
// bar 5 and "B" beginning there. Bar 1 cut out of the track with the time
// shift: "A" loses exactly the 4 quarters its events moved back (the bar it
// gives up would be only 2 quarters there), and "B" closes up behind it.
TEST_P(PartTrackActions, ACutOutOfAPartEndingInsideABarShortensItByTheCutTicks)
{
    addPart(song, 2, 4, 2, "B");
    auto meter = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), 6 * q, 2 * bar);
    ASSERT_NE(meter, nullptr);
    song.Undo->Push(std::move(meter));
    ASSERT_EQ(song.GetPart(2, 0)->TaktNum, 5);
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13300);
    PartTrackAction_CutPartRange(*r, song, 2, true, true, bar, 0, 1);
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    const TPart& a = *song.GetPart(2, 0);
    const TPart& b = *song.GetPart(2, 1);
    EXPECT_EQ(a.EndTick, 12 * q - 1);
    EXPECT_EQ(a.TaktNum, 4);
    EXPECT_EQ(b.StartTick, 12 * q);
    EXPECT_EQ(b.StartTaktNr, 3);
    EXPECT_EQ(edittest::FirstOverlappingParts(song), "");
    EXPECT_EQ(keysAt(a, 0), (std::vector<int>{60}));
    expectExactUndoRedo(song, before, std::move(r));
}

// The chord on the third beat of bar 3 deleted from part "A" with the time
// shift, a grace note of two ticks (too short to be cut) ending where the
// chord began: the note 72 beginning at the span's end comes back to that
// tick, where the grace note ends. The tick keeps the order rule (the
// higher key first), so a transposition of the song is undone exactly.
TEST_P(PartTrackActions, NotesShiftedBackOntoATickJoinItInTheOrderRule)
{
    TPart& a = *song.GetPart(2, 0);
    const std::int32_t start = 2 * bar + 2 * q;
    addNote(a, start - 2, start, 40);
    TRecord r = newRecord(13300);
    PartTrackAction_SplitAndShiftPart(*r, song, 2, true, false, q, start, a);
    std::vector<std::vector<int>> at;
    for (const std::vector<int>& row : noteRows(a))
        if (row[0] == start)
            at.push_back({row[1], row[2]});
    EXPECT_EQ(at, (std::vector<std::vector<int>>{{144, 72}, {128, 40}}));
    song.Undo->Push(std::move(r));
    const TSongForms cut = songForms(song);
    expectExactUndoRedo(song, cut, GlobalAction_TransposeSong(song, 2, false));
}

TEST_P(PartTrackActions, InsertedBarsGrowThePartAtTheStartAndMoveTheOnesAfter)
{
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13292);
    PartTrackAction_InsertBarsInTrack(*r, song, 2, MakeMeterStyle(4, 4), 2 * bar, 2 * bar, 2, 3);
    TPart* p = song.GetPart(2, 0);
    EXPECT_EQ(p->TaktNum, 6);
    EXPECT_EQ(keysAt(*p, 4 * bar + 2 * q), (std::vector<int>{64, 67}));
    EXPECT_EQ(keysAt(*p, bar + 2 * q), (std::vector<int>{64, 67}));
    expectExactUndoRedo(song, before, std::move(r));
}

// The part over four bars of ticks holds one bar by its count: its growth
// by the bars is refused, yet its events move later; it ends the inserted
// ticks later, so its last note stays inside it.
TEST_P(PartTrackActions, BarsInsertedIntoAPartCountingFewerBarsThanItsTicksKeepItsEventsInside)
{
    TPart& p = *song.GetPart(2, 0);
    ASSERT_EQ(p.EndTick, 4 * bar - 1);
    p.TaktNum = 1;
    p.NoteList.AddMsg(4 * bar - q, 144, 70, 90);
    p.NoteList.AddMsg(4 * bar - 1, 128, 70, 0);
    const TSongForms before = songForms(song);
    TRecord r = newRecord(13292);
    PartTrackAction_InsertBarsInTrack(*r, song, 2, MakeMeterStyle(4, 4), 2 * bar, 2 * bar, 2, 3);
    EXPECT_EQ(p.EndTick, 6 * bar - 1);
    EXPECT_EQ(p.TaktNum, 6);
    EXPECT_LE(p.LastEventTick(), p.EndTick);
    EXPECT_EQ(edittest::FirstOverlappingParts(song), "");
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(PartTrackActions, SplitAtAPartsFirstOrLastTickSplitsNothing)
{
    TRecord r = newRecord(13286);
    PartTrackAction_SplitTrackPartsAt(*r, song, 2, 0);
    PartTrackAction_SplitTrackPartsAt(*r, song, 2, 4 * bar - 1);
    EXPECT_TRUE(r->Saved.Empty());
    EXPECT_EQ(song.Track(2).Parts.Count(), 1);
}

} // namespace
} // namespace test_part_track_actions
} // namespace
