// Time, bar and meter actions: bars inserted and deleted with the song-wide
// lists, key map, parts and layouts following; spans that are not whole
// bars; signatures over a range and the whole song; range clips pasted in
// the three modes; every record undone and redone exactly.
#include <gtest/gtest.h>

#include <limits>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_ScoreData.h"
#include "model/u_TaktArt.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "part_global_test_util.h"

namespace {
namespace test_time_actions {

using namespace partglobal;

namespace {

class TimeActions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        registerAppliers();
        RegisterEventUndoAppliers();
        RegisterScoreUndoAppliers();
        fillEditSong(song, GetParam());
        q = song.ppQTickerRes;
        bar = 4 * q;
        // A key change and a chord at bar 9, a lyric and a meta text there.
        song.TuneList.SetKeyAtBar(9, 8 * bar, 5);
        song.ChordList.AddText(8 * bar, 0, 0, "F");
        song.KaraokeList.AddText(8 * bar, 1, 0, "neun");
        int at = -1;
        auto meta = std::make_unique<TMetaStrCounter>(8 * bar);
        meta->Type = 6;
        meta->SetText("Neun");
        (void)song.MetaEvents.InsertAt(std::move(meta), at);
        song.GlobalCtrlColl.AddTempo(8 * bar, 100);
        before = songForms(song);
    }
    void TearDown() override { MainSettings.reset(); }

    std::int32_t keyTickOfCode(std::uint8_t code) const
    {
        for (const auto& k : song.TuneList)
            if (k->Tonart == code)
                return k->Tick;
        return -1;
    }
    std::int32_t keyBarOfCode(std::uint8_t code) const
    {
        for (const auto& k : song.TuneList)
            if (k->Tonart == code)
                return k->BarNr;
        return -1;
    }
    std::int32_t chordTick(const std::string& text) const
    {
        for (const auto& c : song.ChordList)
            if (c->Text == text)
                return c->Tick;
        return -1;
    }
    std::string meterAt(std::int32_t bar) const
    {
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        song.TaktArtList->GetBarStart(bar, style, tick);
        return std::to_string(MeterNumerator(style)) + "/" + std::to_string(MeterDenominator(style));
    }
    // The first and last tick of each part of the track.
    std::vector<std::vector<std::int32_t>> partTicks(int track) const
    {
        std::vector<std::vector<std::int32_t>> ticks;
        for (const auto& p : song.Track(track).Parts)
            ticks.push_back({p->StartTick, p->EndTick});
        return ticks;
    }

