// Marked part symbols and lyrics moved, range symbols deleted and pasted,
// and the marked objects found again. Undo must give back the song's binary
// form byte for byte.
#include <gtest/gtest.h>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "edit_fixture_song.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_NoteAction.h"
#include "editing/u_do_PartTrackAction.h"
#include "editing/u_do_ScoreAction.h"
#include "editing/u_do_SymbolAction.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_MarkedList.h"
#include "layout/u_MarkedObj.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_StrCounter.h"
#include "render/u_ScoreBase.h"

namespace {
namespace test_symbol_actions {

using namespace edittest;

// Builds a fresh fixture song for each test, runs symbol, lyric, range, paste or relink actions on
// it and compares the result with hand-computed ticks and positions. The shared state is the song
// and its byte image "before". An action fills an undo record, and undoRedo replays that record
// against the image, so a test that adds data after SetUp must take the image again before acting.
// Marked entries name their object by track, part, tick and text, and relinking searches the song
// for it again. Tests that need screen positions first lay out one system through a view bound to
// the song.
class SymbolActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainSettings = std::make_unique<TConfigFile>("/nonexistent/Orv7.cfd", 998);
        RegisterEventUndoAppliers();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterScoreUndoAppliers();
        song = BuildFixtureSong(96);
        // One 4/4 bar in ticks: 4 * 96 = 384 at the resolution the fixture song is built with.
        bar = 4 * song->ppQTickerRes;
        // Part symbols: two on track 2's first part, one on track 5.
        part(2, 0).GraficList.InsertSymbol(bar, 20, 0, 'p', 0, 0, 0, 0, nullptr);
        part(2, 0).GraficList.InsertSymbol(3 * bar, 10, 0, 'f', 0, 0, 0, 0, nullptr);
        part(5, 0).GraficList.InsertSymbol(bar, 10, 0, 'm', 0, 0, 0, 0, nullptr);
        // Taken after the three symbols are in, so they belong to the state that an undo must
        // restore.
        before = SongBytes(*song);
    }
    void TearDown() override
    {
        // The view was bound to the song in laidSystem, so it goes first. Left to the destructor
        // the order would be the reverse, since members are destroyed from the last declared to
        // the first and song is declared after view.
        view.reset();
        song.reset();
        MainSettings.reset();
    }
    TPart& part(int track, int index) { return *song->GetPart(track, index); }
    TScoreData& layout() { return *song->GetScoreData(0); }
    // Builds a marked entry as a selection would hold it. Symbols store ticks relative to their
    // part while marked entries carry song ticks, so the part's start is added here. The caller
    // owns the entry and must keep it alive while an action uses its raw pointer.
    std::unique_ptr<TMarkedSymbolObj> markSymbol(int track, int partIndex, std::int32_t relTick, char code,
                                                 std::int32_t yPos)
    {
        TSymbolMsgInfos infos;
        infos.Tick = part(track, partIndex).StartTick + relTick;
        infos.Text = std::string(1, code);
        infos.Info = yPos;
        auto e = std::make_unique<TMarkedSymbolObj>(infos);
        e->TrackNo = track;
        e->PartIndex = partIndex;
        return e;
    }
    // Undo, redo and undo again, comparing bytes after each step. Call it directly after the
    // action, because the song as it stands on entry is taken as the redo result. It ends undone,
    // so a test can start a second action from the "before" state.
    void undoRedo(TUndoBasisObject& r)
    {
        const auto after = SongBytes(*song);
        (void)ReplayUndoRecord(*song, *song, r, true);
        EXPECT_EQ(SongBytes(*song), before) << FirstDifference(lines, SongLines(*song));
        (void)ReplayUndoRecord(*song, *song, r, false);
        EXPECT_EQ(SongBytes(*song), after);
        (void)ReplayUndoRecord(*song, *song, r, true);
        EXPECT_EQ(SongBytes(*song), before);
    }
    // Returns the first symbol in list order with this code, or null. With several equal codes in
    // a part, later ones are not seen. The pointer belongs to the list, so look the symbol up
    // again after an action or a replay.
    const TGraficCharCounter* symbolAt(TPart& p, char code)
    {
        for (const auto& s : p.GraficList)
            if (s->Char == static_cast<std::uint8_t>(code))
                return s.get();
        return nullptr;
    }

