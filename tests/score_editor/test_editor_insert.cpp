// Inserting with the mouse through the test view: a press places the object,
// moves stretch it, the release hands up one record and marks the new
// object; the placing rules of bar lines, hairpins and boxes; a press off
// every staff commits nothing.

#include "tests/score_editor/editor_fixture.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "Zor_Lib/zor_scl_2.h"

#include "editing/u_do_EventUndo.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_MarkedList.h"
#include "layout/u_PrintTrack.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenAttribute.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_StrCounterColl.h"
#include "Zor_Lib/D_Msg.h"
#include "editing/u_UndoReplay.h"
#include "layout/u_Page.h"
#include "score_editor/D_GlobaleSymbole.h"
#include "tests/editing/part_global_test_util.h"
#include "tests/model/instr_test_support.h"
#include "tests/support/modal_steps.h"

namespace {
namespace test_editor_insert {

using namespace editortest;

// Adds to the editor fixture what inserting needs: the appliers that replay undo records, an
// instrument library for the song, and helpers that press and release at a place given by bar and
// height instead of raw coordinates.
struct Insert : EditorFixture {
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterScoreUndoAppliers();
        RegisterEventUndoAppliers();
        partglobal::registerAppliers();
        CreateDefaultInstrLib("/nonexistent/", "test.lbr", lib);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // library.
        ASSERT_TRUE(lib);
        song.s.PlayParams.Library = lib.get();
        view->InsertNotes = true;
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        // The song holds a plain pointer to the library that lib owns. It is cleared here because
        // lib, a member of the derived fixture, is destroyed before the song in the base.
        song.s.PlayParams.Library = nullptr;
    }
    // A point (page units) at a fraction of a bar's width on the upper staff
    // of the grand staff, dy layout units below its top line.
    std::pair<std::int32_t, std::int32_t> at(int barIndex, double fraction, std::int32_t dy = 0) const
    {
        const TBarInfoObject& b = bar(0, barIndex);
        const TPageLineTrackObject& s = staff(0, 0);
        const double scale = view->FLineScale;
        // Only the vertical offset is in layout units and needs the scale; the bar's edges and the
        // staff's top are page units already. With Left 1000 and Right 1800 a fraction of 0.5
        // gives x 1400; with FirstDist 100, dy 20 and scale 0.5 the y lies 60 below the staff's
        // top.
        return {b.Left + static_cast<std::int32_t>((b.Right - b.Left) * fraction),
                s.Top + static_cast<std::int32_t>((s.FirstDist + dy) * scale)};
    }
    bool press(std::pair<std::int32_t, std::int32_t> p)
    {
        // LocateAt comes first because it finds the staff, bar and tick the insertion then works
        // with. When it finds no staff the press is reported as failed and BeginInsert is not
        // called, which is why the tests assert the result.
        if (!view->LocateAt(p.first, p.second, 0, false, 3, nullptr))
            return false;
        view->BeginInsert(p.first, p.second, false, view->FLineScale);
        return true;
    }
    // Does not locate the point again: the release works with what the last LocateAt or move left
    // in the view.
    void release(std::pair<std::int32_t, std::int32_t> p) { view->FinishInsert(p.first, p.second, view->FLineScale); }
    TGraficCollection& staffSymbols() const { return staff(0, 0).PrintTrack->TrackGraficList; }
    // Undo and redo as the song window runs them: the view's marks go first,
    // since the objects they point at may be replaced.
    void expectExactUndoRedo(const partglobal::TSongForms& before, std::unique_ptr<TUndoBasisObject> record)
    {
        view->ClearMarks(false);
        partglobal::expectExactUndoRedo(song.s, before, std::move(record));
    }
    std::unique_ptr<TInstrLib> lib;
};

TEST_F(Insert, ANotePlacedSoundsMovesAndBecomesOneMarkedRecord)
{
    instrtest::TLinkScope scope;
    view->SetInsertNoteValue(8, false);
    const auto before = partglobal::songForms(song.s);
    const auto p = at(0, 0.85);
    ASSERT_TRUE(press(p));
    ASSERT_TRUE(view->FInsertNote.InPart);
    EXPECT_EQ(view->FInsertNote.Pitch, 77);   // the top line of the treble staff
    // Kept before the move. The pointer goes straight down from here, so the stored note is
    // expected at this same tick with another pitch.
    const std::int32_t tick = view->FInsertNote.Tick;
    // Moving down a step: the live note follows, the part keeps one copy.
    const auto lower = at(0, 0.85, 10);
    // Ten layout units are one step on the staff, from F (77) to E (76). The note is already in
    // the part while the button is down, so the move has to change that note and not add a second
    // one.
    view->TrackInsertNote(lower.first, lower.second, view->FLineScale, false);
    EXPECT_EQ(view->FInsertNote.Pitch, 76);
    EXPECT_TRUE(host.Records.empty());
    release(lower);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_FALSE(view->FInsertNote.InPart);
    TNoteMsg note;
    const TPart& part = *song.s.Track(1).Parts[0];
    // The view counts ticks from the start of the song, the part from its own StartTick, hence the
    // subtraction. Looking for pitch 76 shows that the moved note is what was stored, and its
    // length of a quarter comes from note value 8.
    ASSERT_TRUE(ReadStoredNote(part, tick - part.StartTick, 76, note));
    EXPECT_EQ(note.Second, TickerRes.Quarter);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Tick, tick);
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(Insert, AStaffSymbolIsPlacedWhilePressedAndCommittedOnRelease)
{
    view->SelectDynamics(5);   // mf
    const auto before = partglobal::songForms(song.s);
    const int count = staffSymbols().Count();
    const auto p = at(1, 0.5, 100);
    ASSERT_TRUE(press(p));
    // The symbol is in the staff's list from the press on, and FHit.Target points at it. The
    // release records what already stands there, so the count must not rise a second time.
    ASSERT_EQ(staffSymbols().Count(), count + 1);
    auto* placed = dynamic_cast<TGraficCharCounter*>(view->FHit.Target);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Char, 143);
    EXPECT_TRUE(host.Records.empty());
    release(p);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13303));
    EXPECT_EQ(staffSymbols().Count(), count + 1);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::TrackSymbol);
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(Insert, ABoxWithoutExtentIsDroppedAndStretchedSymbolsKeepTheirLeastLength)
{
    const int count = staffSymbols().Count();
    // 156 pressed and released in place: no extent, nothing committed.
    view->SelectSpacingSymbol(12);
    // Press and release share one point, so the box has no length. It is in the list while the
    // button is down and has to be taken out again by the release.
    const auto p = at(2, 0.3, 20);
    ASSERT_TRUE(press(p));
    EXPECT_EQ(staffSymbols().Count(), count + 1);
    release(p);
    EXPECT_EQ(staffSymbols().Count(), count);
    EXPECT_TRUE(host.Records.empty());
    // Stretched back before its own tick: at least a thirty-second; a
    // hairpin at least an eighth.
    const struct {
        std::function<void()> select;
        std::int32_t least;
    } cases[] = {
        {[&] { view->SelectSpacingSymbol(12); }, TickerRes.ThirtySecond},
        {[&] { view->SelectLineSymbol(10); }, TickerRes.ThirtySecond},   // 200
        {[&] { view->SelectDynamics(10); }, TickerRes.Eighth},            // 161
    };
    for (const auto& c : cases) {
        c.select();
        ASSERT_TRUE(press(at(2, 0.6, 20)));
        // Left of the press at 0.6, so the stretch would give a negative length, and 40 units
        // lower, so the box gets a height. The length has to stop at the tool's least value
        // instead of going below it.
        const auto back = at(2, 0.55, 60);
        view->StretchPlacedSymbol(back.first, back.second, view->FLineScale, 0);
        auto* s = dynamic_cast<TGraficCharCounter*>(view->FHit.Target);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->LengthT, c.least);
        EXPECT_GT(s->Data, 0);
        release(back);
    }
    // The records are not cleared between the cases, so there is one for each of the three
    // stretched symbols; the box without extent added neither a record nor a symbol.
    EXPECT_EQ(host.Records.size(), 3u);
    EXPECT_EQ(staffSymbols().Count(), count + 3);
}

