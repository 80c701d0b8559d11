// Moves and copies of marked score notes: pitch and time moves, copies
// without ties, the tie partners that follow a moved note, keys kept in
// 1..127, voices of the two-staff kind and the accordion row and bellows
// commands; a note that does not fit at its target stays where it was.
// Undo must give back the song's binary form byte for byte.
#include <gtest/gtest.h>

#include "Zor_Lib/u_global.h"
#include "edit_fixture_song.h"
#include "part_global_test_util.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_MarkedNotes.h"
#include "editing/u_do_PartTrackAction.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_NotenAttribute.h"
#include "tests/accordion/harmonica_test_util.h"

namespace {
namespace test_marked_notes {

using namespace edittest;

class MarkedNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        song = BuildFixtureSong(96);
        q = song->ppQTickerRes;
        bar = 4 * q;
        before = partglobal::songForms(*song);
    }
    void TearDown() override
    {
        song.reset();
        MainSettings.reset();
    }
    TPart& part(int track, int index) { return *song->GetPart(track, index); }
    TScoreData& layout() { return *song->GetScoreData(0); }
    TPrintTrackObject& printTrack(int track) { return *layout().PrintTracks()[layout().FindPrintTrack(track)]; }
    // An entry as the score editor marks a note: its place and key.
    TMarkedNotenObj& mark(int track, int partIndex, std::int32_t relTick, int key)
    {
        TSymbolMsgInfos infos;
        infos.Tick = part(track, partIndex).StartTick + relTick;
        infos.Staff = layout().FindPrintTrack(track);
        auto e = std::make_unique<TMarkedNotenObj>(infos);
        e->TrackNo = track;
        e->PartIndex = partIndex;
        e->Key = e->KeyBefore = key;
        entries.push_back(std::move(e));
        return *entries.back();
    }
    std::vector<TMarkedNotenObj*> marked() const
    {
        std::vector<TMarkedNotenObj*> v;
        for (const auto& e : entries)
            v.push_back(e.get());
        return v;
    }
    std::unique_ptr<TUndoBasisObject> run(int mode, int voiceStep, int pitchStep, std::int32_t tickOffset, bool move)
    {
        auto r = std::make_unique<TUndoBasisObject>(13312, 0, 0);
        DoMoveMarkedNotes(*song, *r, 0, mode, voiceStep, 0, pitchStep, tickOffset, marked(), move, layout());
        return r;
    }
    // Undo gives the song as it was before the action, redo as after it,
    // twice over; the song is left undone.
    void undoRedo(std::unique_ptr<TUndoBasisObject>& r)
    {
        partglobal::expectExactUndoRedo(*song, before, std::move(r));
        partglobal::undo(*song);
        EXPECT_TRUE(partglobal::songForms(*song) == before);
    }
    bool hasNote(int track, int partIndex, std::int32_t relTick, int key)
    {
        return static_cast<bool>(part(track, partIndex).NoteList.FindNoteAt(relTick, key));
    }
    const TMidiMsg* noteOn(int track, int partIndex, std::int32_t relTick, int key)
    {
        TNoteFind f = part(track, partIndex).NoteList.FindNoteAt(relTick, key);
        return f ? f.On.Msg : nullptr;
    }
    const TBogenAttribut* bow(int track, std::int32_t relTick, int key, std::uint8_t type)
    {
        const TMidiMsg* m = noteOn(track, 0, relTick, key);
        return m && m->Attributes ? dynamic_cast<const TBogenAttribut*>(m->Attributes->FindExactType(0, type))
                                  : nullptr;
    }

    std::unique_ptr<TTapeSong> song;
    std::vector<std::unique_ptr<TMarkedNotenObj>> entries;
    std::int32_t q = 96, bar = 384;
    partglobal::TSongForms before;
};

