// Score layout actions and their undo: margins, staff distances, stored
// system values, bar-line offsets, bar counts and locks, shown and hidden
// bars, print-track switches, the bar range of a record and the deletion of
// a layout. Undo must give back the song's binary form byte for byte.
#include <gtest/gtest.h>

#include "Zor_Lib/u_global.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintTrack.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_MarkedObj.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TrackHeader.h"

namespace {
namespace test_score_actions {

using namespace edittest;

// A test changes a fresh fixture song through an action and replays the record it gets. Equality
// is judged on SongBytes, with `before` as the state undo must reach. A test that prepares the
// song by hand after SetUp has to take `before` again, or its undo checks would compare with a
// state the record knows nothing of.
class ScoreActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path names no real file, so settings stored on the machine do not influence the
        // results.
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        // Replaying a record relies on the appliers registered here, so this comes before the
        // first replay. Records in these tests mix global, part and score items.
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterScoreUndoAppliers();
        song = BuildFixtureSong(480);
        before = SongBytes(*song);
    }
    void TearDown() override
    {
        song.reset();
        MainSettings.reset();
    }
    // Passes on just the redraw flags; a test that also needs the layout index calls
    // ReplayUndoRecord itself.
    std::uint32_t replay(TUndoBasisObject& r, bool undo) { return ReplayUndoRecord(*song, *song, r, undo).Flags; }
    // The group in a record of its own, undone (the song as before) and
    // redone (as it is now).
    std::unique_ptr<TUndoBasisObject> undoAndRedo(std::unique_ptr<TUndoNotenObject> group)
    {
        // The caller has already made the change by hand and passes the group that describes it.
        // The song is left redone, and the record is handed back so that the caller can undo it
        // once more.
        auto r = std::make_unique<TUndoBasisObject>(13240, 0, ukind::Compound);
        r->Saved.Add(std::move(group));
        // Must be read before the first replay, while the change is still in the song.
        const auto after = SongBytes(*song);
        (void)replay(*r, true);
        EXPECT_EQ(SongBytes(*song), before);
        (void)replay(*r, false);
        EXPECT_EQ(SongBytes(*song), after);
        return r;
    }
    TScoreData& layout(int i) { return *song->GetScoreData(i); }
    // Ticks of a bar of four quarters. Ticks count from 0 and bars from 1, so bar n starts at (n -
    // 1) * bar(); 6 * bar() is the start of bar 7.
    std::int32_t bar() const { return 4 * song->ppQTickerRes; }
    // Index of the bar-line symbol at exactly this tick, or -1. The tests use it both to reach the
    // symbol and, by a negative result, to show that there is none.
    int barLineIndex(int l, std::int32_t tick)
    {
        const TGraficCollection& g = layout(l).GlobalGrafics;
        for (int i = 0; i < g.Count(); ++i)
            if (g[i]->Tick == tick && g[i]->Char == BarLineSymbolCode)
                return i;
        return -1;
    }
    // Undo restores the bytes before, redo the bytes after, undo again.
    void roundTrip(TUndoBasisObject& r)
    {
        // Expects the change to be in the song on entry and leaves it undone. Code after a
        // roundTrip therefore works on the song as it was before the action, and the record needs
        // a redo before its effect can be looked at again.
        const auto after = SongBytes(*song);
        (void)replay(r, true);
        EXPECT_EQ(SongBytes(*song), before);
        (void)replay(r, false);
        EXPECT_EQ(SongBytes(*song), after);
        (void)replay(r, true);
        EXPECT_EQ(SongBytes(*song), before);
    }

    // The same for a record already undone once and redone: undo, redo.
    void roundTripDone(TUndoBasisObject& r)
    {
        (void)replay(r, false);
        // The leading redo brings the song into the applied state that roundTrip expects; without
        // it `after` would be the undone song and the comparison would prove nothing.
        roundTrip(r);
    }

    std::unique_ptr<TTapeSong> song;
    // The reference for undo; SetUp fills it, and tests with preparations of their own overwrite
    // it.
    std::vector<std::uint8_t> before;
};

TEST_F(ScoreActions, LeftMarginDragRecomputesThePageGeometryBothWays)
{
    TScoreData& l = layout(0);
    l.AddPage(1, 4, 0, 4 * bar() - 1);
    // The page takes its left margin from the layout here. The assertion below makes sure that
    // both agree beforehand, so a difference later on comes from the action.
    l.ApplyPageGeometry();
    const std::int32_t old = l.LM;
    ASSERT_EQ(l.Pages[0]->LeftMargin, old);
    auto r = ScoreAction_SetMarginValue(*song, scorevalue::LeftMargin, 0, 400, 0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Saved.Count(), 1);
    EXPECT_EQ(r->Caption, UndoActionCaption(13234));
    EXPECT_EQ(l.LM, 400);
    // The test does not apply the page geometry again, so the action has to do it, and so does the
    // replay in both directions.
    EXPECT_EQ(l.Pages[0]->LeftMargin, 400);
    EXPECT_EQ(replay(*r, true), redraw::ScoreRefresh3);
    EXPECT_EQ(l.LM, old);
    EXPECT_EQ(l.Pages[0]->LeftMargin, old);
    EXPECT_EQ(replay(*r, false), redraw::ScoreRefresh3);
    EXPECT_EQ(l.Pages[0]->LeftMargin, 400);
}

TEST_F(ScoreActions, MarginValuesByKindAndMissingTargets)
{
    struct TCase {
        std::uint8_t Kind;
        std::uint32_t Flags;
    };
    // Pairs a value's kind with the redraw flag its undo must report. The right margin asks for
    // ScoreRefresh3 as the left one does, chord and text distances for ScoreRefresh2, the others
    // here for ScoreRefresh1.
    const TCase cases[] = {{scorevalue::TopMargin, redraw::ScoreRefresh1},
                           {scorevalue::BottomMargin, redraw::ScoreRefresh1},
                           {scorevalue::RightMargin, redraw::ScoreRefresh3},
                           {scorevalue::FirstHeader, redraw::ScoreRefresh1},
                           {scorevalue::Footer, redraw::ScoreRefresh1},
                           {scorevalue::ToNextSystem, redraw::ScoreRefresh1},
                           {scorevalue::yChord, redraw::ScoreRefresh2},
                           {scorevalue::yText, redraw::ScoreRefresh2},
                           {scorevalue::LEyNext, redraw::ScoreRefresh1},
                           {scorevalue::LEyText, redraw::ScoreRefresh2}};
    for (const TCase& c : cases) {
        // 77 has to differ from what the fixture song holds, or the stored form would not change
        // and the check for stored kinds would fail.
        auto r = ScoreAction_SetMarginValue(*song, c.Kind, 1, 77, 0);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->Saved.Count(), 1) << int(c.Kind);
        // The line-view distances are derived when a song is read, so
        // they are not in the stored form.
        if (c.Kind < scorevalue::LEyFirst) {
            EXPECT_NE(SongBytes(*song), before) << int(c.Kind);
        }
        EXPECT_EQ(replay(*r, true), c.Flags) << int(c.Kind);
        EXPECT_EQ(SongBytes(*song), before) << int(c.Kind);
    }
    // Two kinds of missing target give two results: layout 7 does not exist, which yields null,
    // while staff 99 of an existing layout yields a record without items. A caller has to test for
    // both.
    EXPECT_FALSE(ScoreAction_SetMarginValue(*song, scorevalue::TopMargin, 7, 10, 0));
    auto none = ScoreAction_SetMarginValue(*song, scorevalue::yFirst, 0, 10, 99);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Saved.Empty());
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(ScoreActions, yFirstChangesWorkingAndStoredValueTogether)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[1];
    // Set apart from yFirst so that the undo check can tell the two fields from one another.
    t->DistTop = 91; // the working value may differ from the stored one
    const std::int32_t stored = t->yFirst;
    auto r = ScoreAction_SetMarginValue(*song, scorevalue::yFirst, 0, 150, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(t->yFirst, 150);
    EXPECT_EQ(t->DistTop, 150);
    EXPECT_EQ(replay(*r, true), redraw::ScoreRefresh1);
    EXPECT_EQ(t->yFirst, stored);
    // Both fields went to 150 but come back to different values, so the item must keep the two old
    // values; restoring DistTop from yFirst would lose the 91.
    EXPECT_EQ(t->DistTop, 91);
    EXPECT_EQ(SongBytes(*song), before);
}