    TTapeSong song{"time"};
    std::int32_t q = 96, bar = 384;
    TSongForms before;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, TimeActions, ::testing::Values(96, 480));

TEST_P(TimeActions, TwoBarsInsertedAtBarFiveMoveTheKeyAndTheChordOfBarNine)
{
    auto r = GlobalAction_InsertBars(song, 5, 2, MakeMeterStyle(4, 4), 2 * bar);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(keyBarOfCode(5), 11);
    EXPECT_EQ(keyTickOfCode(5), 10 * bar);
    EXPECT_EQ(chordTick("F"), 8 * bar + 2 * bar); // 768 ticks at 96 per quarter
    EXPECT_EQ(keyTickOfCode(3), 6 * bar); // a key at the insertion moves too
    EXPECT_EQ(song.GetTempoAt(10 * bar), 100);
    // The part that begins at the insertion takes the bars and shifts its
    // events; the one before stays.
    EXPECT_EQ(song.GetPart(2, 0)->StartTick, 0);
    EXPECT_EQ(song.GetPart(2, 0)->TaktNum, 4);
    TPart* b = song.GetPart(2, 1);
    EXPECT_EQ(b->StartTick, 4 * bar);
    EXPECT_EQ(b->TaktNum, 6);
    EXPECT_EQ(b->EndTick, 10 * bar - 1);
    EXPECT_EQ(b->NoteList.First()->Tick, 2 * bar);
    expectExactUndoRedo(song, before, std::move(r));
}

// Part "B" over four bars of ticks holding one bar by its count (a meter
// changed under it): its growth by the bars is refused, yet its events move
// later; it ends the inserted ticks later, so its last note stays inside it.
TEST_P(TimeActions, BarsInsertedIntoAPartCountingFewerBarsThanItsTicksKeepItsEventsInside)
{
    TPart& b = *song.GetPart(2, 1);
    ASSERT_EQ(b.StartTick, 4 * bar);
    ASSERT_EQ(b.EndTick, 8 * bar - 1);
    b.TaktNum = 1;
    b.NoteList.AddMsg(4 * bar - q, 144, 70, 90);
    b.NoteList.AddMsg(4 * bar - 1, 128, 70, 0);
    before = songForms(song);
    auto r = GlobalAction_InsertBars(song, 5, 2, MakeMeterStyle(4, 4), 2 * bar);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(b.StartTick, 4 * bar);
    EXPECT_EQ(b.EndTick, 10 * bar - 1);
    EXPECT_EQ(b.TaktNum, 6);
    EXPECT_LE(b.LastEventTick(), b.EndTick);
    EXPECT_EQ(edittest::FirstOverlappingParts(song), "");
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(TimeActions, BarsOfAnotherMeterInsertedKeepTheMeterOfTheBarsAfterThem)
{
    auto r = GlobalAction_InsertBars(song, 3, 2, MakeMeterStyle(3, 4), 6 * q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(2), "4/4");
    EXPECT_EQ(meterAt(3), "3/4");
    EXPECT_EQ(meterAt(4), "3/4");
    EXPECT_EQ(meterAt(5), "4/4");
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(TimeActions, ASpanThatIsNotWholeBarsMovesTempoChordsLyricsAndMetaTextsOnly)
{
    TScoreData* layout = song.GetScoreData(0);
    ASSERT_NE(layout, nullptr);
    layout->GlobalGrafics.InsertSymbol(8 * bar, 0, 0, 126, 0, 0, 0, 0, nullptr);
    const TSongForms start = songForms(song);
    auto item = GlobalAction_InsertOrDeleteTime(song, 2 * bar, q);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Code, gsub::TimeInserted);
    EXPECT_EQ(chordTick("F"), 8 * bar + q);
    EXPECT_EQ(song.GetTempoAt(8 * bar + q), 100);
    EXPECT_EQ(song.GetTempoAt(8 * bar), song.GetTempoAt(8 * bar - 1));
    EXPECT_EQ(song.MetaEvents.Last()->Tick, 8 * bar + q);
    EXPECT_EQ(keyTickOfCode(5), 8 * bar); // keys stay
    EXPECT_EQ(layout->GlobalGrafics.Last()->Tick, 8 * bar); // so do the layouts
    expectExactUndoRedo(song, start, recordOf(std::move(item)));
}

TEST_P(TimeActions, DeletedTimeLeavesAnEntryAtTheTickWhereAnInsertionMovesIt)
{
    auto del = GlobalAction_InsertOrDeleteTime(song, 8 * bar, -q);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->Code, gsub::TimeDeleted);
    EXPECT_EQ(chordTick("F"), 8 * bar);
    expectExactUndoRedo(song, before, recordOf(std::move(del)));
    undo(song);
    auto ins = GlobalAction_InsertOrDeleteTime(song, 8 * bar, q);
    EXPECT_EQ(chordTick("F"), 8 * bar + q);
    EXPECT_EQ(GlobalAction_InsertOrDeleteTime(song, 0, 0), nullptr);
}

TEST_P(TimeActions, DeletingTheFirstBarKeepsTheFieldAndTheKeyAtTickZero)
{
    auto r = GlobalAction_DeleteBars(song, 1, 1, true, bar);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(song.TaktArtList->Count(), 1);
    EXPECT_EQ((*song.TaktArtList)[0]->beginC, 0);
    ASSERT_GE(song.TuneList.Count(), 1);
    EXPECT_EQ(song.TuneList[0]->Tick, 0);
    EXPECT_EQ(song.TuneList[0]->Tonart, 9);
    // What was bar 2 is bar 1 now.
    EXPECT_EQ(chordTick("G7"), 0);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(TimeActions, DeletedBarsTakeTheirPartsAndMoveTheLaterOnes)
{
    auto r = GlobalAction_DeleteBars(song, 3, 4, true, 4 * bar);
    ASSERT_NE(r, nullptr);
    // Track 2: "A" keeps bars 1-2, "B" keeps its bars 7-8, now 3-4.
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 0)->EndTick, 2 * bar - 1);
    EXPECT_EQ(song.GetPart(2, 1)->StartTick, 2 * bar);
    EXPECT_EQ(keyTickOfCode(5), 4 * bar);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(TimeActions, AOneBarClipOfThreeFourPastedTwiceAtBarThree)
{
    TTapeClip clip(SongTrackCount);
    clip.Meter = std::make_unique<TTaktArtListe>(MakeMeterStyle(3, 4), q);
    clip.Length = 3 * q;
    clip.Texts2.AddText(0, 0, 0, "D");
    auto r = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 2, 3, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(2), "4/4");
    EXPECT_EQ(meterAt(3), "3/4");
    EXPECT_EQ(meterAt(4), "3/4");
    EXPECT_EQ(meterAt(5), "4/4");
    EXPECT_EQ(song.TaktArtList->BarToTick(5), 2 * bar + 6 * q);
    EXPECT_EQ(chordTick("F"), 8 * bar + 6 * q);
    expectExactUndoRedo(song, before, std::move(r));
}