TEST_F(Insert, AClosingBarLineGoesToTheEdgeOfTheHalfItIsPlacedIn)
{
    TGraficCollection& global = song.layout().GlobalGrafics;
    view->SelectArrangeSymbol(1);   // 130
    const TBarInfoObject& b = bar(0, 1);
    // A closing line carries the start tick of the bar it closes. A click at 0.2 of the second bar
    // belongs to that bar's left edge, which closes song bar 1; a click at 0.8 belongs to its
    // right edge, so the tick is the second bar's own start.
    for (const auto& [fraction, tick] : {std::pair{0.2, song.bar(1)}, std::pair{0.8, b.StartTick}}) {
        SCOPED_TRACE(fraction);
        const auto before = partglobal::songForms(song.s);
        const int count = global.Count();
        const auto p = at(1, fraction);
        ASSERT_TRUE(press(p));
        auto* s = dynamic_cast<TGraficCharCounter*>(view->FHit.Target);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Tick, tick);
        release(p);
        EXPECT_EQ(global.Count(), count + 1);
        ASSERT_EQ(host.Records.size(), 1u);
        expectExactUndoRedo(before, std::move(host.Records[0]));
        host.Records.clear();
    }
}

TEST_F(Insert, TheRepeatToolContinuesTheLastBarMarkUpToTheClickedBar)
{
    TGraficCollection& global = song.layout().GlobalGrafics;
    // Put into the list directly and before the song's state is saved, so this mark is not part of
    // the record under test and must survive its undo. The layout is then built anew to take it
    // in.
    global.InsertSymbol(song.bar(2), 60, 0, 111, 0, 10, 0, 43, nullptr);
    view->RebuildAndPaint();
    const auto before = partglobal::songForms(song.s);
    view->SelectArrangeSymbol(12);   // 240
    ASSERT_GE(system(0).BarCount(), 4);
    const auto p = at(3, 0.5);   // song bar 4
    ASSERT_TRUE(press(p));
    release(p);
    ASSERT_EQ(host.Records.size(), 1u);
    std::vector<std::int32_t> marks;
    for (const auto& s : global) {
        // The tool's own code 240 is a placeholder during the press. On release it gives way to
        // copies of the last mark found before the click: with 111 in bar 2 and a click in bar 4,
        // bars 3 and 4 each get a 111.
        EXPECT_NE(s->Char, 240);
        if (s->Char == 111)
            marks.push_back(s->Tick);
    }
    EXPECT_EQ(marks, (std::vector<std::int32_t>{song.bar(2), song.bar(3), song.bar(4)}));
    expectExactUndoRedo(before, std::move(host.Records[0]));
    // No mark before the click: nothing is left and nothing recorded.
    host.Records.clear();
    // Bar 1 lies before the mark in bar 2, so the tool finds nothing to continue.
    const auto p1 = at(0, 0.5);
    ASSERT_TRUE(press(p1));
    release(p1);
    EXPECT_TRUE(host.Records.empty());
}

TEST_F(Insert, APressOffEveryStaffPlacesAndCommitsNothing)
{
    const auto before = partglobal::songForms(song.s);
    view->SelectDynamics(3);
    // Called directly and not through press(), which would stop at the failed LocateAt and never
    // reach BeginInsert. The test needs BeginInsert and FinishInsert to run without a staff, first
    // for a symbol and then for a note.
    view->LocateAt(-5000, -5000, 0, false, 3, nullptr);
    view->BeginInsert(-5000, -5000, false, view->FLineScale);
    EXPECT_EQ(view->FHit.Target, nullptr);
    view->FinishInsert(-5000, -5000, view->FLineScale);
    view->SetInsertNoteValue(8, false);
    view->BeginInsert(-5000, -5000, false, view->FLineScale);
    view->FinishInsert(-5000, -5000, view->FLineScale);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_TRUE(partglobal::songForms(song.s) == before);
}