// A distance to the next staff below the text distance brings the text
// distance down with it in a second item; one above it leaves it.
TEST_F(ScoreActions, yNextBelowTheTextDistanceTakesItAlong)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[1];
    // 132 is the threshold for this test: 150 lies above it and leaves the text distance alone,
    // 100 lies below it and pulls yText and DistText down to 100.
    t->yText = 132;
    t->DistText = 132;
    // The text distance was set by hand, so the reference is taken again.
    before = SongBytes(*song);
    auto above = ScoreAction_SetMarginValue(*song, scorevalue::yNext, 0, 150, 1);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->Saved.Count(), 1);
    EXPECT_EQ(t->yText, 132);
    (void)replay(*above, true);
    EXPECT_EQ(SongBytes(*song), before);

    auto below = ScoreAction_SetMarginValue(*song, scorevalue::yNext, 0, 100, 1);
    ASSERT_TRUE(below);
    ASSERT_EQ(below->Saved.Count(), 2);
    // The text distance is recorded as an entry of its own with its own caption. The cast relies
    // on the count asserted just above.
    EXPECT_EQ(static_cast<TUndoBasisObject*>(below->Saved[1])->Caption, UndoActionCaption(13237));
    EXPECT_EQ(t->yNext, 100);
    EXPECT_EQ(t->DistBottom, 100);
    EXPECT_EQ(t->yText, 100);
    EXPECT_EQ(t->DistText, 100);
    roundTrip(*below);
    EXPECT_EQ(t->yText, 132);
    EXPECT_EQ(t->DistText, 132);
}

TEST_F(ScoreActions, SystemValuesAreClampedAndUndone)
{
    TLineInfoObject* sys = layout(2).LineInfos[0];
    // After the layout come the value, then the staff, then the system. For xLeft the value is a
    // shift, not a new position. For the bar-line kinds the staff's place is taken by a tick.
    auto r = ScoreAction_ChangeLayoutValue(*song, scorevalue::xLeft, 2, -100, 0, 0);
    ASSERT_EQ(r->Saved.Count(), 1);
    EXPECT_EQ(sys->xLeft, 0); // 40 - 100, kept at 0
    roundTrip(*r);
    EXPECT_EQ(sys->xLeft, 40);
    auto right = ScoreAction_ChangeLayoutValue(*song, scorevalue::xRight, 2, 30, 0, 0);
    EXPECT_EQ(sys->xRight, 0);
    roundTrip(*right);
    auto staff = ScoreAction_ChangeLayoutValue(*song, scorevalue::ySec, 2, 25, 1, 0);
    ASSERT_EQ(staff->Saved.Count(), 1);
    EXPECT_EQ(sys->Staffs[1]->ySec, 25);
    roundTrip(*staff);
    // Staff 40, system 17 and layout 5 do not exist. The result is an empty record and not null,
    // so Saved can be read without a check; the margin action differs and returns null for a
    // missing layout.
    EXPECT_TRUE(ScoreAction_ChangeLayoutValue(*song, scorevalue::ySec, 2, 25, 40, 0)->Saved.Empty());
    EXPECT_TRUE(ScoreAction_ChangeLayoutValue(*song, scorevalue::xLeft, 2, 25, 0, 17)->Saved.Empty());
    EXPECT_TRUE(ScoreAction_ChangeLayoutValue(*song, scorevalue::xLeft, 5, 25, 0, 0)->Saved.Empty());
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(ScoreActions, BarLineOffsets)
{
    // A new symbol, a moved one, a reset one (data set) and a deleted one.
    const std::int32_t fresh = 2 * bar(), moved = 4 * bar(), reset = 8 * bar();
    // The song has no bar-line symbol at this tick, so the offset needs a new one, which takes the
    // 30 as its xDelta. Undo must remove the symbol again, not just set it to 0.
    auto r1 = ScoreAction_ChangeLayoutValue(*song, scorevalue::BarLineOffset, 0, 30, fresh, 0);
    ASSERT_GE(barLineIndex(0, fresh), 0);
    EXPECT_EQ(layout(0).GlobalGrafics[barLineIndex(0, fresh)]->xDelta, 30);
    roundTrip(*r1);
    EXPECT_LT(barLineIndex(0, fresh), 0);

    auto r2 = ScoreAction_ChangeLayoutValue(*song, scorevalue::BarLineOffset2, 0, -5, moved, 0);
    // -5 leaves 7, so this kind applies the value to the offset the symbol already has instead of
    // storing it as given.
    EXPECT_EQ(layout(0).GlobalGrafics[barLineIndex(0, moved)]->xDelta, 7);
    roundTrip(*r2);

    // Zero resets the offset. The symbol itself stays because its Data is 5 and would be lost with
    // it; without data it would be deleted, as the next test shows.
    auto r3 = ScoreAction_ChangeLayoutValue(*song, scorevalue::BarLineOffset, 0, 0, reset, 0);
    ASSERT_GE(barLineIndex(0, reset), 0);
    EXPECT_EQ(layout(0).GlobalGrafics[barLineIndex(0, reset)]->xDelta, 0);
    EXPECT_EQ(layout(0).GlobalGrafics[barLineIndex(0, reset)]->Data, 5);
    roundTrip(*r3);

    // r1 ended undone, so there is no symbol here again. Resetting what does not exist inserts
    // nothing and records nothing.
    EXPECT_TRUE(ScoreAction_ChangeLayoutValue(*song, scorevalue::BarLineOffset, 0, 0, fresh, 0)->Saved.Empty());
}

TEST_F(ScoreActions, ZeroDeltaOnASymbolWithoutDataDeletesItAndUndoRestoresIt)
{
    const std::int32_t tick = 4 * bar();
    // Remembered because undo must put the symbol back at the same index, not merely at the same
    // tick; the order in the list is part of the song's bytes.
    const int index = barLineIndex(0, tick);
    ASSERT_GE(index, 0);
    const std::int32_t xDelta = layout(0).GlobalGrafics[index]->xDelta;
    // Both kinds treat zero as a deletion here. Each pass ends with an undo, so the second kind
    // starts from the same song as the first.
    for (std::uint8_t kind : {scorevalue::BarLineOffset, scorevalue::BarLineOffset2}) {
        auto r = ScoreAction_ChangeLayoutValue(*song, kind, 0, 0, tick, 0);
        ASSERT_EQ(r->Saved.Count(), 1);
        EXPECT_LT(barLineIndex(0, tick), 0);
        EXPECT_EQ(replay(*r, true), redraw::ScoreRefresh3);
        // Asserted rather than expected, as the index is used for access on the next line.
        ASSERT_EQ(barLineIndex(0, tick), index);
        EXPECT_EQ(layout(0).GlobalGrafics[index]->xDelta, xDelta);
        EXPECT_EQ(SongBytes(*song), before);
        (void)replay(*r, false); // redo deletes it again, whatever the kind
        EXPECT_LT(barLineIndex(0, tick), 0);
        (void)replay(*r, true);
        EXPECT_EQ(SongBytes(*song), before);
    }
}

TEST_F(ScoreActions, BarCountAndLock)
{
    TLineInfoObject* open = layout(0).LineInfos[0];
    auto more = ScoreAction_SetSystemBarCount(*song, scorevalue::MoreBars, 0, 0, 0);
    ASSERT_EQ(more->Saved.Count(), 1);
    // BarDif is a correction to the system's bar count: from 0, MoreBars makes it 1 and FewerBars
    // -1.
    EXPECT_EQ(open->BarDif, 1);
    EXPECT_EQ(replay(*more, true), redraw::ScoreViews);
    EXPECT_EQ(open->BarDif, 0);
    (void)replay(*more, false);
    EXPECT_EQ(open->BarDif, 1);
    (void)replay(*more, true);
    // Needs the undo just before it. On top of the +1 the result would be 0 and not -1.
    auto fewer = ScoreAction_SetSystemBarCount(*song, scorevalue::FewerBars, 0, 0, 0);
    EXPECT_EQ(open->BarDif, -1);
    roundTrip(*fewer);

    // Lock takes its new value from the argument that is 0 in the calls for the bar count.
    auto lock = ScoreAction_SetSystemBarCount(*song, scorevalue::Lock, 0, 3, 0);
    EXPECT_EQ(open->Locked, 3);
    roundTrip(*lock);
    EXPECT_EQ(open->Locked, 0);
}

TEST_F(ScoreActions, ALockedSystemRecordsAnItemAndChangesNothing)
{
    TLineInfoObject* locked = layout(0).LineInfos[1];
    // The test depends on the fixture's second system being locked already.
    ASSERT_NE(locked->Locked, 0);
    auto r = ScoreAction_SetSystemBarCount(*song, scorevalue::MoreBars, 0, 0, 1);
    ASSERT_TRUE(r);
    // The item is recorded although nothing changed, so the number of items does not tell whether
    // the song was altered. Replay has to respect the lock too: an undo that simply took 1 off
    // would leave BarDif at -1.
    EXPECT_EQ(r->Saved.Count(), 1);
    EXPECT_EQ(locked->BarDif, 0);
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(*r, true);
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(*r, false);
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(ScoreActions, HidingBarsAndUndoingRestoresTheFieldsExactly)
{
    TFieldCollection& f = layout(1).Fields;
    ASSERT_EQ(f.Count(), 1);
    std::unique_ptr<TUndoBasisObject> r;
    // The record is passed by reference and is still null here; the action creates it. A later
    // call with the same pointer adds to that record.
    ScoreAction_ShowHideBars(*song, r, 1, false, 5, 8);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Caption, UndoActionCaption(13238));
    // Hiding bars 5 to 8 splits the one field around them, and a hidden bar such as 6 then belongs
    // to no field.
    EXPECT_GT(f.Count(), 1);
    EXPECT_EQ(f.FieldOfBar(6), nullptr);
    EXPECT_EQ(replay(*r, true), redraw::ScoreViews);
    // Undo must join the pieces into the single field again; fields that merely cover the same
    // bars would differ in the stored form.
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(*r, false);
    roundTrip(*r);
}

TEST_F(ScoreActions, ShowingBarsAgainIsUndoneToTheSplitFields)
{
    std::unique_ptr<TUndoBasisObject> hide;
    // Two calls with one record give two items: bars 3 to 4 and 9 to 10 are hidden, 5 to 8 between
    // them stay visible.
    ScoreAction_ShowHideBars(*song, hide, 1, false, 3, 4);
    ScoreAction_ShowHideBars(*song, hide, 1, false, 9, 10);
    ASSERT_EQ(hide->Saved.Count(), 2);
    // Undoing the show must lead back to the split fields and not to the untouched song, so the
    // reference is taken after the hiding.
    before = SongBytes(*song);
    std::unique_ptr<TUndoBasisObject> show;
    // The range covers both hidden stretches and the visible bars between them in one call.
    ScoreAction_ShowHideBars(*song, show, 1, true, 3, 10);
    EXPECT_EQ(show->Caption, UndoActionCaption(13239));
    EXPECT_NE(SongBytes(*song), before);
    roundTrip(*show);
}

TEST_F(ScoreActions, PrintTrackSwitchesAlternate)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[0];
    t->GlobSymb = true;
    t->FromMeta = false;
    before = SongBytes(*song);
    // With false as the second argument the caller gets no undo item; the same call with true
    // returns one.
    EXPECT_FALSE(ScoreAction_SetPrintTrackSwitches(*song, false, 0, "", 2, 0, 0));
    auto item = ScoreAction_SetPrintTrackSwitches(*song, true, 0, "", 2, 0, 0);
    ASSERT_TRUE(item);
    EXPECT_TRUE(t->GlobSymb);
    EXPECT_TRUE(t->FromMeta);
    auto r = std::make_unique<TUndoBasisObject>(13400, 0, ukind::Compound);
    r->Saved.Add(std::move(item));
    // Called directly because the layout index of the result is checked along with the flags.
    const TReplayResult undo = ReplayUndoRecord(*song, *song, *r, true);
    EXPECT_EQ(undo.Flags, redraw::ScoreChanged);
    EXPECT_EQ(undo.LayoutIndex, 0);
    EXPECT_TRUE(t->GlobSymb);
    EXPECT_FALSE(t->FromMeta);
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(*r, false);
    EXPECT_TRUE(t->FromMeta);
    roundTrip(*r);
}