TEST_P(TimeActions, ReplaceModeRemovesTheSpansChordsAndMixModeKeepsThem)
{
    TTapeClip clip(SongTrackCount);
    clip.Length = bar;
    clip.Texts2.AddText(0, 0, 0, "Dm");
    auto countAt = [&](std::int32_t tick) {
        int n = 0;
        for (const auto& c : song.ChordList)
            n += c->Tick == tick ? 1 : 0;
        return n;
    };
    // "G7" stands at bar 2.
    auto mix = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 1, 2, 1);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(countAt(bar), 2);
    expectExactUndoRedo(song, before, std::move(mix));
    undo(song);
    auto replace = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 1, 2, 2);
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(countAt(bar), 1);
    EXPECT_EQ(chordTick("G7"), -1);
    EXPECT_EQ(chordTick("Dm"), bar);
    EXPECT_EQ(song.TaktArtList->BarToTick(3), 2 * bar); // no time inserted
    expectExactUndoRedo(song, before, std::move(replace));
}

TEST_P(TimeActions, ARangeClipPastedIntoAnUnusedTrackSetsItsHeader)
{
    TTapeClip clip(SongTrackCount);
    clip.Length = bar;
    TPartClip& pc = *clip.PartClips[7];
    pc.NoteList.AddMsg(q, 128, 60, 0);
    pc.NoteList.AddMsg(0, 144, 60, 90);
    pc.TrackName = "Horn";
    pc.Channel = 6;
    pc.Volume = 80;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto r = GlobalAction_PasteClipGlobals(song, nullptr, 0, clip, 2, 2, mode);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(song.Track(8).Name, "Horn");
        EXPECT_EQ(song.Track(8).Channel, 6);
        ASSERT_EQ(song.Track(8).Parts.Count(), 1);
        EXPECT_EQ(song.GetPart(8, 0)->StartTick, bar);
        expectExactUndoRedo(song, before, std::move(r));
        undo(song);
    }
}