TEST_F(Insert, ALyricSyllablePlacedPastTheBarEndMovesOneGridStepBack)
{
    view->SelectTextTool(2, 0);   // lyric line 1
    view->FNextText = "Lied";
    // At 0.999 of the bar the nearest grid step is the bar's end, which already belongs to the
    // next bar. In a bar of 384 ticks the place rounds to 384 and one step of 48 back gives 336,
    // the lower bound checked below.
    view->FSnapTicks = 48;
    const TPart& piano = *song.s.Track(1).Parts[0];
    // The staff shows its lyrics already (placing switches them on).
    staff(0, 0).PrintTrack->Lyrics = true;
    const auto before = partglobal::songForms(song.s);
    const auto p = at(1, 0.999);
    ASSERT_TRUE(view->LocateAt(p.first, p.second, 0, false, 3, nullptr));
    view->BeginTextInsert(p.first, p.second, true, false, view->FLineScale);
    ASSERT_NE(view->FHit.Target, nullptr);
    const TBarInfoObject& b = bar(0, 1);
    EXPECT_LT(view->FHit.Tick, b.StartTick + b.BarLength);
    EXPECT_GE(view->FHit.Tick, b.StartTick + b.BarLength - 48);
    // The syllable is in the part's list as soon as it is placed; CommitTextEntry turns it into a
    // record and leaves the count at 1.
    EXPECT_EQ(piano.LyricsList.Count(), 1);
    EXPECT_TRUE(host.Records.empty());
    view->CommitTextEntry();
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(piano.LyricsList.Count(), 1);
    expectExactUndoRedo(before, std::move(host.Records[0]));
}

TEST_F(Insert, ChordNamesKaraokeTextsAndLyricsAreOneRecordWithTheDisplayTheyTurnOn)
{
    const struct {
        int kind;
        // A reference to the song's own list, so the counts below show the entries coming and
        // going without fetching the list again.
        const TStrCounterColl& list;
        int caption;
    } cases[] = {
        {8, song.s.ChordList, 13220},
        {1, song.s.KaraokeList, 13223},
        {2, song.s.Track(1).Parts[0]->LyricsList, 13223},
    };
    // The staff shows neither yet: the switches placing turns on are part
    // of the record, and its undo turns them off again.
    ASSERT_EQ(song.s.Track(1).Parts[0]->StartTick, 0);
    // One tool after the other on the same staff. The search below compares an entry's tick with
    // the song tick in FHit, which works for the part's lyrics as well because the part starts at
    // tick 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        host.Records.clear();
        view->SelectTextTool(c.kind, 0);
        view->FNextText = "Am7";
        view->FSnapTicks = TickerRes.Quarter;
        const int count = c.list.Count();
        const auto before = partglobal::songForms(song.s);
        const auto p = at(2, 0.5);
        ASSERT_TRUE(view->LocateAt(p.first, p.second, 0, false, 3, nullptr));
        view->BeginTextInsert(p.first, p.second, true, false, view->FLineScale);
        ASSERT_NE(view->FHit.Target, nullptr);
        // Read while the placed entry is still the hit's target, since the commit may change the
        // hit. The snap of a quarter makes it a multiple of that length.
        const std::int32_t tick = view->FHit.Tick;
        EXPECT_EQ(tick % TickerRes.Quarter, 0);
        EXPECT_EQ(c.list.Count(), count + 1);
        EXPECT_TRUE(host.Records.empty());
        view->CommitTextEntry();
        ASSERT_EQ(host.Records.size(), 1u);
        EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(c.caption));
        ASSERT_EQ(c.list.Count(), count + 1);
        // Exactly one entry may match, and it must not be marked: a mark left on it would be part
        // of the stored state.
        int found = 0;
        for (const auto& e : c.list)
            found += e->Tick == tick && e->Text == "Am7" && !e->Marked ? 1 : 0;
        EXPECT_EQ(found, 1);
        partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
        // Switched off by hand so that the next kind has to turn its display on itself and have
        // that change in its own record.
        staff(0, 0).PrintTrack->Chords = staff(0, 0).PrintTrack->Lyrics = false;
    }
}

// A press that ends otherwise than by its release (the work mode changed,
// the focus lost, the view closed) takes what it placed away again, with
// the display switches it turned on: the song is as it was, no record.
TEST_F(Insert, APressEndedOtherwiseThanByItsReleaseLeavesTheSongAsItWas)
{
    enum { ModeChanged, FocusLost, Closed };
    for (const bool text : {false, true})
        for (const int end : {ModeChanged, FocusLost, Closed}) {
            SCOPED_TRACE(std::string(text ? "chord " : "symbol ") + std::to_string(end));
            // The round before may have ended by closing the view. A new one is set up with the
            // owner, size and visibility it needs for locating a point, on the same song.
            if (!view) {
                view = std::make_unique<TTestEditorView>(song.s, ViewZoomValue);
                view->SetOwner(&host);
                view->resize(760, 1080);
                view->show();
            }
            const auto before = partglobal::songForms(song.s);
            const auto p = at(1, 0.5, 100);
            ASSERT_TRUE(view->LocateAt(p.first, p.second, 0, false, 3, nullptr));
            if (text) {
                view->SelectTextTool(8, 0);
                view->FNextText = "Am";
                view->BeginTextInsert(p.first, p.second, true, false, view->FLineScale);
            } else {
                view->SelectDynamics(5);
                view->BeginInsert(p.first, p.second, false, view->FLineScale);
            }
            view->FMouseDown = true;   // as the views set it after a press
            ASSERT_NE(view->FHit.Target, nullptr);
            // Makes sure the press really changed the song; otherwise the comparison at the end
            // would hold without anything having been taken back.
            ASSERT_FALSE(partglobal::songForms(song.s) == before);
            if (end == ModeChanged) {
                view->SetWorkMode(swm_SelectMode);
            } else if (end == FocusLost) {
                // sendEvent delivers at once, so the view has handled the loss of focus before the
                // song is compared. A posted event would still be waiting.
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(view.get(), &out);
            } else {
                // Destroying the view is the third way to end the press: the destructor has to
                // take the placed object out of the song, which lives on.
                view.reset();
            }
            EXPECT_TRUE(partglobal::songForms(song.s) == before)
                << partglobal::firstDifference(partglobal::songForms(song.s), before);
            EXPECT_TRUE(host.Records.empty());
        }
}