TEST_F(MarkedNotes, AMoveInPitchAndTimeTakesTheNoteAndTheEntryAlong)
{
    TMarkedNotenObj& e = mark(3, 0, 0, 64); // the melody's first note
    auto r = run(markmove::Move, 0, 3, q / 2, true);
    EXPECT_FALSE(hasNote(3, 0, 0, 64));
    EXPECT_TRUE(hasNote(3, 0, q / 2, 67));
    EXPECT_EQ(e.Tick, q / 2);
    EXPECT_EQ(e.Key, 67);
    EXPECT_EQ(e.KeyBefore, 64);
    EXPECT_EQ(e.TrackNo, 3);
    EXPECT_EQ(e.PartIndex, 0);
    EXPECT_EQ(noteOn(3, 0, q / 2, 67)->Data2, 70); // its velocity kept
    EXPECT_TRUE(song->Modified);
    undoRedo(r);
}

TEST_F(MarkedNotes, ACopyCarriesNoTie)
{
    const std::int32_t tied = 2 * bar + 3 * q;
    mark(3, 0, tied, 72);
    auto r = run(markmove::Move, 0, 2, 0, false);
    // The original and its tie stay; the copy has no link.
    ASSERT_TRUE(hasNote(3, 0, tied, 72));
    ASSERT_NE(bow(3, tied, 72, attr::BowStart), nullptr);
    EXPECT_EQ(bow(3, 3 * bar, 72, attr::BowEnd)->EndRelKey, 72);
    ASSERT_TRUE(hasNote(3, 0, tied, 74));
    const TMidiMsg* copy = noteOn(3, 0, tied, 74);
    EXPECT_TRUE(!copy->Attributes || (!copy->Attributes->FindExactType(0, attr::BowStart) &&
                                      !copy->Attributes->FindExactType(0, attr::BowEnd)));
    undoRedo(r);
}

TEST_F(MarkedNotes, APitchMoveUpdatesThePartnersEndKeys)
{
    const std::int32_t tied = 2 * bar + 3 * q;
    mark(3, 0, tied, 72);
    auto r = run(markmove::Move, 0, 2, 0, true);
    ASSERT_TRUE(hasNote(3, 0, tied, 74));
    ASSERT_NE(bow(3, tied, 74, attr::BowStart), nullptr); // the moved note keeps its tie
    const TBogenAttribut* end = bow(3, 3 * bar, 72, attr::BowEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->EndRelKey, 74);
    EXPECT_EQ(end->EndAbsKey, 74);
    undoRedo(r);
    EXPECT_EQ(bow(3, 3 * bar, 72, attr::BowEnd)->EndRelKey, 72);
}

TEST_F(MarkedNotes, MovingTheSecondTiedNoteInTimeUpdatesTheFirstsDistance)
{
    mark(3, 0, 3 * bar, 72);
    auto r = run(markmove::Move, 0, 0, q, true);
    const TBogenAttribut* start = bow(3, 2 * bar + 3 * q, 72, attr::BowStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->TickDelta, 2 * q);
    EXPECT_EQ(start->EndRelKey, 72);
    // The moved note's own link takes the new distance as well.
    const TBogenAttribut* end = bow(3, 3 * bar + q, 72, attr::BowEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->TickDelta, 2 * q);
    undoRedo(r);
}

TEST_F(MarkedNotes, BothTiedNotesMovedTogetherStayLinked)
{
    mark(3, 0, 2 * bar + 3 * q, 72);
    mark(3, 0, 3 * bar, 72);
    auto r = run(markmove::Move, 0, -5, 0, true);
    const TBogenAttribut* start = bow(3, 2 * bar + 3 * q, 67, attr::BowStart);
    const TBogenAttribut* end = bow(3, 3 * bar, 67, attr::BowEnd);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->EndRelKey, 67);
    EXPECT_EQ(end->EndRelKey, 67);
    EXPECT_EQ(start->TickDelta, q);
    undoRedo(r);
}