TEST_P(TimeActions, AFourFourSongResetToThreeFourRealignsItsSinglePart)
{
    TTapeSong s("single");
    if (GetParam() != 96)
        s.SetResolution(GetParam());
    const std::int32_t tq = s.ppQTickerRes;
    s.Track(2).Setup("Solo", 2, 0, 0, 100, 0, nullptr, true);
    int index = 0;
    TPart* p = s.Track(2).AddPart("S", tq, 16 * tq - 1, 2, 4, 0, index);
    addNote(*p, 0, tq, 60);
    addNote(*p, 14 * tq, 15 * tq - 1, 62);
    const TSongForms start = songForms(s);
    auto r = GlobalAction_ResetTimeSignatures(s, MakeMeterStyle(3, 4));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(p->StartTick, 0);
    EXPECT_EQ(p->StartTaktNr, 0);
    // The events keep their song ticks.
    EXPECT_EQ(p->NoteList.First()->Tick, tq);
    EXPECT_GE(p->EndTick, 16 * tq - 1);
    EXPECT_EQ(s.TaktArtList->Count(), 1);
    EXPECT_EQ(MeterNumerator((*s.TaktArtList)[0]->FieldStyle), 3);
    expectExactUndoRedo(s, start, std::move(r));
}

TEST_P(TimeActions, ASignatureOverARangeKeepsTheMeterAfterIt)
{
    auto r = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), 2 * 3 * q, bar);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(1), "4/4");
    EXPECT_EQ(meterAt(2), "3/4");
    EXPECT_EQ(meterAt(3), "3/4");
    EXPECT_EQ(meterAt(4), "4/4");
    expectExactUndoRedo(song, before, std::move(r));
}

// The signature at the range end equals the new one: only a field starting
// exactly at the range end goes, a later field keeps the meter of its bars.
TEST_P(TimeActions, ASignatureEqualAtTheRangeEndDeletesOnlyAFieldStartingThere)
{
    // 3/4 from bar 2, 6/8 from bar 5.
    GlobalAction_InsertMeterField(song, bar, MakeMeterStyle(3, 4));
    const std::int32_t bar5 = song.TaktArtList->BarToTick(5);
    GlobalAction_InsertMeterField(song, bar5, MakeMeterStyle(6, 8));
    const TSongForms start = songForms(song);
    // 3/4 over the song's first 672 ticks (at 96 per quarter): the range
    // ends at bar 3, already in 3/4, where no field starts.
    auto r = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), 7 * q, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(1), "3/4");
    EXPECT_EQ(meterAt(3), "3/4");
    EXPECT_EQ(meterAt(6), "6/8"); // the later meter stays
    ASSERT_EQ(song.TaktArtList->Count(), 2);
    EXPECT_EQ((*song.TaktArtList)[1]->beginC, bar5);
    expectExactUndoRedo(song, start, std::move(r));
}

TEST_P(TimeActions, ASignatureOverBarsBeforeAFieldOfTheSameMeterMergesWithIt)
{
    GlobalAction_InsertMeterField(song, 2 * bar, MakeMeterStyle(3, 4));
    const TSongForms start = songForms(song);
    auto r = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), bar, bar);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(1), "4/4");
    EXPECT_EQ(meterAt(2), "3/4");
    EXPECT_EQ(song.TaktArtList->Count(), 2); // the field at the range end went
    expectExactUndoRedo(song, start, std::move(r));
}

// The key map begins after tick 0: deleting a song-wide range sets the
// opening key again at tick 0, and undo gives the map back as it was.
TEST_P(TimeActions, ASongWideDeletionRecordsTheOpeningKeySetAgain)
{
    song.TuneList[0]->Tick = bar;
    song.TuneList[0]->BarNr = 2;
    const TSongForms start = songForms(song);
    auto r = std::make_unique<TUndoBasisObject>(13212, 0, ukind::Compound);
    GlobalAction_DeleteGlobalRange(*r, song, 2 * bar, 3 * bar);
    EXPECT_EQ(song.TuneList[0]->Tick, 0);
    expectExactUndoRedo(song, start, std::move(r));
}

// ---------------------------------------------------------------- the meter map and what follows it