// Placing switches the staff's display on: chord names for a chord, the
// karaoke line for a karaoke text, and with the karaoke tool's option 1 the
// second karaoke font, which a staff that has it keeps.
TEST_F(Insert, PlacedTextsSwitchTheirStaffsDisplayOn)
{
    const struct {
        int kind, option;
        bool harmBefore;
        bool chords, lyrics, harm;
    } cases[] = {
        {8, 0, false, true, false, false},
        {1, 0, false, false, true, false},
        {1, 1, false, false, true, true},
        {1, 0, true, false, true, true},
    };
    TPrintTrackObject& pt = *staff(0, 0).PrintTrack;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.option));
        // The switches are set anew for each case because they belong to the staff and outlast the
        // entry placed in the case before.
        pt.Chords = pt.Lyrics = false;
        pt.WithHarmFont = c.harmBefore;
        view->SelectTextTool(c.kind, c.option);
        view->FNextText = "C";
        const auto p = at(2, 0.5);
        ASSERT_TRUE(view->LocateAt(p.first, p.second, 0, false, 3, nullptr));
        view->BeginTextInsert(p.first, p.second, true, false, view->FLineScale);
        ASSERT_NE(view->FHit.Target, nullptr);
        EXPECT_EQ(pt.Chords, c.chords);
        EXPECT_EQ(pt.Lyrics, c.lyrics);
        EXPECT_EQ(pt.WithHarmFont, c.harm);
        // Takes the entry back without a commit, so the cases do not pile up texts at the same
        // place.
        view->RemoveTextEntry();
    }
    pt.WithHarmFont = false;
}

TEST(MemoList, SyllablesEndAfterTheirSeparators)
{
    // An item's number is its offset in characters, not bytes: in the last case two blanks are
    // skipped, the first syllable starts at 2 and has 4 characters, so the second starts at 6,
    // although the umlaut takes two bytes. A further blank after a finished word gives an empty
    // item at the end of the text, offset 4 in the third case.
    const struct {
        std::string text;
        std::vector<std::pair<std::string, int>> items;
    } cases[] = {
        {"Lie-der sind_", {{"Lie-", 0}, {"der ", 4}, {"sind_", 8}}},
        {"ab ", {{"ab ", 0}}},
        {"ab  ", {{"ab ", 0}, {"", 4}}},
        {"a-b_c d", {{"a-", 0}, {"b_", 2}, {"c ", 4}, {"d", 6}}},
        {"  Grü-ße", {{"Grü-", 2}, {"ße", 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TMemoList list;
        list.Parse(c.text);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& t : list)
            got.emplace_back(t->Text, t->Offset);
        EXPECT_EQ(got, c.items);
    }
}

TEST_F(Insert, TheTextToolStepsThroughItsSyllables)
{
    view->LoadToolText("Lie-der sind_", 4);   // the boundary: the earlier one
    EXPECT_EQ(view->FNextText, "Lie-");
    std::int32_t offset = 0, length = 0;
    view->GetToolPosition(offset, length);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(length, 4);
    // False while the tool stands on the first syllable, although more follow; it turns true once
    // the tool has stepped on.
    EXPECT_FALSE(view->HasToolSyllables());
    EXPECT_TRUE(view->NextToolSyllable());
    EXPECT_EQ(view->FNextText, "der ");
    EXPECT_TRUE(view->HasToolSyllables());
    EXPECT_TRUE(view->NextToolSyllable());
    // Stepping past the last syllable fails, empties the next text and sets the offset to -1, so
    // the caller can tell the end from an ordinary step.
    EXPECT_FALSE(view->NextToolSyllable());
    EXPECT_EQ(view->FNextText, "");
    view->GetToolPosition(offset, length);
    EXPECT_EQ(offset, -1);
    // Offset 9 lies inside the last syllable, which starts at 8, so that one is loaded. Stepping
    // back from there returns the earlier ones in turn and an empty text before the first.
    view->LoadToolText("Lie-der sind_", 9);
    EXPECT_EQ(view->FNextText, "sind_");
    EXPECT_EQ(view->PreviousToolSyllable(), "der ");
    EXPECT_EQ(view->PreviousToolSyllable(), "Lie-");
    EXPECT_EQ(view->PreviousToolSyllable(), "");
}

TEST_F(Insert, TheNextNotesAttributesComeFromTheTools)
{
    TPlayMIDIMsgInfos note;
    // With no ornament, head or articulation chosen there is nothing to store, so both builders
    // return null and not an empty attribute.
    EXPECT_EQ(view->BuildNoteAttribute(0, note), nullptr);
    EXPECT_EQ(view->BuildArticulationAttribute(0), nullptr);
    view->FOrnament = 3;
    view->FNoteHeadKind = 2;
    view->FArticulation = 5;
    note.Voice = 9;
    // One attribute gathers ornament, head, voice and staff number. The voice comes from the note
    // passed in and the number from the first argument; the articulation is built as an attribute
    // of its own.
    const auto a = view->BuildNoteAttribute(1, note);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Vor, 3);
    EXPECT_EQ(a->Header, 2);
    EXPECT_EQ(a->Voice, 9);
    EXPECT_EQ(a->PartNr, 1);
    const auto art = view->BuildArticulationAttribute(1);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->Artik, 5);
}