TEST_F(ScoreActions, BarRangeOfARecord)
{
    // Only a key change: redraw everything.
    TUndoBasisObject keys(13203, 0, ukind::Compound);
    keys.Saved.Add(std::make_unique<TUndoGlobalObject>(13203, gsub::KeyChanged, ukind::Global));
    // Result 1 stands for everything, 2 for a known range of bars, and 0 for nothing known.
    EXPECT_EQ(ScoreAction_GetUndoBarRange(*song, keys).Result, 1);

    // Chords at bars 3 and 7.
    TUndoBasisObject chords(13221, 0, ukind::Compound);
    auto item = std::make_unique<TUndoGlobalObject>(13221, gsub::ChordsInserted, ukind::Global);
    // The later chord is put in first, so the range has to come from the smallest and largest tick
    // and not from the first and last entry. 6 * bar() is bar 7, and 2 * bar() + 5 lies in bar 3.
    item->Saved.Add(std::make_unique<TSavedTextEntry>(std::make_unique<TStrCounter>(6 * bar(), "F", 0, 0, 0), 0));
    item->Saved.Add(std::make_unique<TSavedTextEntry>(std::make_unique<TStrCounter>(2 * bar() + 5, "D", 0, 0, 0), 0));
    chords.Saved.Add(std::move(item));
    const TUndoBarRange range = ScoreAction_GetUndoBarRange(*song, chords);
    EXPECT_EQ(range.Result, 2);
    EXPECT_EQ(range.FirstBar, 3);
    EXPECT_EQ(range.LastBar, 7);

    // A margin item: everything; a system value alone: nothing known.
    auto margin = ScoreAction_SetMarginValue(*song, scorevalue::TopMargin, 0, 400, 0);
    EXPECT_EQ(ScoreAction_GetUndoBarRange(*song, *margin).Result, 1);
    auto system = ScoreAction_ChangeLayoutValue(*song, scorevalue::xLeft, 0, 10, 0, 0);
    EXPECT_EQ(ScoreAction_GetUndoBarRange(*song, *system).Result, 0);
}