namespace {

// Every track's parts in start order, none overlapping the next, no two
// with one start, each numbered by the bars that hold its first and last
// tick.
void expectPartsInStep(const TTapeSong& s)
{
    const TTaktArtListe& meter = *s.TaktArtList;
    for (int t = 1; t <= SongTrackCount; ++t) {
        const TPartList& parts = s.Track(t).Parts;
        for (int i = 0; i < parts.Count(); ++i) {
            SCOPED_TRACE("track " + std::to_string(t) + " part " + std::to_string(i));
            const TPart& p = *parts[i];
            if (i + 1 < parts.Count()) {
                EXPECT_LT(p.EndTick, parts[i + 1]->StartTick);
            }
            EXPECT_EQ(p.StartTaktNr, meter.BarOfTick(p.StartTick) - 1);
            EXPECT_EQ(p.TaktNum, meter.BarOfTick(p.EndTick) - p.StartTaktNr);
        }
    }
}

template <class TList>
bool inTickOrder(const TList& list)
{
    for (int i = 1; i < list.Count(); ++i)
        if (list[i]->Tick < list[i - 1]->Tick)
            return false;
    return true;
}

} // namespace

// 5/8 over the first four bars: the parts keep their ticks and take the
// bars that now hold them, the keys likewise; undo gives the old numbers.
TEST_P(TimeActions, ASignatureOverARangeGivesPartsAndKeysTheBarsThatHoldThem)
{
    auto r = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(5, 8), 10 * q, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(meterAt(4), "5/8");
    EXPECT_EQ(meterAt(5), "4/4"); // the meter after the range stays
    // Bars of 5/8 at 0, 2.5, 5 and 7.5 quarters, then 4/4 from 10 quarters:
    // "B" (16 quarters) now begins inside bar 6.
    const TPart* b = song.GetPart(2, 1);
    EXPECT_EQ(b->StartTick, 4 * bar);
    EXPECT_EQ(b->StartTaktNr, 5);
    EXPECT_EQ(keyBarOfCode(3), 6);
    EXPECT_EQ(keyBarOfCode(5), 10);
    expectPartsInStep(song);
    expectExactUndoRedo(song, before, std::move(r));
}

// After the signature change a part reaches over the start of the deleted
// bar and another over its end: both are cut there, the pieces inside go
// and the later parts close up without meeting the earlier ones.
TEST_P(TimeActions, BarsDeletedAfterASignatureChangeLeaveNoTwoPartsOverlapping)
{
    auto meter = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(5, 8), 10 * q, 0);
    ASSERT_NE(meter, nullptr);
    song.Undo->Push(std::move(meter));
    const TSongForms changed = songForms(song);
    const std::int32_t s6 = song.TaktArtList->BarToTick(6);
    const std::int32_t length = song.TaktArtList->BarToTick(7) - s6;
    auto r = GlobalAction_DeleteBars(song, 6, 1, true, length);
    ASSERT_NE(r, nullptr);
    expectPartsInStep(song);
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 0)->EndTick, s6 - 1);
    EXPECT_EQ(song.GetPart(2, 1)->StartTick, s6);
    expectExactUndoRedo(song, changed, std::move(r));
    undo(song);
    undo(song);
    EXPECT_TRUE(songForms(song) == before) << firstDifference(songForms(song), before);
}