TEST_F(MarkedNotes, KeysClampTo1And127)
{
    TMarkedNotenObj& up = mark(3, 0, 0, 64);
    TMarkedNotenObj& down = mark(3, 0, q, 65);
    auto r = run(markmove::Move, 0, 100, 0, true);
    EXPECT_EQ(up.Key, 127);
    EXPECT_TRUE(hasNote(3, 0, 0, 127));
    EXPECT_TRUE(hasNote(3, 0, q, 127));
    undoRedo(r);
    entries.clear();
    TMarkedNotenObj& low = mark(3, 0, q, 65);
    auto r2 = run(markmove::Move, 0, -100, 0, true);
    EXPECT_EQ(low.Key, 1);
    EXPECT_TRUE(hasNote(3, 0, q, 1));
    (void)down;
    undoRedo(r2);
}

TEST_F(MarkedNotes, ANoteThatDoesNotFitStaysWhereItWasAndTheRecordSaysSo)
{
    // The first 64 moved onto the later 64 of the melody (at 7 quarters).
    TMarkedNotenObj& e = mark(3, 0, 0, 64);
    auto r = run(markmove::Move, 0, 0, 7 * q, true);
    EXPECT_TRUE(hasNote(3, 0, 0, 64));
    EXPECT_TRUE(hasNote(3, 0, 7 * q, 64));
    EXPECT_EQ(e.Tick, 0);
    EXPECT_EQ(e.Key, 64);
    EXPECT_TRUE(partglobal::songForms(*song) == before);
    // The record holds the delete and the way back.
    EXPECT_EQ(r->Saved.Count(), 2);
    undoRedo(r);
}

TEST_F(MarkedNotes, ANoteMovedWhereNoPartIsGetsOneWithinThePrintedBars)
{
    // The melody's part ends after bar 8; bar 10 (3/4 from bar 9) has none.
    const std::int32_t end = part(3, 0).EndTick;
    TMarkedNotenObj& e = mark(3, 0, 4 * bar + q, 62);
    auto r = run(markmove::Move, 0, 0, 5 * bar, true);
    const std::int32_t target = 4 * bar + q + 5 * bar;
    ASSERT_GT(part(3, 0).EndTick, end); // the part before grew
    EXPECT_EQ(song->Track(3).Parts.Count(), 1);
    EXPECT_TRUE(hasNote(3, 0, target, 62));
    EXPECT_EQ(e.Tick, target);
    EXPECT_EQ(e.PartIndex, 0);
    undoRedo(r);
    EXPECT_EQ(part(3, 0).EndTick, end);
}

TEST_F(MarkedNotes, EachNoteIsClampedOnItsOwn)
{
    // The part ends after 8 bars; the last note of bar 5 would end past it
    // when moved by 3 bars, the first melody note not.
    TMarkedNotenObj& first = mark(3, 0, 0, 64);
    TMarkedNotenObj& last = mark(3, 0, 4 * bar + q, 62);
    auto r = run(markmove::Move, 0, 0, 3 * bar, true);
    EXPECT_EQ(first.Tick, 3 * bar);
    EXPECT_TRUE(hasNote(3, 0, 3 * bar, 64));
    // 4 bars + 1 quarter + 3 bars ends inside bar 8: moves too.
    EXPECT_EQ(last.Tick, 7 * bar + q);
    undoRedo(r);
    entries.clear();
    TMarkedNotenObj& held = mark(3, 0, 4 * bar + q, 62);
    TMarkedNotenObj& early = mark(3, 0, q, 65);
    // The held note would start half a quarter before the part's end and
    // end after it.
    const std::int32_t offset = 8 * bar - q / 2 - (4 * bar + q);
    auto r2 = run(markmove::Move, 0, 0, offset, true);
    EXPECT_EQ(held.Tick, 4 * bar + q); // keeps its tick
    EXPECT_TRUE(hasNote(3, 0, 4 * bar + q, 62));
    EXPECT_EQ(early.Tick, q + offset); // not shifted by the other
    EXPECT_TRUE(hasNote(3, 0, q + offset, 65));
    undoRedo(r2);
}