    // The first system of the page layout, laid out on the canvas.
    std::unique_ptr<TPageLineObject> laidSystem(TZor_Canvas& measure)
    {
        TScoreData& l = layout();
        // Kept in the fixture and not in a local, so the view outlives this call together with the
        // returned system. A second call replaces it.
        view = std::make_unique<TScoreBase>();
        view->BindSong(*song, l, svk::Page, 0);
        // Must run before FillPageLine, which is given the view's PrintedBarCount.
        view->PrepareLayout();
        auto system = std::make_unique<TPageLineObject>(1, 0, std::make_unique<TBarInfoColl>(false), l.PrintTracks(),
                                                        nullptr, 0, 0, 600, 1.0);
        // Held in a named local so that it stays in force during the FillPageLine call below.
        const TScoreBase::TLayoutCall call(*view);
        view->FillPageLine(measure, 1, view->PrintedBarCount, *system, nullptr, 0, true, false);
        return system;
    }
    // Searches by track number because a staff's index in the system need not equal its track.
    // Null means that the system has no staff for the track.
    static const TPageLineTrackObject* staffOf(const TPageLineObject& system, int track)
    {
        for (int i = 0; i < system.Staffs.Count(); ++i)
            if (system.Staffs[i]->TrackNumber == track)
                return system.Staffs[i];
        return nullptr;
    }
    // A marked text entry added to the list.
    static TMarkedStringObj* markText(TMarkedList& marked, std::uint8_t kind, std::int32_t tick, const std::string& t,
                                      int track, int partIndex)
    {
        TSymbolMsgInfos infos;
        infos.Tick = tick;
        infos.Text = t;
        auto e = std::make_unique<TMarkedStringObj>(kind, infos);
        e->TrackNo = track;
        e->PartIndex = partIndex;
        // Fetched before the move empties the unique_ptr. The list owns the entry from then on,
        // and relinking may drop entries, so callers check the list's count before they use this
        // pointer again.
        TMarkedStringObj* raw = e.get();
        marked.Add(std::move(e));
        return raw;
    }

    std::unique_ptr<TScoreBase> view;
    std::unique_ptr<TTapeSong> song;
    std::int32_t bar = 384;
    std::vector<std::uint8_t> before;
    std::vector<std::string> lines;
};

TEST_F(SymbolActions, RoundedOffsetsLandOnTensHalvesToEven)
{
    struct TCase {
        std::int32_t yPos, offset, result;
    };
    // The sum is rounded, not the offset: 10 + 23 = 33 goes to 30, an offset of 20. Halves go to
    // the even ten, so 25 gives 20, 35 gives 40 and -15 gives -20. An offset of 0 still snaps a
    // position that is off the grid: 7 goes to 10.
    const TCase cases[] = {{10, 23, 20}, {0, 23, 20}, {0, 25, 20}, {0, 35, 40}, {7, 0, 3}, {-10, -5, -10}, {30, -15, -10}};
    for (const TCase& c : cases)
        EXPECT_EQ(c.yPos + SymbolAction_RoundedOffset(c.yPos, c.offset), c.yPos + c.result)
            << c.yPos << " + " << c.offset;
}

TEST_F(SymbolActions, AMarkedSymbolMovedByTwentyThreeWithRoundingLandsOnThirty)
{
    auto e = markSymbol(2, 0, 3 * bar, 'f', 10);
    std::unique_ptr<TUndoBasisObject> r;
    // The first flag asks for rounding, the second for a copy. 10 + 23 = 33 is rounded to 30.
    DoMoveMarkedSymbols(r, *song, layout(), {e.get()}, true, false, 0, 23);
    ASSERT_TRUE(r);
    const TGraficCharCounter* s = symbolAt(part(2, 0), 'f');
    ASSERT_TRUE(s);
    EXPECT_EQ(s->yPos, 30);
    // The marked entry must follow its symbol, or the next search for it would use the old
    // position.
    EXPECT_EQ(e->Infos.Info, 30);
    undoRedo(*r);
}

TEST_F(SymbolActions, ASymbolPastItsPartGoesToThePartHoldingTheTick)
{
    auto e = markSymbol(2, 0, bar, 'p', 20);
    std::unique_ptr<TUndoBasisObject> r;
    // The symbol goes from one bar to 5 * bar in song time. The second part starts at 4 * bar, so
    // it stands there at the relative tick bar, while the entry keeps the song tick and changes
    // its part index.
    DoMoveMarkedSymbols(r, *song, layout(), {e.get()}, false, false, 4 * bar, 0);
    ASSERT_TRUE(r);
    EXPECT_FALSE(symbolAt(part(2, 0), 'p'));
    const TGraficCharCounter* s = symbolAt(part(2, 1), 'p');
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tick, bar);
    EXPECT_EQ(e->PartIndex, 1);
    EXPECT_EQ(e->Tick, 5 * bar);
    undoRedo(*r);
}