// Deleting an extract is one record: the register and the attributes of
// its score part go, those of the later part move down a number; undo gives
// back the song byte for byte, so an older record of the later layout still
// finds its layout by index.
TEST_F(ScoreActions, DeletingAnExtractIsOneRecordThatUndoesExactly)
{
    // Attributes of both extracts on a note, one of the first extract alone
    // on another note (its list goes with it), both on a lyric and a chord.
    TNoteCounterColl& notes = song->GetPart(2, 0)->NoteList;
    ASSERT_GE(notes.Count(), 2);
    TMidiMsg& both = *notes[0]->Messages[0];
    // Voice 2 in the score part of layout 1 and voice 3 in that of layout 2. Once layout 1 is
    // gone, part 1 must read 3 and part 2 must read 0.
    both.EnsureAttributes().SetVoice(1, 2, false);
    both.Attributes->SetVoice(2, 3, false);
    TMidiMsg& alone = *notes[1]->Messages[0];
    // Clears what the fixture may have set, so that the entry for the first extract is the only
    // one and the whole list goes with it.
    alone.Attributes.reset();
    alone.EnsureAttributes().SetVoice(1, 2, false);
    ASSERT_FALSE(song->KaraokeList.Empty());
    ASSERT_FALSE(song->ChordList.Empty());
    for (TStrCounterColl* texts : {&song->KaraokeList, &song->ChordList}) {
        TStrCounter& e = *texts->Items(0);
        e.Attributes = std::make_unique<TAttributeList>();
        e.Attributes->SetVoice(2, 1, false);
        e.Attributes->SetVoice(1, 1, false);
    }
    // Two records will lie on top of one another, so there are two references: the song before the
    // margin change and the song between that change and the deletion.
    const auto start = SongBytes(*song);
    // This record refers to layout 2, an index that does not exist while the deletion stands.
    auto older = ScoreAction_SetMarginValue(*song, scorevalue::TopMargin, 2, 300, 0);
    const auto beforeDelete = SongBytes(*song);
    const int count = song->ArrangeList.Count();
    ASSERT_EQ(count, 3);

    // Both indices lie just outside the valid range 0 to count - 1. They give null and leave the
    // song alone.
    EXPECT_EQ(ScoreAction_DeleteScoreLayout(*song, count), nullptr);
    EXPECT_EQ(ScoreAction_DeleteScoreLayout(*song, -1), nullptr);
    EXPECT_EQ(SongBytes(*song), beforeDelete);

    TScoreData* later = song->GetScoreData(2);
    auto record = ScoreAction_DeleteScoreLayout(*song, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Caption, UndoActionCaption(1191));
    ASSERT_EQ(song->ArrangeList.Count(), 2);
    // The same object moves from index 2 to index 1; it is not copied.
    EXPECT_EQ(song->GetScoreData(1), later);
    EXPECT_EQ(both.Attributes->GetVoice(1), 3);
    EXPECT_EQ(both.Attributes->GetVoice(2), 0);
    EXPECT_EQ(alone.Attributes, nullptr);
    EXPECT_EQ(song->ChordList[0]->Attributes->Count(), 1);
    // Of the entries for parts 2 and 1, the one for part 1 is gone and the other has moved from
    // number 2 to 1.
    EXPECT_EQ(song->ChordList[0]->Attributes->Items(0)->PartNr, 1);
    const auto afterDelete = SongBytes(*song);

    const std::uint32_t flags = replay(*record, true);
    // Flags are bits that may come together, so the one for the score menu is tested with a mask.
    EXPECT_NE(flags & redraw::ScoreMenu, 0u);
    EXPECT_EQ(SongBytes(*song), beforeDelete);
    (void)replay(*older, true);
    // The records are undone newest first: with the deletion taken back, index 2 is the later
    // layout again and the margin goes to the right one. Redo then runs the other way, margin
    // first.
    EXPECT_EQ(SongBytes(*song), start);
    (void)replay(*older, false);
    (void)replay(*record, false);
    EXPECT_EQ(SongBytes(*song), afterDelete);
    (void)replay(*record, true);
    EXPECT_EQ(SongBytes(*song), beforeDelete);
}

// ---------------------------------------------------------------- symbols and texts

TEST_F(ScoreActions, PasteThreeTimesPutsTheCopiesAtTheSteps)
{
    TTapeClip clip(64);
    auto pt = std::make_unique<TPrintTrackClip>();
    pt->Symbols.InsertSymbol(0, 12, 0, 62, 0, 0, 0, 0, nullptr);
    pt->Texts.AddText(0, 0, 0, "cresc.");
    // An empty entry comes first, so the filled one is the clip's second; its contents are looked
    // for on the layout's print track of index 1.
    clip.PrintTrackClips.Add(std::make_unique<TPrintTrackClip>());
    clip.PrintTrackClips.Add(std::move(pt));
    clip.GlobalGrafics.InsertSymbol(0, 0, 0, 150, 0, 0, 0, 0, nullptr);
    const std::int32_t s = 2 * bar();
    TUndoBasisObject r(13243, 0, ukind::Compound);
    // One call pastes the print-track contents and the next the score-wide symbols. Both write to
    // the same record, which gives the two items asserted below.
    ScoreAction_PasteClipRepeated(r, *song, 0, 3, 384, s, 1, clip);
    ScoreAction_PasteClipSymbols(r, *song, 0, 3, 384, s, clip);
    ASSERT_EQ(r.Saved.Count(), 2);
    TPrintTrackObject* t = layout(0).PrintTracks()[1];
    // The lists may also hold the fixture's own entries, so the pasted ones are picked out by code
    // or text.
    std::vector<std::int32_t> symbolTicks, textTicks, wideTicks;
    for (const auto& e : t->TrackGraficList)
        if (e->Char == 62)
            symbolTicks.push_back(e->Tick);
    for (const auto& e : t->FreeTrackTextList)
        if (e->Text == "cresc.")
            textTicks.push_back(e->Tick);
    for (const auto& e : layout(0).GlobalGrafics)
        if (e->Char == 150)
            wideTicks.push_back(e->Tick);
    // Three copies, 384 ticks apart, with clip tick 0 falling on s: s, s + 384 and s + 768.
    const std::vector<std::int32_t> expected = {s, s + 384, s + 768};
    EXPECT_EQ(symbolTicks, expected);
    EXPECT_EQ(textTicks, expected);
    EXPECT_EQ(wideTicks, expected);
    roundTrip(r);
    // The bar range covers the pasted texts and symbols.
    (void)replay(r, false);
    // Asked after a redo, since roundTrip left the paste undone. s is 2 * bar(), the start of bar
    // 3.
    const TUndoBarRange range = ScoreAction_GetUndoBarRange(*song, r);
    EXPECT_EQ(range.Result, 2);
    EXPECT_EQ(range.FirstBar, 3);
}

TEST_F(ScoreActions, DeletingASpanRemovesEveryTextInIt)
{
    TPrintTrackObject* t = layout(2).PrintTracks()[0];
    for (std::int32_t tick : {0, 10, 20, 384, 500})
        t->FreeTrackTextList.AddText(tick, 0, 0, "t" + std::to_string(tick));
    // The two symbols lie on either side of the span's end. The end is exclusive: 383 is deleted
    // and 384 stays, as does the text at 384.
    t->TrackGraficList.InsertSymbol(383, 0, 0, 60, 0, 0, 0, 0, nullptr);
    t->TrackGraficList.InsertSymbol(384, 0, 0, 61, 0, 0, 0, 0, nullptr);
    before = SongBytes(*song);
    TUndoBasisObject r(13246, 0, ukind::Compound);
    ScoreAction_DeleteTrackRange(r, *song, 0, 384);
    ASSERT_GT(t->FreeTrackTextList.Count(), 0);
    EXPECT_EQ(t->FreeTrackTextList[0]->Tick, 384);
    ASSERT_GT(t->TrackGraficList.Count(), 0);
    EXPECT_EQ(t->TrackGraficList[0]->Tick, 384);
    // The texts at 0, 10 and 20 and the symbol at 383 make four items.
    EXPECT_EQ(r.Saved.Count(), 4);
    roundTrip(r);
}