TEST_F(MarkedNotes, VoiceStepsOnATwoStaffTrack)
{
    printTrack(3).KeyType = 1;
    before = partglobal::songForms(*song);
    struct Case {
        int step, voice;
    } cases[] = {{9, 13}, {-9, 9}, {1, 1}};
    for (const Case& c : cases) {
        entries.clear();
        mark(3, 0, q, 65);
        auto r = run(markmove::Voice, c.step, 0, 0, true);
        EXPECT_EQ(noteOn(3, 0, q, 65)->Attributes->GetVoice(0), c.voice) << c.step;
        undoRedo(r);
    }
}

TEST_F(MarkedNotes, AccordionRowSteps)
{
    TPrintTrackObject& pt = printTrack(3);
    pt.KeyType = 12;
    pt.Layout = harmtest::threeRowLayout();
    // The third melody note, 67, pushed on row 0.
    TMidiMsg* on = part(3, 0).NoteList.FindNoteAt(2 * q, 67).On.Msg;
    on->EnsureAttributes().SetTab(0, 0, true);
    on->Attributes->SetChgPress(0, 1);
    before = partglobal::songForms(*song);

    // Row step up from row 0: row 2, the key of that row's button.
    TMarkedNotenObj& e = mark(3, 0, 2 * q, 67);
    auto r = run(markmove::RowByTwo, 1, 0, 0, true);
    EXPECT_EQ(e.Key, 69);
    const TMidiMsg* moved = noteOn(3, 0, 2 * q, 69);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Attributes->FindNotenAttribut(0)->Tab, 2);
    EXPECT_EQ(moved->Attributes->FindNotenAttribut(0)->ChgPress, 1);

    // From row 2 with three treble rows: nothing changes.
    const auto atRow2 = SongBytes(*song);
    auto r2 = run(markmove::RowByTwo, 1, 0, 0, true);
    EXPECT_EQ(e.Key, 69);
    EXPECT_EQ(noteOn(3, 0, 2 * q, 69)->Attributes->FindNotenAttribut(0)->Tab, 2);
    EXPECT_EQ(SongBytes(*song), atRow2);
    (void)ReplayUndoRecord(*song, *song, *r2, true);
    EXPECT_EQ(SongBytes(*song), atRow2);
    (void)ReplayUndoRecord(*song, *song, *r2, false);
    undoRedo(r);

    // The bellows direction: pull on the same button.
    entries.clear();
    TMarkedNotenObj& d = mark(3, 0, 2 * q, 67);
    auto r3 = run(markmove::Direction, -1, 0, 0, true);
    EXPECT_EQ(d.Key, 66);
    EXPECT_EQ(noteOn(3, 0, 2 * q, 66)->Attributes->FindNotenAttribut(0)->ChgPress, 0);
    undoRedo(r3);

    // The row that holds the key, and the next row with it: the key stays,
    // row and direction follow the layout.
    const THarmonicaLayout& layout = *pt.Layout;
    std::uint8_t row = 0;
    bool push = true;
    ASSERT_TRUE(AccordionFindRowOfKey(layout, 67, row, false, push));
    entries.clear();
    TMarkedNotenObj& f = mark(3, 0, 2 * q, 67);
    auto r4 = run(markmove::RowOfKey, -1, 0, 0, true);
    EXPECT_EQ(f.Key, 67);
    const TNotenAttribut* fa = noteOn(3, 0, 2 * q, 67)->Attributes->FindNotenAttribut(0);
    EXPECT_EQ(fa->Tab, row);
    EXPECT_EQ(fa->ChgPress, push ? 1 : 0);
    undoRedo(r4);

    std::uint8_t next = 1;
    AccordionNextRowWithKey(layout, 67, next, true);
    next = std::min<std::uint8_t>(next, 2);
    entries.clear();
    mark(3, 0, 2 * q, 67);
    auto r5 = run(markmove::NextRow, 1, 0, 0, true);
    EXPECT_EQ(noteOn(3, 0, 2 * q, 67)->Attributes->FindNotenAttribut(0)->Tab, next);
    undoRedo(r5);
}

} // namespace test_marked_notes
} // namespace