TEST_F(Insert, SnapToNearestNoteTakesTheLaterNoteAtEqualDistance)
{
    const TPart& piano = *song.s.Track(1).Parts[0];
    // The snap value is the greatest distance at which a note attracts. From 48 the notes at 0 and
    // 96 are equally far and the later one wins; from 40 the distances are 40 and 56, so the note
    // at 0 does; from 60 they are 60 and 36, so the one at 96 does.
    view->FSnapTicks = 60;
    const std::int32_t b = song.bar(2);
    // Note-ons at 0 and 96 (and 48's left hand at 0, 43 at 192).
    EXPECT_EQ(view->SnapToNearestNote(&piano, b + 48), b + 96);
    EXPECT_EQ(view->SnapToNearestNote(&piano, b + 40), b);
    EXPECT_EQ(view->SnapToNearestNote(&piano, b + 60), b + 96);
    // Within 10 ticks of 48 there is no note, so the tick comes back as it was. Without a part the
    // answer is -1, which is no valid tick.
    view->FSnapTicks = 10;
    EXPECT_EQ(view->SnapToNearestNote(&piano, b + 48), b + 48);
    EXPECT_EQ(view->SnapToNearestNote(nullptr, b), -1);
}

TEST_F(Insert, AFreeTextTakesTheDialogsTextOnOkAndCancelRemovesItsPlaceholder)
{
    const TStrCounterColl& texts = staff(0, 0).PrintTrack->FreeTrackTextList;
    const int symbols = staffSymbols().Count();
    const int count = texts.Count();
    const auto before = partglobal::songForms(song.s);
    // Cancel: the placeholder goes, nothing is recorded.
    view->SelectTextTool(0, 0);
    ASSERT_EQ(view->FScreenSubInsertMode, sum_FreeTextMode);
    const auto p = at(1, 0.4, -30);
    ASSERT_TRUE(press(p));
    EXPECT_EQ(staffSymbols().Count(), symbols + 1);
    // Set up before the release, because the release opens the dialog and does not return until it
    // is closed. The text is typed before Cancel to show that it is thrown away.
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        d.OutText->setPlainText(QStringLiteral("Solo"));
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    release(p);
    EXPECT_EQ(staffSymbols().Count(), symbols);
    EXPECT_EQ(texts.Count(), count);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(partglobal::songForms(song.s), before);
    // OK: one record, the text stands at the placeholder's tick, marked.
    ASSERT_TRUE(press(p));
    // Taken while the placeholder stands. The release replaces it by a text in another list, and
    // that text has to appear at this same tick.
    const std::int32_t tick = view->FHit.Tick;
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        d.OutText->setPlainText(QStringLiteral("Solo"));
        d.FettBtn->setChecked(true);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    release(p);
    // The placeholder symbol has left the symbol list and the text has entered the list of free
    // texts, so one count is back where it was and the other is one higher.
    EXPECT_EQ(staffSymbols().Count(), symbols);
    ASSERT_EQ(texts.Count(), count + 1);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13249));
    const TStrCounter* added = nullptr;
    for (const auto& t : texts)
        if (t->Tick == tick && t->GetPlainText() == "Solo")
            added = t.get();
    ASSERT_NE(added, nullptr);
    // Bold was switched on in the dialog, so the stored text carries a suffix. That is why the
    // search above compares the plain text.
    EXPECT_TRUE(added->HasSuffix());
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::TrackText);
    // The undo below does not go through the view: its marks go first.
    view->ClearMarks(false);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

TEST_F(Insert, AFreeTrackTextIsPlacedFromItsPresetAndCommittedAsOneRecord)
{
    TFreeTextObject preset("Tempo");
    preset.Text = "rit.";
    const TStrCounterColl& texts = staff(0, 0).PrintTrack->FreeTrackTextList;
    const int count = texts.Count();
    const auto before = partglobal::songForms(song.s);
    // Without a preset nothing is placed.
    view->SelectFreeTextPreset(nullptr);
    const auto p = at(2, 0.5, -20);
    ASSERT_TRUE(press(p));
    EXPECT_EQ(texts.Count(), count);
    release(p);
    EXPECT_TRUE(host.Records.empty());
    view->SelectFreeTextPreset(&preset);
    ASSERT_TRUE(press(p));
    // A preset brings its text along, so it goes straight into the text list at the press, with no
    // placeholder and no dialog. The release only adds the record.
    ASSERT_EQ(texts.Count(), count + 1);
    EXPECT_TRUE(host.Records.empty());
    release(p);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13247));
    ASSERT_EQ(texts.Count(), count + 1);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    EXPECT_EQ(view->FMarkedList[0]->Kind, mk::TrackText);
    // The undo below does not go through the view: its marks go first.
    view->ClearMarks(false);
    for (const auto& t : texts)
        EXPECT_FALSE(t->Marked && t->Text == "rit." && view->FHit.Target == t.get());
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