TEST_F(ScoreActions, EqualTextsGoBackToTheirPlaces)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[0];
    // Two equal texts with another between them: the bytes match after undo only if the order a,
    // b, a is restored, so finding a text by tick and wording is not enough.
    t->FreeTrackTextList.AddText(96, 0, 0, "a");
    t->FreeTrackTextList.AddText(96, 0, 0, "b");
    t->FreeTrackTextList.AddText(96, 0, 0, "a");
    before = SongBytes(*song);
    TStrCounter key(96, "a", 0, 0, 0);
    auto del = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextsDeleted, 0, 0, key, 0);
    ASSERT_TRUE(del);
    TUndoBasisObject r(13246, 0, ukind::Compound);
    r.Saved.Add(std::move(del));
    roundTrip(r);
    auto moved = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextMoved, 0, 96, key, 0);
    ASSERT_TRUE(moved);
    // The shift is 96, so 96 + 96 = 192, which puts the moved text at the end of the list.
    EXPECT_EQ(t->FreeTrackTextList[2]->Tick, 192);
    TUndoBasisObject m(13245, 0, ukind::Compound);
    m.Saved.Add(std::move(moved));
    roundTrip(m);
    TStrCounter newText(96, "c", 0, 0, 0);
    // No list index is given here, and the first text at the tick takes the new wording.
    auto changed = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextChanged, 0, 0, newText, 0);
    ASSERT_TRUE(changed);
    EXPECT_EQ(t->FreeTrackTextList[0]->Text, "c");
    TUndoBasisObject c(13246, 0, ukind::Compound);
    c.Saved.Add(std::move(changed));
    roundTrip(c);
    // 96 - 200 would be a negative tick, and print track 9 does not exist; both calls return null.
    EXPECT_FALSE(ScoreAction_ChangeLyricEntry(*song, scoreentry::TextMoved, 0, -200, key, 0));
    EXPECT_FALSE(ScoreAction_ChangeLyricEntry(*song, scoreentry::TextsDeleted, 0, 0, key, 9));
}

// Of two texts at one tick, the edited one takes the new text, by its list
// index or, without one, by its xDelta; undo and redo find it by the text it
// bears then.
TEST_F(ScoreActions, EditingTheSecondTextOfATickLeavesTheFirst)
{
    TStrCounterColl& list = layout(0).PrintTracks()[0]->FreeTrackTextList;
    list.AddText(96, 0, 0, "a");
    list.AddText(96, 0, 0, "b")->xDelta = 5;
    before = SongBytes(*song);
    const int second = ScoreAction_FindText(list, 96, "b", 5, 0, -1);
    // At least 1, because the entry before it is read below as the text that must not change.
    ASSERT_GE(second, 1);
    struct TCase {
        const char* Name;
        int Index;
    };
    // Both cases use the same list; the undo that ends the first puts "b" back for the second.
    for (const TCase& c : {TCase{"by index", second}, TCase{"by xDelta", -1}}) {
        SCOPED_TRACE(c.Name);
        // Carries the xDelta of 5 that "b" has and "a" lacks. With an index of -1 this is what
        // tells the two apart.
        TStrCounter edited(96, "c", 0, 5, 0);
        auto changed = ScoreAction_ChangeLyricEntry(*song, scoreentry::TextChanged, 0, 0, edited, 0, c.Index);
        ASSERT_TRUE(changed);
        EXPECT_EQ(list[second - 1]->Text, "a");
        EXPECT_EQ(list[second]->Text, "c");
        TUndoBasisObject r(13246, 0, ukind::Compound);
        r.Saved.Add(std::move(changed));
        roundTrip(r);
        EXPECT_EQ(list[second - 1]->Text, "a");
        EXPECT_EQ(list[second]->Text, "b");
        (void)replay(r, false);
        EXPECT_EQ(list[second - 1]->Text, "a");
        EXPECT_EQ(list[second]->Text, "c");
        (void)replay(r, true);
    }
}

// The switches of a print track come back exactly, whichever state they
// had, also score-wide symbols off with meta texts on.
TEST_F(ScoreActions, PrintTrackSwitchesComeBackExactly)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[0];
    // Bit 0 of the state is GlobSymb and bit 1 FromMeta. The modes give off/off, on/off and on/on,
    // so state 2, symbols off with meta texts on, matches none of them. Undo must therefore
    // restore both switches themselves and cannot go by a mode number.
    for (int state = 0; state < 4; ++state)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(testing::Message() << "state " << state << " mode " << mode);
            t->GlobSymb = (state & 1) != 0;
            t->FromMeta = (state & 2) != 0;
            before = SongBytes(*song);
            auto item = ScoreAction_SetPrintTrackSwitches(*song, true, 0, "", mode, 0, 0);
            ASSERT_TRUE(item);
            EXPECT_EQ(t->GlobSymb, mode >= 1);
            EXPECT_EQ(t->FromMeta, mode >= 2);
            TUndoBasisObject r(13400, 0, ukind::Compound);
            r.Saved.Add(std::move(item));
            (void)replay(r, true);
            EXPECT_EQ(t->GlobSymb, (state & 1) != 0);
            EXPECT_EQ(t->FromMeta, (state & 2) != 0);
            // The record has just been undone, so the variant with the leading redo is needed.
            roundTripDone(r);
            (void)replay(r, false);
            EXPECT_EQ(t->GlobSymb, mode >= 1);
            EXPECT_EQ(t->FromMeta, mode >= 2);
        }
}

// Per-layout groups written into a caller's group are undone and redone
// with it.
TEST_F(ScoreActions, GroupsNestedInAGroupAreReplayed)
{
    layout(0).GlobalGrafics.InsertSymbol(96, 10, 0, 60, 0, 0, 0, 0, nullptr);
    layout(1).GlobalGrafics.InsertSymbol(192, 10, 0, 61, 0, 0, 0, 0, nullptr);
    before = SongBytes(*song);
    auto outer = std::make_unique<TUndoNotenObject>(13212, scoresub::Group, ukind::Layout);
    // Both symbols, at 96 and 192, lie within the first bar, one in layout 0 and one in layout 1,
    // so at least two per-layout groups result.
    GlobalAction_DeleteScoreSymbols(*song, *outer, 0, -1, bar());
    ASSERT_GE(outer->Saved.Count(), 2);
    // The saved entries are records themselves. Replay has to go down from the record through the
    // outer group into these; stopping at the outer group would leave the symbols deleted.
    for (int i = 0; i < outer->Saved.Count(); ++i)
        EXPECT_TRUE(dynamic_cast<TUndoBasisObject*>(outer->Saved[i]));
    EXPECT_NE(SongBytes(*song), before);
    TUndoBasisObject r(13212, 0, ukind::Compound);
    r.Saved.Add(std::move(outer));
    roundTrip(r);
}

TEST_F(ScoreActions, ScoreWideAndTrackSymbols)
{
    TGraficCharCounter sym(bar(), 20, 0, 126, 0, 0, 0);
    auto ins = ScoreAction_ChangeSymbol(*song, scoreentry::SymbolsInserted, 0, nullptr, sym);
    ASSERT_TRUE(ins);
    TUndoBasisObject r(13240, 0, ukind::Compound);
    r.Saved.Add(std::move(ins));
    EXPECT_EQ(ReplayUndoRecord(*song, *song, r, true).Flags, redraw::ScoreChanged);
    EXPECT_EQ(SongBytes(*song), before);
    (void)replay(r, false);
    roundTrip(r);

    TGraficCharCounter trackSym(bar(), 30, 0, 111, 0, 0, 0);
    auto t = ScoreAction_ChangeTrackSymbol(*song, scoreentry::SymbolsInserted, 1, trackSym, 0);
    ASSERT_TRUE(t);
    TUndoBasisObject tr(13240, 0, ukind::Compound);
    tr.Saved.Add(std::move(t));
    EXPECT_EQ(replay(tr, true), redraw::ScoreViews); // code 111 asks for a new layout
    EXPECT_EQ(SongBytes(*song), before);
    // The insertion has just been undone, so there is no such symbol to delete and the result is
    // null.
    EXPECT_FALSE(ScoreAction_ChangeTrackSymbol(*song, scoreentry::SymbolsDeleted, 1, trackSym, 0));
}