// One bar of 3/4 at bar 3; a part over bars 4-5 in track 6. Cutting bar 1
// out of track 6 moves the part a 4/4 bar earlier, into the middle of bar
// 2: it takes the bars that hold it (2-4), not bars 3-4. Deleting bar 3
// then splits it at the bar's start and end, and the piece after the bar
// closes up behind the piece before it.
TEST_P(TimeActions, BarsDeletedAfterATrackCutOverAMeterChangeLeaveNoTwoPartsOverlapping)
{
    auto meter = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), 3 * q, 2 * bar);
    ASSERT_NE(meter, nullptr);
    song.Undo->Push(std::move(meter));
    song.Track(6).Setup("Track 6", 2, 6, 0, 90, 0, nullptr, true);
    TPart* p = addPart(song, 6, 3, 2, "P");
    ASSERT_EQ(p->StartTick, 11 * q);
    addNote(*p, 0, 2 * q, 60);
    addNote(*p, 5 * q, 6 * q, 62);
    const TSongForms placed = songForms(song);

    auto cut = std::make_unique<TUndoBasisObject>(13292, 0, ukind::Compound);
    PartTrackAction_CutPartRange(*cut, song, 6, true, true, bar, 0, 1);
    ASSERT_EQ(song.Track(6).Parts.Count(), 1);
    EXPECT_EQ(p->StartTick, 7 * q);
    EXPECT_EQ(p->StartTaktNr, 1);
    EXPECT_EQ(p->TaktNum, 3);
    expectPartsInStep(song);
    expectExactUndoRedo(song, placed, std::move(cut));
    const TSongForms wasCut = songForms(song);

    auto r = GlobalAction_DeleteBars(song, 3, 1, true, 3 * q);
    ASSERT_NE(r, nullptr);
    expectPartsInStep(song);
    EXPECT_EQ(partTicks(6), (std::vector<std::vector<std::int32_t>>{{7 * q, 8 * q - 1}, {8 * q, 12 * q - 1}}));
    expectExactUndoRedo(song, wasCut, std::move(r));
}

// A part whose stored bars are one bar late for its ticks (as a song file
// may hold them): deleting a bar inside it still splits it at the bar's
// start, and the piece after the bar does not land on the piece before.
TEST_P(TimeActions, BarsDeletedInsideAPartWithStaleBarsSplitItAtBothEnds)
{
    TPart* b = song.GetPart(2, 1);
    ASSERT_EQ(b->StartTick, 4 * bar);
    b->StartTaktNr = 5;
    const TSongForms stale = songForms(song);
    auto r = GlobalAction_DeleteBars(song, 6, 1, true, bar);
    ASSERT_NE(r, nullptr);
    expectPartsInStep(song);
    EXPECT_EQ(partTicks(2), (std::vector<std::vector<std::int32_t>>{
                                {0, 4 * bar - 1}, {4 * bar, 5 * bar - 1}, {5 * bar, 7 * bar - 1}}));
    expectExactUndoRedo(song, stale, std::move(r));
}

// Two bars of 3/4 open the song: deleting both takes the opening field
// with them, and the 4/4 after them opens the map at tick 0 as its only
// field (not a second one beside an empty 3/4 field there).
TEST_P(TimeActions, BarsDeletedWithAllOfTheOpeningMeterLeaveOneFieldAtTickZero)
{
    auto meter = GlobalAction_InsertTimeSignature(song, 0, MakeMeterStyle(3, 4), 6 * q, 0);
    ASSERT_NE(meter, nullptr);
    song.Undo->Push(std::move(meter));
    ASSERT_EQ(meterAt(2), "3/4");
    ASSERT_EQ(meterAt(3), "4/4");
    const TSongForms changed = songForms(song);
    auto r = GlobalAction_DeleteBars(song, 1, 2, true, 6 * q);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(song.TaktArtList->Count(), 1);
    EXPECT_EQ((*song.TaktArtList)[0]->beginC, 0);
    EXPECT_EQ(meterAt(1), "4/4");
    EXPECT_EQ(song.TaktArtList->BarToTick(2), bar);
    expectPartsInStep(song);
    expectExactUndoRedo(song, changed, std::move(r));
}

// A key change at bar 2 of 4/4, the song then set to 6/4: the change lies
// two thirds into the new first bar and goes to bar 2 (the nearer bar
// line); the opening key of bar 1 stays.
TEST_P(TimeActions, AKeyChangeLateInAGrownBarGoesToTheNextBarLine)
{
    song.TuneList.SetKeyAtBar(2, bar, 7);
    const TSongForms keyed = songForms(song);
    auto r = GlobalAction_ResetTimeSignatures(song, MakeMeterStyle(6, 4));
    ASSERT_NE(r, nullptr);
    ASSERT_GE(song.TuneList.Count(), 2);
    EXPECT_EQ(song.TuneList[0]->Tick, 0);
    EXPECT_EQ(song.TuneList[0]->Tonart, 9);
    EXPECT_EQ(keyBarOfCode(7), 2);
    EXPECT_EQ(keyTickOfCode(7), 6 * q);
    // The key of bar 5 (16 quarters) goes to bar 4 (18), that of bar 9
    // (32) to bar 6 (30).
    EXPECT_EQ(keyBarOfCode(3), 4);
    EXPECT_EQ(keyBarOfCode(5), 6);
    expectExactUndoRedo(song, keyed, std::move(r));
}