TEST_F(SymbolActions, ASymbolMovedBeforeTheFirstPartStaysInTime)
{
    // Track 5's part starts later: moving its symbol two bars before the
    // part keeps the tick, the vertical offset still applies, and the
    // symbol of another part moves by the full offset.
    TPart& strings = part(5, 0);
    // With this start the target, one bar before the part, is still a positive tick. What holds
    // the symbol back is therefore the lack of a part there and not a negative time.
    ASSERT_GE(strings.StartTick, 2 * bar);
    auto stuck = markSymbol(5, 0, bar, 'm', 10);
    part(3, 0).GraficList.InsertSymbol(7 * bar, 0, 0, 'x', 0, 0, 0, 0, nullptr);
    auto free = markSymbol(3, 0, 7 * bar, 'x', 0);
    // The 'x' was added after SetUp, so the image is taken again; otherwise the undo check would
    // compare with a song that lacks it.
    before = SongBytes(*song);
    std::unique_ptr<TUndoBasisObject> r;
    DoMoveMarkedSymbols(r, *song, layout(), {stuck.get(), free.get()}, false, false, -2 * bar, 10);
    ASSERT_TRUE(r);
    const TGraficCharCounter* s = symbolAt(strings, 'm');
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tick, bar);
    EXPECT_EQ(s->yPos, 20);
    const TGraficCharCounter* x = symbolAt(part(3, 0), 'x');
    ASSERT_TRUE(x);
    EXPECT_EQ(x->Tick, 5 * bar);
    undoRedo(*r);
}