// The bar properties change a bar-info symbol: the dialog's set values are
// merged into its bar info, the others stay; undo and redo exchange the
// whole bar info and the packed values.
TEST_F(ScoreActions, ABarInfoChangeMergesTheSetValuesAndUndoes)
{
    TGraficCollection& g = layout(0).GlobalGrafics;
    TGraficCharCounter* stored = g.InsertSymbol(2 * bar(), 0, 0, SymbolBarInfo, 0, 0, 0, 0, nullptr);
    auto info = std::make_unique<TBarInfoAttribut>();
    info->Info.KeyChange = 1;
    stored->Attributes = std::make_unique<TAttributeList>();
    stored->Attributes->Add(std::move(info));
    // Builds BarInfo from the attribute list. The test calls it again after a change, before it
    // reads BarInfo, so as not to look at old values.
    stored->CacheBarInfo();
    before = SongBytes(*song);

    auto edited = TGraficCharCounter::CreateCopy(*stored);
    // Only ShowBarNr is set; KeyChange stays at its default, and the merge must not let that
    // default overwrite the stored 1.
    TBarInfoAttribut dialog;
    dialog.Info.ShowBarNr = 2;
    auto group = ScoreAction_ChangeSymbol(*song, scoreentry::SymbolChanged, 0, &dialog, *edited);
    ASSERT_TRUE(group);
    stored->CacheBarInfo();
    ASSERT_TRUE(stored->BarInfo);
    EXPECT_EQ(stored->BarInfo->Info.KeyChange, 1); // kept
    EXPECT_EQ(stored->BarInfo->Info.ShowBarNr, 2); // set by the dialog
    EXPECT_NE(SongBytes(*song), before);
    TUndoBasisObject r(13240, 0, ukind::Compound);
    r.Saved.Add(std::move(group));
    roundTrip(r);
    // roundTrip ended undone, so after a refresh the dialog's value is gone again.
    stored->CacheBarInfo();
    EXPECT_EQ(stored->BarInfo->Info.ShowBarNr, 0);
}

// Spreading a multi-bar rest mark: the marks of code 111 that follow it one
// a bar (the first before the start of the second bar after the bar whose
// start is nearest the symbol) are deleted into the record's first group,
// and undo puts each back at its index.
TEST_F(ScoreActions, SpreadingBarSymbolsDeletesTheFollowingMarks)
{
    TGraficCollection& g = layout(0).GlobalGrafics;
    const std::int32_t b = bar();
    // With b as the bar length, the nearest bar start is 4b. The first mark must lie before 6b,
    // and 5b does; the second before 7b, and 6b + 10 does; the third would have to lie before 8b,
    // so the one at exactly 8b ends the run.
    g.InsertSymbol(4 * b + 5, 0, 0, 110, 0, 0, 0, 0, nullptr); // nearest bar start: bar 5
    g.InsertSymbol(5 * b, 0, 0, 111, 0, 0, 0, 0, nullptr);     // before bar 7: taken
    g.InsertSymbol(5 * b + 20, 0, 0, 60, 0, 0, 0, 0, nullptr); // another code: left
    g.InsertSymbol(6 * b + 10, 0, 0, 111, 0, 0, 0, 0, nullptr); // before bar 8: taken
    g.InsertSymbol(8 * b, 0, 0, 111, 0, 0, 0, 0, nullptr);     // at bar 9, past the limit: left
    before = SongBytes(*song);
    const int count = g.Count();
    int index = -1;
    for (int i = 0; i < g.Count(); ++i)
        if (g[i]->Char == 110)
            index = i;
    ASSERT_GE(index, 0);
    TGraficCharCounter edited(*g[index]);
    edited.Val2 = 3;
    TUndoBasisObject r(13240, 0, ukind::Compound);
    // The change goes in first, as the spread adds its deletions to the record's first group. That
    // is why the record still has a single entry afterwards.
    r.Saved.Add(ScoreAction_ChangeSymbol(*song, scoreentry::SymbolChanged, 0, nullptr, edited));
    ScoreAction_SpreadBarSymbols(*song, r, g, *g[index], index);
    EXPECT_EQ(g.Count(), count - 2);
    int marks = 0;
    for (const auto& s : g)
        marks += s->Char == 111 ? 1 : 0;
    EXPECT_EQ(marks, 1);
    ASSERT_EQ(r.Saved.Count(), 1);
    roundTrip(r);

    // The last symbol, an index of -1 and a record without a score group
    // spread nothing.
    TUndoBasisObject empty(13240, 0, ukind::Compound);
    // The marks are back after the round trip, so there would be something to delete; unchanged
    // bytes show that the calls declined.
    ScoreAction_SpreadBarSymbols(*song, empty, g, *g[index], index);
    ScoreAction_SpreadBarSymbols(*song, r, g, *g.Last(), g.Count() - 1);
    ScoreAction_SpreadBarSymbols(*song, r, g, *g[index], -1);
    EXPECT_EQ(SongBytes(*song), before);
}

// A part symbol the score editor inserted itself is recorded with its song
// track as the print-track index and its part as the voice; the part-symbol
// applier replays it.
TEST_F(ScoreActions, APartSymbolRecordedWithTrackAndVoiceIsReplayedInItsPart)
{
    TPart& part = *song->GetPart(3, 0);
    const TGraficCharCounter symbol(bar() + 48, 15, 0, 'q', 0, 0, 0);
    (void)DoInsertGraficChar(*song, part.GraficList, symbol);
    // The symbol was inserted by hand, so the record for it is built by hand too: voice 0 and
    // track 3 name the same part as GetPart(3, 0).
    auto group = std::make_unique<TUndoNotenObject>(13240, scoresub::Group, ukind::Layout);
    group->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolsInserted, 0, symbol, 0, 3));
    const auto r = undoAndRedo(std::move(group));
    int at = -1;
    // undoAndRedo leaves the song redone, so the symbol must be found in the part once.
    EXPECT_EQ(part.GraficList.FindSymbol(bar() + 48, "q", 15, at), 1);
    (void)replay(*r, true);
    EXPECT_EQ(SongBytes(*song), before);
}

// Two symbols of a part at one tick: the first deleted (recorded with its
// place, as the score editor's delete of marked objects records it) comes
// back before the other; of two equal in tick, code and height, the second
// resized (as a hot-spot drag records it) is the one the exchanges change.
TEST_F(ScoreActions, APartSymbolBesideAnotherAtItsTickIsUndoneInItsPlace)
{
    TPart& part = *song->GetPart(3, 0);
    TGraficCollection& list = part.GraficList;
    const std::int32_t tick = bar() + 48;
    (void)DoInsertGraficChar(*song, list, TGraficCharCounter(tick, 15, 0, 'q', 0, 0, 0));
    (void)DoInsertGraficChar(*song, list, TGraficCharCounter(tick, 20, 0, 'f', 0, 0, 0));
    (void)DoInsertGraficChar(*song, list, TGraficCharCounter(tick, 20, 0, 'f', 96, 0, 0));
    before = SongBytes(*song);
    // Finds the first symbol at the tick: the 'q' is at first, the two equal 'f' follow at first +
    // 1 and first + 2.
    int first = 0;
    while (first < list.Count() && list[first]->Tick < tick)
        ++first;
    ASSERT_EQ(list[first]->Char, 'q');
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        auto group = std::make_unique<TUndoNotenObject>(13240, scoresub::Group, ukind::Layout);
        if (kind == 0) {
            // Recorded before the deletion, while list[first] is still the 'q'; afterwards that
            // index holds its neighbour.
            group->Saved.Add(
                ScoreAction_NewSymbolUndo(scoreentry::SymbolsDeleted, 0, *list[first], 0, 3, first));
            list.DeleteAndFree(first);
        } else {
            TGraficCharCounter& second = *list[first + 2];
            // The copy is taken before the length changes from 96 to 192, because the record keeps
            // the old state while the list holds the new one.
            const auto old = TGraficCharCounter::CreateCopy(second);
            second.LengthT = 192;
            // The two 'f' agree in tick, code and height, so the index is what leads the exchange
            // to the second.
            group->Saved.Add(ScoreAction_NewSymbolUndo(scoreentry::SymbolChanged, 0, *old, 0, 3, first + 2));
        }
        const auto r = undoAndRedo(std::move(group));
        (void)replay(*r, true);
        // Also prepares the second pass, whose indices need the song as it was.
        EXPECT_EQ(SongBytes(*song), before);
    }
}