// Deleting bars 1-4 brings the key of bar 5 to tick 0: it takes the place
// of the opening key there (one entry a bar), and undo gives both back.
TEST_P(TimeActions, BarsDeletedBeforeAKeyChangeLeaveOneKeyEntryInTheFirstBar)
{
    auto r = GlobalAction_DeleteBars(song, 1, 4, true, 4 * bar);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(song.TuneList.Count(), 2);
    EXPECT_EQ(song.TuneList[0]->Tick, 0);
    EXPECT_EQ(song.TuneList[0]->Tonart, 3);
    EXPECT_GT(song.TuneList[1]->Tick, 0);
    expectExactUndoRedo(song, before, std::move(r));
}

// A key map with two entries at one tick (as a song file may hold it): a
// transposition undone gives each of the two its own code back.
TEST_P(TimeActions, KeysSharingATickGetTheirOwnCodesBackWhenATranspositionIsUndone)
{
    song.TuneList.Insert(1, std::make_unique<TTonartObj>(1, 0, 3));
    const TSongForms shared = songForms(song);
    expectExactUndoRedo(song, shared, GlobalAction_TransposeSong(song, 2, true));
    EXPECT_EQ(song.TuneList[0]->Tick, 0);
    EXPECT_EQ(song.TuneList[1]->Tick, 0);
}

// Time deleted without meter: a lyric, a chord and a tempo inside the span
// gather at the deletion tick, behind what stands before it, so every list
// keeps its tick order (and the tick one tempo); a later lyric edit is
// undone exactly.
TEST_P(TimeActions, DeletedTimeGathersTheSpansEntriesAtTheTickInOrder)
{
    song.KaraokeList.AddText(2 * q + q / 2, 1, 0, "drin");
    song.ChordList.AddText(3 * q, 0, 0, "E7");
    song.GlobalCtrlColl.AddTempo(2 * q, 70);
    song.GlobalCtrlColl.AddTempo(3 * q, 80);
    const TSongForms start = songForms(song);
    auto item = GlobalAction_InsertOrDeleteTime(song, 2 * q, -2 * q);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(inTickOrder(song.KaraokeList));
    EXPECT_TRUE(inTickOrder(song.ChordList));
    EXPECT_TRUE(inTickOrder(song.GlobalCtrlColl));
    EXPECT_TRUE(inTickOrder(song.MetaEvents));
    EXPECT_EQ(chordTick("E7"), 2 * q);
    // One tempo at the tick: the one in force after the span.
    EXPECT_EQ(song.GetTempoAt(2 * q), 80);
    int tempos = 0;
    for (const auto& e : song.GlobalCtrlColl)
        for (const TMidiMsg& m : e->Messages)
            tempos += e->Tick == 2 * q && m.Status == 16 ? 1 : 0;
    EXPECT_EQ(tempos, 1);
    expectExactUndoRedo(song, start, recordOf(std::move(item)));
    const TSongForms deleted = songForms(song);
    expectExactUndoRedo(song, deleted, recordOf(GlobalAction_DeleteLyricsRange(song, 0, 4 * q)));
}