TEST_F(Insert, AMarkedTrackTextIsEditedInTheFreeTextDialog)
{
    TFreeTextObject preset("Tempo");
    preset.Text = "rit.";
    view->SelectFreeTextPreset(&preset);
    const auto p = at(2, 0.5, -20);
    ASSERT_TRUE(press(p));
    release(p);
    ASSERT_EQ(host.Records.size(), 1u);
    // Drops the record of the placing, so what is counted from here on comes from the dialog
    // alone.
    host.Records.clear();
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto* mark = dynamic_cast<TMarkedStringObj*>(view->FMarkedList[0]);
    ASSERT_NE(mark, nullptr);
    const auto* text = dynamic_cast<const TStrCounter*>(mark->Infos.Target);
    ASSERT_NE(text, nullptr);
    const auto before = partglobal::songForms(song.s);
    // Cancel changes nothing.
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        EXPECT_EQ(d.Text(), "rit.");
        d.OutText->setPlainText(QStringLiteral("a tempo"));
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    view->EditMarkedTrackText();
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(text->Text, "rit.");
    // OK: one record, the plain text stays plain.
    modal_steps::WhenModal<TGlobalSymbDlg>([](TGlobalSymbDlg& d) {
        d.OutText->setPlainText(QStringLiteral("a tempo"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    view->EditMarkedTrackText();
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13303));
    // The list is searched instead of reading the old pointer, so the check holds whether the edit
    // changed the object or replaced it. Comparing the whole stored text also shows that no suffix
    // was added.
    const TStrCounterColl& texts = staff(0, 0).PrintTrack->FreeTrackTextList;
    int found = 0;
    for (const auto& t : texts)
        found += t->Text == "a tempo" ? 1 : 0;
    EXPECT_EQ(found, 1);
    view->ClearMarks(false);
    partglobal::expectExactUndoRedo(song.s, before, std::move(host.Records[0]));
}

TEST_F(Insert, DraggingAHairpinsEndChangesItsLengthInOneRecord)
{
    view->SelectDynamics(10);   // 161
    const auto p = at(2, 0.2, 20);
    ASSERT_TRUE(press(p));
    const auto end = at(2, 0.5, 20);
    // Places a hairpin from 0.2 to 0.5 of the bar as the starting point. Its own record is dropped
    // below because only the later drag is under test.
    view->StretchPlacedSymbol(end.first, end.second, view->FLineScale, 0);
    release(end);
    ASSERT_EQ(host.Records.size(), 1u);
    host.Records.clear();
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    const auto* mark = dynamic_cast<TMarkedStringObj*>(view->FMarkedList[0]);
    ASSERT_NE(mark, nullptr);
    auto* hairpin = dynamic_cast<TGraficCharCounter*>(mark->Infos.Target);
    ASSERT_NE(hairpin, nullptr);
    const std::int32_t lengthBefore = hairpin->LengthT;
    // An equal hairpin (tick, code, height) stands before it: the drag, its
    // undo and its redo change the dragged one only.
    TGraficCollection& symbols = staffSymbols();
    const int place = symbols.IndexOf(hairpin);
    ASSERT_GE(place, 0);
    // The copy takes the hairpin's place and pushes it one further. A drag that looked its symbol
    // up by tick, code and height would find the copy first. The state to return to is saved after
    // this, so the copy is not part of the record.
    symbols.Insert(place, TGraficCharCounter::CreateCopy(*hairpin));
    const auto before = partglobal::songForms(song.s);
    // The end dragged further right within the bar.
    const auto from = at(2, 0.5, 20);
    const auto to = at(2, 0.9, 20);
    ASSERT_TRUE(view->LocateAt(to.first, to.second, 0, false, 3, nullptr));
    ASSERT_NE(view->FCurLine, nullptr);
    // Kept as a number, so the expected length can be worked out after the drag without relying on
    // the line still being the current one.
    const std::int32_t lineLeft = view->FCurLine->Left;
    view->FDownX = from.first;
    view->FinishSymbolDrag(to.first - from.first);
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Records[0]->Caption, UndoActionCaption(13305));
    EXPECT_GT(hairpin->LengthT, lengthBefore);
    const TBarInfoObject& b = bar(0, 2);
    // The end follows the pointer: page units less the line's left edge, divided by the scale,
    // give the layout column, and its tick less the hairpin's start is the new length. With a left
    // edge of 200, x 1200 and scale 0.5 the column is 2000.
    EXPECT_EQ(hairpin->LengthT,
              b.XToTick(static_cast<std::int32_t>((to.first - lineLeft) / view->FLineScale), 1) -
                  hairpin->Tick);
    // Set aside and undone at the very end, because the drag without travel has to be tried first
    // on the song as this record left it.
    auto record = std::move(host.Records[0]);
    host.Records.clear();
    // No travel in ticks: nothing recorded.
    view->FDownX = to.first;
    view->FDragDX = 0;
    const auto after = partglobal::songForms(song.s);
    view->FinishSymbolDrag(0);
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(partglobal::songForms(song.s), after);
    partglobal::expectExactUndoRedo(song.s, before, std::move(record));
}

TEST_F(Insert, TheAnchorOfADragIsSnappedAndItsLineDrawnTwiceLeavesNoTrace)
{
    view->SelectDynamics(5);
    const auto p = at(1, 0.5, 100);
    ASSERT_TRUE(press(p));
    // Taken while the symbol is still pressed, so it already shows the placed object and differs
    // from the next image by the line alone.
    const QImage clean = painted();
    view->DrawAnchorLine(0, 0, false, 3000, 1500, view->FLineScale);
    const QImage drawn = image();
    EXPECT_NE(drawn, clean);
    view->DrawAnchorLine(0, 0, false, 3000, 1500, view->FLineScale);
    EXPECT_EQ(image(), clean);
    release(p);
    ASSERT_EQ(view->FMarkedList.Count(), 1);
    // The anchor follows the column under the point less the grab offset.
    view->FMarkedList.Anchor.Entry = view->FMarkedList[0];
    // Without a grab offset the anchor has to be exactly the column under the point.
    view->FGrabDX = 0;
    const auto q = at(2, 0.6, 100);
    ASSERT_TRUE(view->LocateAt(q.first, q.second, 0, false, 3, nullptr));
    view->SetDragAnchor(q.first, q.second, view->FLineScale);
    std::int32_t tick = -1;
    // Works the expected values out the way the anchor should: the page distance from the line's
    // left edge becomes a layout column, which is snapped. The call returns the snapped column and
    // writes its tick through the second argument.
    const std::int32_t column = view->FCurBar->SnapXToTick(
        static_cast<std::int32_t>(std::lround((q.first - view->FCurLine->Left) / view->FLineScale)), tick);
    EXPECT_EQ(view->FMarkedList.Anchor.Values[TScoreEditorBase::AnchorTick], tick);
    EXPECT_EQ(view->FMarkedList.Anchor.Values[TScoreEditorBase::AnchorX], column);
    EXPECT_EQ(view->FMarkedList.Anchor.Values[TScoreEditorBase::AnchorTrack], view->FCurStaff->PrintTrackIndex);
    // The anchor refers to an entry of the marked list; it is emptied so that it does not outlast
    // that entry.
    view->FMarkedList.Anchor = {};
}

// Seeded runs through the view: every insert tool in turn pressed, moved
// and released at random points of the page (off the staffs too), and the
// commands on marked notes (delete, attribute, slur, tie). Each step hands
// up at most one record, a step without one leaves the song as it was, and
// undoing every record and redoing it gives each step's song back byte for
// byte.
struct SeededInsert : Insert {
    void run(unsigned defaultSeed);
};

TEST_F(SeededInsert, InsertionsAndCommandsAreEachOneExactRecord) { run(1); }

// The same at 480 ticks a quarter: the song converted, the page laid out
// again.
TEST_F(SeededInsert, At480TicksAQuarter)
{
    // The song's ticks are converted first, then the global resolution and the note durations
    // derived from it are set to match. The page comes last because it is laid out from those
    // ticks. A bar of 384 ticks becomes one of 1920.
    song.s.SetResolution(480);
    TickerRes.SetResolution(480);
    InitNoteDurations();
    view->layOutPage();
    run(480);
}

void SeededInsert::run(unsigned defaultSeed)
{
    instrtest::TLinkScope scope;
    TFreeTextObject preset("Tempo");
    preset.Text = "Allegro";
    // Messages and the free text dialog are answered at once.
    QTimer answer;
    const char* seedText = std::getenv("TESSIL_INSERT_SEED");
    // The same seed gives the same sequence of tools, points and answers. TESSIL_INSERT_SEED
    // replaces the default for both runs; text that is no number counts as 0.
    std::mt19937 rng(seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : defaultSeed);
    // A timer with interval 0 also fires inside the event loop of a modal dialog, so a dialog
    // opened by a gesture gets closed and the run does not hang. The answer draws from the same
    // generator: about one free text in three is cancelled.
    answer.callOnTimeout([&rng] {
        if (CurrentMessageDlg)
            CurrentMessageDlg->done(1);
        if (auto* d = dynamic_cast<TGlobalSymbDlg*>(QApplication::activeModalWidget())) {
            d->OutText->setPlainText(QStringLiteral("Solo"));
            QTest::mouseClick(rng() % 3 == 0 ? d->CancelBtn : d->OKBtn, Qt::LeftButton);
        }
    });
    answer.start(0);
    using TSelect = std::function<void(TTestEditorView&, int)>;
    // Each selector receives a number from 0 to 99 and reduces it to its own range; 57 gives the
    // note tool 5 + 57 % 11, so value 7. The flag separates the tools that go through
    // BeginTextInsert from those that go through BeginInsert.
    const struct {
        const char* name;
        TSelect select;
        bool text;
    } tools[] = {
        {"note", [](auto& v, int r) { v.SetInsertNoteValue(5 + r % 11, false); }, false},
        {"dynamics", [](auto& v, int r) { v.SelectDynamics(1 + r % 11); }, false},
        {"arrangement", [](auto& v, int r) { v.SelectArrangeSymbol(1 + r % 16); }, false},
        {"note symbol", [](auto& v, int r) { v.SelectNoteSymbol(1 + r % 16); }, false},
        {"text symbol", [](auto& v, int r) { v.SelectTextSymbol(1 + r % 22); }, false},
        {"line", [](auto& v, int r) { v.SelectLineSymbol(1 + r % 19); }, false},
        {"spacing", [](auto& v, int r) { v.SelectSpacingSymbol(1 + r % 21); }, false},
        {"accordion mark", [](auto& v, int r) { v.SelectAccordionMark(1 + r % 15); }, false},
        {"free text", [](auto& v, int) { v.SelectTextTool(9, 0); }, false},
        {"preset", [&preset](auto& v, int) { v.SelectFreeTextPreset(&preset); }, false},
        {"chord", [](auto& v, int) { v.SelectTextTool(8, 0), v.FNextText = "G7"; }, true},
        {"karaoke", [](auto& v, int r) { v.SelectTextTool(1, r % 2), v.FNextText = "la"; }, true},
        {"lyric", [](auto& v, int r) { v.SelectTextTool(2 + r % 5, 0), v.FNextText = "Lied"; }, true},
    };
    // Picks one of the first two systems, a bar and a staff, then a point in it. The height runs
    // from 60 units above the top line to 179 below it, so some points miss the staff.
    const auto pointAt = [this, &rng] {
        const TPageObject& page = *view->CurrentPage();
        const TPageLineObject& line = *page.Lines[static_cast<int>(rng() % 2) % page.Lines.Count()];
        const TBarInfoObject& b = *(*line.Bars)[static_cast<int>(rng() % static_cast<unsigned>(line.BarCount()))];
        const TPageLineTrackObject& st = *line.Staffs[static_cast<int>(rng() % static_cast<unsigned>(line.Staffs.Count()))];
        const double f = static_cast<double>(rng() % 1000) / 1000.0;
        const auto dy = static_cast<std::int32_t>(rng() % 240) - 60;
        return std::pair{b.Left + static_cast<std::int32_t>((b.Right - b.Left) * f),
                         st.Top + static_cast<std::int32_t>((st.FirstDist + dy) * view->FLineScale)};
    };
    // Starts with the untouched song and grows with the records: states[i] is the song before
    // records[i] and states[i + 1] the song after it, so there is one state more than there are
    // records. The replay loops rely on this.
    std::vector<partglobal::TSongForms> states{partglobal::songForms(song.s)};
    std::vector<std::unique_ptr<TUndoBasisObject>> records;
    std::vector<std::string> names;
    std::string done;
    // After each gesture or command: at most one record; none leaves the
    // song as it was. The view lays its page out again, as after a push.
    const auto settle = [&] {
        // Lets waiting events run first, so that work put off by the gesture still counts towards
        // this step.
        QCoreApplication::processEvents();
        view->ClearMarks(false);
        view->layOutPage();
        ASSERT_LE(host.Records.size(), 1u);
        auto now = partglobal::songForms(song.s);
        if (host.Records.empty()) {
            ASSERT_TRUE(now == states.back()) << partglobal::firstDifference(now, states.back());
            return;
        }
        records.push_back(std::move(host.Records.back()));
        host.Records.clear();
        states.push_back(std::move(now));
        // Keeps the last bracketed entry of the running log, so "[command 2]" from "[note]
        // [command 2]", as the name for a failing replay.
        names.push_back(done.substr(done.rfind('[')));
    };
    // A fatal ASSERT inside settle leaves only that lambda, so the loop asks for it here and stops
    // before later steps build on a broken state.
    for (int step = 0; step < 160 && !HasFatalFailure(); ++step) {
        const auto& tool = tools[rng() % std::size(tools)];
        done += std::string(" [") + tool.name + "]";
        SCOPED_TRACE(done);
        tool.select(*view, static_cast<int>(rng() % 100));
        // In about half the steps the release is at the press point, which tests placing without
        // any stretch.
        const auto p = pointAt(), q = rng() % 2 ? pointAt() : p;
        if (view->LocateAt(p.first, p.second, 0, false, 3, nullptr)) {
            if (tool.text) {
                view->BeginTextInsert(p.first, p.second, true, rng() % 2 == 0, view->FLineScale);
                view->FMouseDown = true;
                if (view->LocateAt(q.first, q.second, 0, false, 3, nullptr))
                    view->MoveTextInsert(q.first, q.second, false, view->FLineScale);
                view->CommitTextEntry();
                view->FMouseDown = false;
            } else {
                view->BeginInsert(p.first, p.second, false, view->FLineScale);
                view->FMouseDown = true;
                // The result is passed on instead of ending the gesture, so moves and releases off
                // the staffs are played through as well.
                const bool here = view->LocateAt(q.first, q.second, 0, false, 3, nullptr);
                view->FollowInsertDrag(q.first, q.second, here, false);
                view->FinishInsert(q.first, q.second, view->FLineScale);
            }
        }
        settle();
        if (rng() % 3 != 0)
            continue;
        // A command on two of the grand staff's notes.
        const TPart& piano = *song.s.Track(1).Parts[0];
        // Collects the note-ons from the stored messages; one with velocity 0 means a note-off in
        // MIDI and is left out. The ticks are relative to the part, so its start is added when a
        // note is marked.
        std::vector<std::pair<std::int32_t, int>> ons;
        for (const auto& e : piano.NoteList)
            for (const TMidiMsg& m : e->Messages)
                if (m.Status == 144 && m.Data2 > 0)
                    ons.emplace_back(e->Tick, m.Data1);
        for (int k = 0; k < 2 && !ons.empty(); ++k) {
            const auto& [tick, key] = ons[rng() % ons.size()];
            (void)view->MarkStoredNote(1, 0, piano.StartTick + tick, key, false);
        }
        const unsigned command = rng() % 5;
        done += " [command " + std::to_string(command) + "]";
        switch (command) {
        case 0: {
            bool changed = false;
            // This command returns its record to the caller, so it is put among the host's records
            // for settle to treat like the others.
            if (auto r = view->DeleteMarkedObjects(0, changed))
                host.Records.push_back(std::move(r));
            break;
        }
        case 1: view->ApplyToMarkedNotes(static_cast<int>(rng() % 20), static_cast<int>(rng() % 8)); break;
        case 2: view->AddSlurToMarked(static_cast<int>(rng() % 2)); break;
        case 3: view->TieMarkedNote(11 + static_cast<int>(rng() % 3)); break;
        default: view->ToggleVoiceGroupOfMarked(); break;
        }
        settle();
    }
    // Guards against a run in which most gestures did nothing and the replay below had little to
    // check.
    ASSERT_GT(records.size(), 40u);
    // Undoes from the last record to the first, since a record fits only the song that its own
    // step left. The index is unsigned, so it is tested before it is lowered: three records give
    // 2, 1, 0.
    for (auto i = records.size(); i-- > 0;) {
        (void)ReplayUndoRecord(song.s, song.s, *records[i], true);
        ASSERT_TRUE(partglobal::songForms(song.s) == states[i])
            << "undo of record " << i << " " << names[i] << ": " << partglobal::firstDifference(partglobal::songForms(song.s), states[i]);
    }
    // Redoes forward from the untouched song, where the undo loop ended, and compares with the
    // state after each record.
    for (std::size_t i = 0; i < records.size(); ++i) {
        (void)ReplayUndoRecord(song.s, song.s, *records[i], false);
        ASSERT_TRUE(partglobal::songForms(song.s) == states[i + 1])
            << "redo of record " << i << " " << names[i] << ": "
            << partglobal::firstDifference(partglobal::songForms(song.s), states[i + 1]);
    }
    // The replay changed the song without going through the view, so the page is laid out once
    // more to match it before the fixture is taken down.
    view->layOutPage();
}

} // namespace test_editor_insert
} // namespace