TEST_F(SymbolActions, MarkedSymbolsMissingOrCopied)
{
    const int count = part(2, 0).GraficList.Count();
    auto missing = markSymbol(2, 0, 2 * bar, 'q', 0);
    std::unique_ptr<TUndoBasisObject> r;
    // Track 2 has no 'q' at this tick. Nothing is moved, and the record stays null, so no empty
    // undo step arises.
    DoMoveMarkedSymbols(r, *song, layout(), {missing.get()}, false, false, bar, 0);
    EXPECT_FALSE(r);
    auto e = markSymbol(2, 0, bar, 'p', 20);
    // Copy flag set: a second 'p' appears two bars later, at 3 * bar, still inside the same part.
    DoMoveMarkedSymbols(r, *song, layout(), {e.get()}, false, true, 2 * bar, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(part(2, 0).GraficList.Count(), count + 1); // copied, the source stays
    undoRedo(*r);
}

TEST_F(SymbolActions, ALyricMovedWhereNoPartIsDisappearsAndComesBack)
{
    // Track 2's parts end at bar 8; a lyric moved past it has no part.
    part(2, 1).LyricsList.AddText(bar, 1, 0, "la");
    before = SongBytes(*song);
    lines = SongLines(*song);
    TSymbolMsgInfos infos;
    infos.Tick = part(2, 1).StartTick + bar;
    infos.Text = "la";
    TMarkedStringObj e(mk::Lyric, infos);
    e.TrackNo = 2;
    e.PartIndex = 1;
    std::unique_ptr<TUndoBasisObject> r;
    // The lyric stands at 5 * bar, and eight bars more lead to 13 * bar, past the track's last
    // part. It is taken out, and the record must hold enough to bring it back.
    DoMoveMarkedLyrics(r, *song, layout(), 8 * bar, {&e});
    ASSERT_TRUE(r);
    EXPECT_EQ(part(2, 1).LyricsList.Count(), 0);
    undoRedo(*r);
}

TEST_F(SymbolActions, ALyricMovedIntoTheNextPart)
{
    TPart& lied = part(3, 0);
    const int count = lied.LyricsList.Count();
    TSymbolMsgInfos infos;
    infos.Tick = 4 * bar;
    infos.Text = "frei";
    TMarkedStringObj e(mk::Lyric, infos);
    e.TrackNo = 3;
    e.PartIndex = 0;
    std::unique_ptr<TUndoBasisObject> r;
    DoMoveMarkedLyrics(r, *song, layout(), 96, {&e});
    ASSERT_TRUE(r);
    // One quarter later is still within the same part, so the count does not change. Only the tick
    // does: 4 * 384 + 96 = 1632.
    EXPECT_EQ(lied.LyricsList.Count(), count);
    EXPECT_EQ(e.Tick, 4 * bar + 96);
    undoRedo(*r);
    // Before tick 0: only deleted.
    std::unique_ptr<TUndoBasisObject> neg;
    // The first entry's tick was changed by the move while undoRedo put the lyric back at 4 * bar,
    // so a fresh entry with the old tick is needed to find it.
    TMarkedStringObj e2(mk::Lyric, infos);
    e2.TrackNo = 3;
    e2.PartIndex = 0;
    DoMoveMarkedLyrics(neg, *song, layout(), -8 * bar, {&e2});
    ASSERT_TRUE(neg);
    EXPECT_EQ(lied.LyricsList.Count(), count - 1);
    undoRedo(*neg);
}

// Verses 1 and 2 with the same syllable at one tick: the marked verse-2
// syllable is found again and moved; verse 1 stays untouched.
TEST_F(SymbolActions, TheMarkedVerseOfASyllableIsTheOneFoundAndMoved)
{
    TPart& p = part(2, 1);
    p.LyricsList.AddText(bar, 1, 0, "la");
    p.LyricsList.AddText(bar, 2, 0, "la");
    before = SongBytes(*song);
    lines = SongLines(*song);
    TSymbolMsgInfos infos;
    infos.Tick = p.StartTick + bar;
    infos.Text = "la";
    // Tick and text fit both syllables; only the verse tells them apart.
    infos.Verse = 2;
    auto owned = std::make_unique<TMarkedStringObj>(mk::Lyric, infos);
    TMarkedStringObj& e = *owned;
    e.TrackNo = 2;
    e.PartIndex = 1;
    TMarkedList marked;
    marked.Add(std::move(owned));
    TStateCanvas measure(1, 96, nullptr);
    // No system is passed, so this checks only the search in the song: the entry gets its target
    // and the lyric its mark, without a screen position.
    RelinkMarkedObjects(*song, measure, layout(), 1.0, nullptr, false, marked);
    ASSERT_EQ(marked.Count(), 1);
    auto* linked = dynamic_cast<TStrCounter*>(e.Infos.Target);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->GetSuffixCode(), 2);
    for (const auto& t : p.LyricsList)
        EXPECT_EQ(t->Marked, t->GetSuffixCode() == 2) << "verse " << t->GetSuffixCode();
    std::unique_ptr<TUndoBasisObject> r;
    DoMoveMarkedLyrics(r, *song, layout(), 96, {&e});
    ASSERT_TRUE(r);
    ASSERT_EQ(p.LyricsList.Count(), 2);
    // Verse 1 must still be at 384 and verse 2 at 384 + 96 = 480.
    for (const auto& t : p.LyricsList)
        EXPECT_EQ(t->Tick, t->GetSuffixCode() == 1 ? bar : bar + 96) << "verse " << t->GetSuffixCode();
    undoRedo(*r);
}

TEST_F(SymbolActions, ARangeWithPartSymbolsLeavesTheStaffSymbols)
{
    TPrintTrackObject* staff = layout().PrintTracks().Find(2);
    ASSERT_TRUE(staff);
    const int staffCount = staff->TrackGraficList.Count();
    std::unique_ptr<TUndoBasisObject> r;
    // The range takes in the 'p' at one bar but not the 'f' at three. As the part has symbols of
    // its own in the range, the staff symbols are left alone.
    DeleteRangeSymbols(r, *song, 2, 2 * bar, 0, part(2, 0));
    ASSERT_TRUE(r);
    EXPECT_FALSE(symbolAt(part(2, 0), 'p'));
    EXPECT_TRUE(symbolAt(part(2, 0), 'f'));
    EXPECT_EQ(staff->TrackGraficList.Count(), staffCount);
    undoRedo(*r);

    // Track 2's second part has no symbols: the staff symbols of the range
    // go in every layout.
    std::unique_ptr<TUndoBasisObject> staffs;
    DeleteRangeSymbols(staffs, *song, 2, 4 * bar, 0, part(2, 1));
    ASSERT_TRUE(staffs);
    EXPECT_EQ(staff->TrackGraficList.Count(), staffCount - 2);
    // The other layouts keep their own staff lists, so the deletion must reach each of them and
    // the single record must restore them all.
    for (int l = 1; l < 3; ++l)
        EXPECT_EQ(song->GetScoreData(l)->PrintTracks().Find(2)->TrackGraficList.Count(), staffCount - 2);
    undoRedo(*staffs);
}