// Mix mode inserts no time: a track with no part at the bar but one that
// begins inside the span gets a new part that ends before it.
TEST_P(TimeActions, AMixedPasteEndsItsNewPartBeforeALaterPart)
{
    auto removed = PartTrackAction_NewItem(13281, partcode::Removed);
    TPart* a = song.GetPart(2, 0);
    removed->AddPart(2, 0, a->Name, PartTrackAction_UnlinkPart(song, 2, a), 0, 0, 0);
    song.Undo->Push(recordOf(std::move(removed)));
    const TSongForms start = songForms(song);
    TTapeClip clip(SongTrackCount);
    song.CopyToTapeClip(5, 2, clip, false, 0);
    ASSERT_GT(clip.Length, 0);
    auto r = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 1, 4, 1);
    ASSERT_NE(r, nullptr);
    expectPartsInStep(song);
    ASSERT_EQ(song.Track(2).Parts.Count(), 2);
    EXPECT_EQ(song.GetPart(2, 0)->StartTick, 3 * bar);
    EXPECT_EQ(song.GetPart(2, 0)->EndTick, 4 * bar - 1);
    expectExactUndoRedo(song, start, std::move(r));
}

TEST_P(TimeActions, APartDoesNotGrowIntoTheNextOne)
{
    auto r = std::make_unique<TUndoBasisObject>(13287, 0, ukind::Compound);
    PartTrackAction_ChangePartLength(*r, song, 2, 1, *song.GetPart(2, 0));
    EXPECT_TRUE(r->Saved.Empty());
    EXPECT_TRUE(songForms(song) == before);
}

// A song in 3/4 with a 4/4 clip pasted at bar 1: the opening field moves
// with the inserted time, and the clip's field takes tick 0.
TEST_P(TimeActions, AClipPastedAtBarOneKeepsAMeterFieldAtTickZero)
{
    auto reset = GlobalAction_ResetTimeSignatures(song, MakeMeterStyle(3, 4));
    ASSERT_NE(reset, nullptr);
    song.Undo->Push(std::move(reset));
    const TSongForms start = songForms(song);
    TTapeClip clip(SongTrackCount);
    clip.Meter = std::make_unique<TTaktArtListe>(MakeMeterStyle(4, 4), q);
    clip.Length = bar;
    clip.Texts2.AddText(0, 0, 0, "D");
    auto r = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 1, 1, 0);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(song.TaktArtList->Count(), 2);
    EXPECT_EQ((*song.TaktArtList)[0]->beginC, 0);
    EXPECT_EQ(meterAt(1), "4/4");
    EXPECT_EQ(meterAt(2), "3/4");
    expectPartsInStep(song);
    expectExactUndoRedo(song, start, std::move(r));
}

// Chords pasted where equal chords stand: "G7", "F#" and "D" at bar 2
// (the last two marked as changed by pressure), then "A", "F#" (marked)
// and "D" (not) pasted there. Undo takes away the pasted ones, not the
// song's own "F#" that comes first among the equal chords of the tick.
TEST_P(TimeActions, PastedChordsBesideEqualChordsAreTakenAwayByUndo)
{
    song.ChordList.AddText(bar, 0, 1, "F#");
    song.ChordList.AddText(bar, 0, 1, "D");
    const TSongForms start = songForms(song);
    TTapeClip clip(SongTrackCount);
    clip.Length = bar;
    clip.Texts2.AddText(0, 0, 0, "A");
    clip.Texts2.AddText(0, 0, 1, "F#");
    clip.Texts2.AddText(0, 0, 0, "D");
    auto r = GlobalAction_PasteClipGlobals(song, nullptr, -1, clip, 1, 2, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(inTickOrder(song.ChordList));
    expectExactUndoRedo(song, start, std::move(r));
}

TEST_P(TimeActions, AnOverflowingInsertionRaisesAndLeavesTheSong)
{
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max() / 2;
    EXPECT_THROW((void)GlobalAction_InsertBars(song, 5, 1, MakeMeterStyle(4, 4), huge), zor::ZorError);
    EXPECT_THROW((void)GlobalAction_InsertOrDeleteTime(song, bar, huge), zor::ZorError);
    EXPECT_TRUE(songForms(song) == before);
}

} // namespace
} // namespace test_time_actions
} // namespace