// The score options' split: note-ons below the split key take the voice,
// the others keep theirs; nothing is recorded.
TEST_F(ScoreActions, VoiceBelowTheSplitKey)
{
    TTrackHeader& track = song->Track(2);
    // The split key itself is not below the split: key 54 takes voice 4, key 55 keeps voice 0.
    ScoreAction_SetVoiceBelowKey(track, 4, 55);
    for (const auto& p : track.Parts)
        for (const auto& e : p->NoteList)
            for (const TMidiMsg& m : e->Messages)
                if (GetMsgKind(m) == 144) {
                    EXPECT_EQ(m.GetVoice(0), m.Data1 < 55 ? 4 : 0) << int(m.Data1);
                }
    EXPECT_EQ(song->Track(3).Parts[0]->NoteList.FindNoteAt(4 * bar(), 60).On.Msg->GetVoice(0), 1); // another track
}

TEST_F(ScoreActions, RemovingTimeAtZeroMovesASymbolAt400To16)
{
    TGraficCollection& g = layout(1).GlobalGrafics;
    g.InsertSymbol(400, 0, 0, 150, 0, 0, 0, 0, nullptr);
    before = SongBytes(*song);
    TUndoBasisObject r(13264, 0, ukind::Compound);
    // The length comes before the position: 384 ticks are removed at 0 in layout 1, so 400 becomes
    // 400 - 384 = 16.
    ScoreAction_RemoveTime(r, *song, 384, 0, 1);
    ASSERT_EQ(r.Saved.Count(), 1);
    bool found = false;
    for (const auto& s : g)
        found = found || (s->Char == 150 && s->Tick == 16);
    EXPECT_TRUE(found);
    roundTrip(r);
}

TEST_F(ScoreActions, RemovedTimeMovesSymbolsOfTheSpanToThePosition)
{
    // Inside the removed span and exactly at its end: both land on the
    // position, and undo gives each its tick back.
    TGraficCollection& g = layout(1).GlobalGrafics;
    g.InsertSymbol(100, 0, 0, 150, 0, 0, 0, 0, nullptr);
    g.InsertSymbol(384, 0, 0, 151, 0, 0, 0, 0, nullptr);
    before = SongBytes(*song);
    TUndoBasisObject r(13264, 0, ukind::Compound);
    ScoreAction_RemoveTime(r, *song, 384, 0, 1);
    for (const auto& s : g) {
        if (s->Char == 150 || s->Char == 151) {
            // 100 - 384 would be negative and stops at the position, while 384 - 384 is 0 anyway.
            // Adding 384 back would put both at 384, so undo needs the old ticks.
            EXPECT_EQ(s->Tick, 0) << int(s->Char);
        }
    }
    roundTrip(r);

    TUndoBasisObject ins(13263, 0, ukind::Compound);
    // Again length before position: 192 ticks are inserted at the start of bar 3.
    ScoreAction_InsertTime(ins, *song, 192, 2 * bar(), 1);
    ASSERT_EQ(ins.Saved.Count(), 1);
    roundTrip(ins);
}

TEST_F(ScoreActions, PrintTrackTextsShiftAndUndo)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[0];
    t->FreeTrackTextList.AddText(96, 0, 0, "x");
    t->FreeTrackTextList.AddText(500, 0, 0, "y");
    before = SongBytes(*song);
    TUndoBasisObject r(13263, 0, ukind::Compound);
    // Shifts by 192 what lies from tick 200 on: the text at 96 stays, and 500 becomes 692.
    ScoreAction_ShiftTrackTexts(r, *song, 0, 192, 200, 0);
    EXPECT_EQ(t->FreeTrackTextList[0]->Tick, 96);
    EXPECT_EQ(t->FreeTrackTextList[1]->Tick, 692);
    roundTrip(r);
}

TEST_F(ScoreActions, ScoreWideSymbolsOfARangeAreDeletedPerLayout)
{
    TUndoBasisObject r(13212, 0, ukind::Compound);
    GlobalAction_DeleteScoreSymbols(*song, r, 0, -1, 5 * bar());
    // One item for each of the three layouts; their bar-line symbols at 4 * bar() lie before the
    // end of the range.
    EXPECT_EQ(r.Saved.Count(), 3);
    for (int l = 0; l < 3; ++l)
        EXPECT_LT(barLineIndex(l, 4 * bar()), 0);
    roundTrip(r);
}


// ---------------------------------------------------------------- page objects

TEST_F(ScoreActions, ADeletedLineComesBackAtItsIndex)
{
    TFreeDrawList& list = layout(0).Pages[0]->FreeDraws;
    ASSERT_EQ(list.Count(), 3);
    TFreeDrawMainObject* line = list[1];
    ASSERT_EQ(line->Kind, fdk::Line);
    auto r = ScoreAction_DeletePageObjects(*song, 0, 0, {line});
    ASSERT_TRUE(r);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(replay(*r, true), redraw::ScoreChanged);
    ASSERT_EQ(list.Count(), 3);
    // Objects are ordered within the page's list and that order is stored, so a line appended at
    // the end would break the comparison of bytes.
    EXPECT_EQ(list[1]->Kind, fdk::Line); // not appended at the end
    EXPECT_EQ(SongBytes(*song), before);
    roundTripDone(*r);
    // A list with nothing but a null pointer gives no record.
    EXPECT_FALSE(ScoreAction_DeletePageObjects(*song, 0, 0, {nullptr}));
}

TEST_F(ScoreActions, AMoveBetweenPagesIsUndoneInPlace)
{
    TFreeDrawList& first = layout(1).Pages[0]->FreeDraws;
    TFreeDrawList& second = layout(1).Pages[1]->FreeDraws;
    std::vector<TPageObjectRef> refs = {{0, first[0]}};
    // After the page delta the vertical shift comes before the horizontal one: 30 goes to Y and
    // -20 to X, so X becomes 300 - 20 = 280.
    auto r = ScoreAction_MovePageObjects(*song, 1, 1, 30, -20, false, refs, 1);
    ASSERT_TRUE(r);
    // The reference is updated in place, so the caller's selection follows the object to its new
    // page.
    EXPECT_EQ(refs[0].Page, 1);
    ASSERT_EQ(second.Count(), 4);
    EXPECT_EQ(second.Last()->X, 280);
    EXPECT_EQ(second.Last()->Y, 430);
    (void)replay(*r, true);
    ASSERT_EQ(first.Count(), 3);
    EXPECT_EQ(first[0]->Kind, fdk::Text); // back at index 0, not at the end
    EXPECT_EQ(first[0]->X, 300);
    EXPECT_EQ(SongBytes(*song), before);
    roundTripDone(*r);
    // From the last page with page delta +1: nothing recorded.
    std::vector<TPageObjectRef> last = {{1, second[0]}};
    // Page index 1 plus 1 would be a page the layout does not have, so the object stays and the
    // result is null.
    EXPECT_FALSE(ScoreAction_MovePageObjects(*song, 1, 1, 30, 0, false, last, 1));
    EXPECT_EQ(SongBytes(*song), before);
}

TEST_F(ScoreActions, SnappedMovesAndCopies)
{
    // The step serves as the grid as well: 23 + 10 = 33, the nearest multiple of 10 is 30, and 30
    // - 23 = 7. A step of 0 gives no shift.
    EXPECT_EQ(ScoreAction_SnapDelta(23, 10), 7);
    EXPECT_EQ(ScoreAction_SnapDelta(300, 0), 0);
    TFreeDrawList& list = layout(2).Pages[1]->FreeDraws;
    std::vector<TPageObjectRef> refs = {{1, list[2]}};
    auto r = ScoreAction_MovePageObjects(*song, 2, 0, 0, 120, true, refs, 1);
    ASSERT_TRUE(r);
    // 670 lies between 600 and 720 and nearer to the latter.
    EXPECT_EQ(list[2]->X, 720); // 550 + 120 lands on the nearest multiple of 120
    roundTrip(*r);
    // The move has been undone, so the object is at 550 again. Page delta -1 puts the copy on page
    // 0 at 550 + 10 = 560.
    auto c = ScoreAction_InsertPageObjectCopies(*song, 2, -1, 10, 10, refs);
    ASSERT_TRUE(c);
    TFreeDrawList& target = layout(2).Pages[0]->FreeDraws;
    ASSERT_EQ(target.Count(), 4);
    EXPECT_EQ(target.Last()->X, 560);
    roundTrip(*c);
}