TEST_F(SymbolActions, PastedClipSymbols)
{
    TPartClip clip;
    clip.GraficList.InsertSymbol(0, 5, 0, 'z', 0, 0, 0, 0, nullptr);
    clip.GraficList.InsertSymbol(bar, 5, 0, 'z', 0, 0, 0, 0, nullptr);
    std::unique_ptr<TUndoBasisObject> r;
    // The clip's tick 0 lands on 5 * bar, which is one bar into the part that starts at 4 * bar.
    // symbolAt finds this first 'z', not the one a bar later.
    PasteClipPartSymbols(r, *song, 2, 5 * bar, clip, part(2, 1));
    ASSERT_TRUE(r);
    const TGraficCharCounter* s = symbolAt(part(2, 1), 'z');
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Tick, bar);
    undoRedo(*r);
}

TEST_F(SymbolActions, RelinkingDropsANoteWhoseInsertWasUndone)
{
    TPart& p = part(3, 0);
    auto notes = std::make_unique<TNoteMsgList>();
    notes->Add(std::make_unique<TNoteMsg>(80, 90, 0, 5 * bar, 96, 0, nullptr));
    // Inserts the note and returns the record that can take it out again. The note's tick is
    // relative to the part, so the marked entry below adds the part's start.
    auto rec = BuildNoteListUndo(*song, 1, 0, notes, &p, 3);
    ASSERT_TRUE(rec);
    ASSERT_FALSE(rec->Saved.Empty());

    TMarkedList marked;
    TSymbolMsgInfos infos;
    infos.Tick = p.StartTick + 5 * bar;
    auto entry = std::make_unique<TMarkedNotenObj>(infos);
    entry->TrackNo = 3;
    entry->PartIndex = 0;
    entry->Key = 80;
    marked.Add(std::move(entry));
    TSymbolMsgInfos lyric;
    lyric.Tick = 4 * bar;
    lyric.Text = "frei";
    auto text = std::make_unique<TMarkedStringObj>(mk::Lyric, lyric);
    text->TrackNo = 3;
    text->PartIndex = 0;
    marked.Add(std::move(text));
    marked.Add(std::make_unique<TMarkedFreeGlobalObj>(layout().Pages[0]->FreeDraws[0]));

    TStateCanvas measure(1, 96, nullptr);
    RelinkMarkedObjects(*song, measure, layout(), 1.0, nullptr, false, marked);
    ASSERT_EQ(marked.Count(), 3);
    EXPECT_EQ(static_cast<TMarkedNotenObj*>(marked[0])->Infos.Length, 96);
    EXPECT_TRUE(static_cast<TMarkedStringObj*>(marked[1])->Infos.Target);

    (void)ReplayUndoRecord(*song, *song, *rec, true);
    // The undo removed the note, so its entry finds nothing and is dropped. The other two move up,
    // which puts the lyric at index 0.
    RelinkMarkedObjects(*song, measure, layout(), 1.0, nullptr, false, marked);
    ASSERT_EQ(marked.Count(), 2);
    EXPECT_EQ(marked[0]->Kind, mk::Lyric);
}