TEST_F(ScoreActions, ForwardOfTheTopmostRecordsNothing)
{
    TFreeDrawList& list = layout(0).Pages[1]->FreeDraws;
    // 1 moves an object forward and -1 back. The last in the list cannot go further forward nor
    // the first further back, so neither call returns a record.
    EXPECT_FALSE(ScoreAction_ChangePageObjects(*song, 0, 1, 1, {list.Last()}));
    EXPECT_FALSE(ScoreAction_ChangePageObjects(*song, 0, 1, -1, {list[0]}));
    TFreeDrawMainObject* text = list[0];
    auto r = ScoreAction_ChangePageObjects(*song, 0, 1, 1, {text});
    ASSERT_TRUE(r);
    // The same object has changed places with its neighbour; it was not replaced by a copy.
    EXPECT_EQ(list[1], text);
    roundTrip(*r);
    auto back = ScoreAction_ChangePageObjects(*song, 0, 1, 0, {list[2]});
    ASSERT_TRUE(back);
    EXPECT_EQ(list[1]->Kind, fdk::PaintBox);
    roundTrip(*back);
}

TEST_F(ScoreActions, ResizingATextByTwoAndZeroWrapsAgainAndUndoes)
{
    TStateCanvas measure(1, 600, nullptr);
    TFreeDrawList& list = layout(0).Pages[0]->FreeDraws;
    auto* text = dynamic_cast<TFreeDrawTextObject*>(list[0]);
    ASSERT_TRUE(text);
    text->Name = "Allegro ma non troppo e molto cantabile";
    // Wraps at the present width first, so the line count before and after the resize can be
    // compared; the reference is taken after that.
    text->WrapText(measure, false, 1.0);
    before = SongBytes(*song);
    const std::vector<std::string> lines = text->Lines;
    // Wrapped at the width it has, so twice the width takes fewer lines.
    ASSERT_GT(lines.size(), 1u);
    const std::int32_t x = text->X, y = text->Y, w = text->Width, h = text->Height;
    // Factor 2 doubles the width, and 0 for the height does not squash the text. The fixed point
    // is the text's own corner, so X stays.
    auto r = ScoreAction_ResizePageObjects(*song, measure, 0, 2.0, 0.0, x, y, {text}, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(text->X, x);
    EXPECT_EQ(text->Width, 2 * w);
    EXPECT_LT(text->Lines.size(), lines.size());
    (void)replay(*r, true);
    // Fetched from the list again, so the check does not depend on replay keeping the same object.
    auto* back = dynamic_cast<TFreeDrawTextObject*>(list[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width, w);
    EXPECT_EQ(back->Height, h);
    EXPECT_EQ(back->Lines, lines);
    EXPECT_EQ(SongBytes(*song), before);
    roundTripDone(*r);
}

TEST_F(ScoreActions, AddAndReplacePageObjects)
{
    auto r = ScoreAction_AddPageObject(*song, 1, 1, std::make_unique<TFreeDrawLineObject>(10, 10, 100, 0, ""));
    ASSERT_TRUE(r);
    EXPECT_EQ(layout(1).Pages[1]->FreeDraws.Count(), 4);
    roundTrip(*r);
    TFreeDrawMainObject* box = layout(1).Pages[1]->FreeDraws[2];
    // This action records a change already made: the copy is taken first, then the object is
    // altered in place, and the copy is handed over as the old state.
    auto old = box->CreateCopy();
    box->Width = 999;
    const auto changed = SongBytes(*song);
    auto rep = ScoreAction_ReplacePageObject(*song, 1, 1, box, std::move(old));
    ASSERT_TRUE(rep);
    (void)replay(*rep, true);
    EXPECT_EQ(layout(1).Pages[1]->FreeDraws[2]->Width, 800);
    (void)replay(*rep, false);
    EXPECT_EQ(SongBytes(*song), changed);
}


// ---------------------------------------------------------------- marked score objects

TEST_F(ScoreActions, ASymbolDropWithSnapLandsOnTheGrid)
{
    TPrintTrackObject* t = layout(0).PrintTracks()[0];
    t->TrackGraficList.InsertSymbol(2 * bar(), 23, 0, 70, 0, 0, 0, 0, nullptr);
    before = SongBytes(*song);
    // A marked symbol is identified by its tick, its code as a one-character text, and its
    // horizontal offset in Info. These must match the stored symbol, or the action would not find
    // it.
    TSymbolMsgInfos infos;
    infos.Tick = 2 * bar();
    infos.Text = std::string(1, static_cast<char>(70));
    infos.Info = 23;
    TMarkedSymbolObj e(infos);
    e.Kind = mk::TrackSymbol;
    e.TrackNo = t->TrackNr;
    TUndoBasisObject r(13303, 0, ukind::Compound);
    ScoreAction_CopyMoveSymbols(r, *song, 0, 10, 10, 0, false, true, {&e});
    ASSERT_EQ(r.Saved.Count(), 1);
    int at = -1;
    // 23 + 10 = 33 snaps to 30 on the grid of 10, so the symbol is looked for at 30 and not at 33.
    ASSERT_EQ(t->TrackGraficList.FindSymbol(2 * bar(), e.Infos.Text, 30, at), 1);
    // The marked object takes the new offset too, so it still describes the symbol after the drop.
    EXPECT_EQ(e.Infos.Info, 30);
    EXPECT_EQ(e.Infos.Target, nullptr);
    roundTrip(r);
    // A copy by a bar keeps the source.
    TMarkedSymbolObj c(infos);
    c.Kind = mk::TrackSymbol;
    c.TrackNo = t->TrackNr;
    TUndoBasisObject copy(13303, 0, ukind::Compound);
    ScoreAction_CopyMoveSymbols(copy, *song, 0, 10, 0, bar(), true, false, {&c});
    ASSERT_EQ(copy.Saved.Count(), 1);
    // The source is still at its tick, and its copy stands one bar later at the same offset.
    EXPECT_EQ(t->TrackGraficList.FindSymbol(2 * bar(), infos.Text, 23, at), 1);
    EXPECT_EQ(t->TrackGraficList.FindSymbol(3 * bar(), infos.Text, 23, at), 1);
    roundTrip(copy);
}

TEST_F(ScoreActions, AMarkedTextMovedToANegativeTickStaysAndRecordsNothing)
{
    TPrintTrackObject* t = layout(1).PrintTracks()[0];
    TSymbolMsgInfos infos;
    infos.Tick = bar();
    infos.Text = "dolce";
    TMarkedStringObj e(mk::TrackText, infos);
    e.TrackNo = t->TrackNr;
    TUndoBasisObject r(13303, 0, ukind::Compound);
    // bar() - 2 * bar() is negative, so the text is left where it is and the record stays empty.
    ScoreAction_CopyMoveLyrics(r, *song, 1, 0, 0, -2 * bar(), false, false, {&e});
    EXPECT_TRUE(r.Saved.Empty());
    EXPECT_EQ(e.Tick, bar());
    EXPECT_EQ(SongBytes(*song), before);
    // The same marked object is used again; this works because the refused move left its tick at
    // bar().
    ScoreAction_CopyMoveLyrics(r, *song, 1, 10, 7, 96, false, true, {&e});
    ASSERT_EQ(r.Saved.Count(), 1);
    EXPECT_EQ(e.Tick, bar() + 96);
    roundTrip(r);
}

} // namespace test_score_actions
} // namespace