// Relinking with a laid-out system: a found lyric, karaoke text and line
// text stand at their tick's place in the bar on their lines with their
// frames measured; a text whose bar the system lacks keeps an invalid
// frame; a found note refers to its laid-out note again, which is marked.
TEST_F(SymbolActions, RelinkingPlacesTheFoundObjectsInTheSystem)
{
    TScoreData& l = layout();
    TStateCanvas measure(1, 96, nullptr);
    const std::unique_ptr<TPageLineObject> laid = laidSystem(measure);
    TPageLineObject& system = *laid;
    ASSERT_GT(system.BarCount(), 0);
    // A line text just beyond the system.
    const std::int32_t beyond = system.EndTick + 1;
    l.PrintTracks().Find(3)->FreeTrackTextList.AddText(beyond, 0, 0, "fine");
    ASSERT_TRUE(staffOf(system, 3));
    const TPageLineTrackObject& staff = *staffOf(system, 3);

    TMarkedList marked;
    TMarkedStringObj* lyric = markText(marked, mk::Lyric, bar, "Ent-", 3, 0);
    // Chords and line texts belong to the track and not to one of its parts, hence the part index
    // -1.
    TMarkedStringObj* chord = markText(marked, mk::Chord, bar, "G7@320001", 3, -1);
    TMarkedStringObj* dolce = markText(marked, mk::TrackText, bar, "dolce", 3, -1);
    TMarkedStringObj* fine = markText(marked, mk::TrackText, beyond, "fine", 3, -1);
    TSymbolMsgInfos noteInfos;
    noteInfos.Tick = bar;
    auto note = std::make_unique<TMarkedNotenObj>(noteInfos);
    note->TrackNo = 3;
    note->PartIndex = 0;
    note->Key = 69;
    TMarkedNotenObj* n = note.get();
    marked.Add(std::move(note));

    RelinkMarkedObjects(*song, measure, l, 1.0, &system, false, marked);
    ASSERT_EQ(marked.Count(), 5);

    TPageLineTrackObject* first = nullptr;
    TBarInfoObject* bar2 = system.FindBarOfTick(bar, first);
    ASSERT_TRUE(bar2);
    // Measured from the system's left edge, so the screen position adds system.Left.
    const std::int32_t x = bar2->TickToX(bar, system.Bars->Linear);
    EXPECT_TRUE(lyric->FrameValid);
    // For a text entry Length holds the x within the system, while for the note below it holds the
    // duration in ticks.
    EXPECT_EQ(lyric->Infos.Length, x);
    EXPECT_EQ(lyric->Infos.ScreenX, system.Left + x);
    EXPECT_EQ(lyric->Infos.ScreenY,
              staff.Top + staff.FirstDist + staff.TextDist + l.PrintSection->LyricBlockHeight(0, 1.0));
    EXPECT_GT(lyric->MarkRect.Width, 0);
    EXPECT_TRUE(chord->FrameValid);
    EXPECT_EQ(chord->Infos.ScreenX, system.Left + x);
    EXPECT_EQ(chord->Infos.ScreenY, staff.Top + staff.FirstDist - staff.ChordDist);
    EXPECT_TRUE(dolce->FrameValid);
    EXPECT_EQ(dolce->Infos.ScreenY, staff.Top + staff.FirstDist);
    // Search and placement are separate results: the text is found and linked although it gets no
    // frame.
    EXPECT_TRUE(fine->Infos.Target);
    EXPECT_FALSE(fine->FrameValid);
    ASSERT_TRUE(n->Infos.Note);
    EXPECT_EQ(n->Infos.Note->Marked, 1);
    EXPECT_EQ(n->Infos.Note->Msg->Data1, 69);
    EXPECT_EQ(n->Infos.Length, 96);
    EXPECT_EQ(n->Infos.BowTick, -1);
}

// Every two-staff kind, not only the piano staff, puts the lyric lines
// below the second staff.
TEST_F(SymbolActions, ALyricOfEveryTwoStaffKindStandsBelowTheSecondStaff)
{
    for (const int kind : {1, 9, 10, 15}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(IsTwoStaffKind(kind));
        // Must be set before laidSystem, because the distance to the second staff comes from that
        // layout.
        layout().PrintTracks().Find(3)->KeyType = kind;
        TStateCanvas measure(1, 96, nullptr);
        // Freed at the end of each pass, before the next laidSystem call replaces the view it was
        // laid out with.
        const std::unique_ptr<TPageLineObject> system = laidSystem(measure);
        const TPageLineTrackObject* staff = staffOf(*system, 3);
        ASSERT_TRUE(staff);
        // With a distance of 0 the expected height would be the same as on a single staff, and the
        // check below would prove nothing.
        ASSERT_GT(staff->SecondDist, 0);
        TMarkedList marked;
        TMarkedStringObj* lyric = markText(marked, mk::Lyric, bar, "Ent-", 3, 0);
        RelinkMarkedObjects(*song, measure, layout(), 1.0, system.get(), false, marked);
        ASSERT_EQ(marked.Count(), 1);
        EXPECT_TRUE(lyric->FrameValid);
        EXPECT_EQ(lyric->Infos.ScreenY, staff->Top + staff->FirstDist + staff->TextDist + staff->SecondDist +
                                            layout().PrintSection->LyricBlockHeight(0, 1.0));
    }
}

} // namespace test_symbol_actions
} // namespace
