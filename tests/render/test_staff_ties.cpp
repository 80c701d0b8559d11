// Ties and bows of laid-out bars: short ties over a bar line and across a
// system end, bows opened and closed at their notes, bows left open at the
// end of a system, and the hook the editing views get for marked notes.

#include <algorithm>

#include "model/u_NotenAttribute.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_staff_ties {

using namespace stafftest;

namespace {

// A view that keeps what it is told of drawn bows.
class HookView : public TScoreBase {
public:
    struct Call {
        const TNoteItem* Item;
        std::int32_t StartTick, NoteTick;
        int Key, Scale;
        std::array<plat::TPoint, 4> Points;
        bool Marked, Continued;
    };
    void SlurDrawn(const TNoteItem* item, std::int32_t startTick, std::int32_t noteTick, int key, int scale,
                   const std::array<plat::TPoint, 4>& points, bool marked, bool continued) override
    {
        Calls.push_back({item, startTick, noteTick, key, scale, points, marked, continued});
    }
    std::vector<Call> Calls;
};

// A bow on the note-on of the key at the tick, ending at the note of endKey
// delta ticks later.
void addBow(TPart& p, std::int32_t tick, int key, std::int32_t delta, int endKey)
{
    TMidiMsg* on = p.NoteList.FindNoteAt(tick - p.StartTick, key).On.Msg;
    ASSERT_NE(on, nullptr);
    on->EnsureAttributes().SetBow(0, tick + delta, delta, endKey, 0, true, 0);
}

// Quarter notes (tick, key) of a song of bars bars, a bow from the first
// note to the last, laid out.
struct BowSong {
    BowSong(std::initializer_list<std::array<int, 2>> notes, int bars)
    {
        TPart& p = song.part(2, 1, bars);
        for (const auto& n : notes)
            Song::note(p, n[0], n[0] + 90, n[1]);
        const auto& first = *notes.begin();
        const auto& last = *(notes.end() - 1);
        addBow(p, first[0], first[1], last[0] - first[0], last[1]);
        song.layout().Fields.SetSingleRange(0, bars);
        view = std::make_unique<View>(song);
        view->flowAll();
        hooked.BindSong(song.s, view->layout, svk::Page, 0);
        hooked.CurrentSystem = view->systems[0].get();
    }
    Song song;
    std::unique_ptr<View> view;
    HookView hooked;
};

// Every note of the walk's bar from the cursor on drawn alone by the view.
void drawNotes(TScoreBase& view, TScoreBase::TStaffWalk& w)
{
    std::int32_t tick = 0;
    while (w.Notes->Current()) {
        w.X = layoutmath::roundReal(w.Bar->TickToX(w.Notes->Current()->Tick, false) - 10);
        view.DrawSingleNote(w, tick);
    }
}

} // namespace

class StaffTies : public StaffNotes {
protected:
    // A dotted half tied into the next bar's quarter, laid out in one system.
    View& tiedOverTheBarLine(Song& song)
    {
        TPart& p = song.part(2, 1, 2);
        Song::note(p, 0, 280, 72);
        Song::note(p, 288, 470, 72);
        song.layout().Fields.SetSingleRange(0, 2);
        view = std::make_unique<View>(song);
        view->flowAll();
        return *view;
    }
    std::unique_ptr<View> view;
    std::size_t curves() const { return ops({"FillPathPolygon"}).size(); }
};

TEST_F(StaffTies, ATieOverABarLineIsDrawnOnceInsideASystem)
{
    Song song;
    View& v = tiedOverTheBarLine(song);
    ASSERT_EQ(v.systems.size(), 1u);
    ASSERT_EQ(v.systems[0]->BarCount(), 2);
    auto w1 = walkOf(v, 0, 0);
    drawBar(v, w1);
    const std::size_t first = curves();
    EXPECT_EQ(first, 1u) << rec.Text();
    auto w2 = walkOf(v, 0, 1);
    drawBar(v, w2);
    EXPECT_EQ(curves(), first);
    // The tie ends before the next bar's first head.
    const std::string tie = ops({"FillPathPolygon"})[0];
    const int nextHead = layoutmath::roundReal(w2.Bar->TickToX(384, false) - 10);
    int n = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0;
    ASSERT_GE(std::sscanf(tie.c_str(), "FillPathPolygon %d %d,%d %d,%d %d,%d %d", &n, &x0, &y0, &x1, &y1, &x2, &y2,
                          &x3),
              8);
    EXPECT_LT(x3, nextHead + 30);
    EXPECT_GT(x3, x0);
}

TEST_F(StaffTies, ATieAcrossASystemEndRunsToTheBarEndAndInAgain)
{
    Song song;
    View& v = tiedOverTheBarLine(song);
    auto w1 = walkOf(v, 0, 0);
    w1.NextBar = nullptr; // the system ends after this bar
    w1.NextNotes = nullptr;
    drawBar(v, w1);
    ASSERT_EQ(curves(), 1u);
    int n = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0;
    std::sscanf(ops({"FillPathPolygon"})[0].c_str(), "FillPathPolygon %d %d,%d %d,%d %d,%d %d", &n, &x0, &y0, &x1,
                &y1, &x2, &y2, &x3);
    const int barEnd = w1.Bar->X + w1.Bar->TotalWidth;
    EXPECT_GT(x3, barEnd - 40);
    EXPECT_LE(x3, barEnd);
    // The next system begins with the tie coming in to the note.
    rec.Clear();
    auto w2 = walkOf(v, 0, 1);
    w2.FirstOfSystem = true;
    drawBar(v, w2);
    ASSERT_EQ(curves(), 1u);
    std::sscanf(ops({"FillPathPolygon"})[0].c_str(), "FillPathPolygon %d %d,%d %d,%d %d,%d %d", &n, &x0, &y0, &x1,
                &y1, &x2, &y2, &x3);
    const int head = layoutmath::roundReal(w2.Bar->TickToX(384, false) - 10);
    EXPECT_LT(x3, head);
    EXPECT_GT(x0, head - 80);
}

TEST_F(StaffTies, ATieRecordLiesOppositeTheStem)
{
    TShortTieRecord r;
    TScoreBase view;
    view.Zoom = 1.0;
    view.PrepareTieRecord(r, 100, 30, 1);
    EXPECT_EQ(r.Kind, 1);
    EXPECT_EQ(r.Side, 0);
    EXPECT_EQ(r.X, 110);
    view.PrepareTieRecord(r, 100, 30, 4);
    EXPECT_EQ(r.Side, 1);
    EXPECT_EQ(r.Step, 30);
}

TEST_F(StaffTies, ABowIsDrawnAtItsLastNoteAndMarkedNotesReachTheHook)
{
    BowSong b({{{0, 72}}, {{96, 74}}, {{192, 76}}}, 1);
    HookView& hooked = b.hooked;
    auto w = walkOf(*b.view, 0, 0);
    hooked.CurrentSystem = b.view->systems[0].get();
    // The notes, drawn by the view with the hook; nothing marked.
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    drawNotes(hooked, w);
    EXPECT_EQ(ops({"FillPathPolygon"}).size(), 1u) << rec.Text();
    EXPECT_TRUE(hooked.Calls.empty());
    EXPECT_EQ(w.Staff->Ties.Count(), 0);

    // Marked, in the page editor: handles and one call with the points.
    rec.Clear();
    for (auto& it : notes)
        it->Marked = 1;
    notes.Reset();
    drawNotes(hooked, w);
    ASSERT_EQ(hooked.Calls.size(), 1u);
    EXPECT_EQ(hooked.Calls[0].StartTick, 0);
    EXPECT_EQ(hooked.Calls[0].Key, 72);
    EXPECT_EQ(hooked.Calls[0].Scale, 100);
    EXPECT_FALSE(hooked.Calls[0].Continued);
    EXPECT_LT(hooked.Calls[0].Points[0].X, hooked.Calls[0].Points[3].X);
    EXPECT_EQ(ops({"Rectangle"}).size(), 4u) << rec.Text();
}

TEST_F(StaffTies, ABowLeftOpenIsDrawnToTheSystemEnd)
{
    BowSong b({{{0, 72}}, {{384, 76}}}, 2);
    View& v = *b.view;
    HookView& hooked = b.hooked;
    auto w = walkOf(v, 0, 0);
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    std::int32_t tick = 0;
    notes.Current()->Marked = 1;
    w.X = layoutmath::roundReal(w.Bar->TickToX(0, false) - 10);
    hooked.DrawSingleNote(w, tick);
    ASSERT_EQ(w.Staff->Ties.Count(), 1);
    EXPECT_TRUE(ops({"FillPathPolygon"}).empty());
    hooked.DrawOpenBows(rec, *w.Staff, 1500, 383);
    ASSERT_EQ(ops({"FillPathPolygon"}).size(), 1u);
    ASSERT_EQ(hooked.Calls.size(), 1u);
    EXPECT_EQ(hooked.Calls[0].Item, w.Notes->Items(0));
    EXPECT_FALSE(hooked.Calls[0].Marked);
    // The bow's end stands a step off its start, at the end x.
    const TRuntimeBogen& bow = *w.Staff->Ties[0];
    EXPECT_EQ(bow.EndX, 1500);
    EXPECT_EQ(bow.EndY, bow.StartY);
    EXPECT_EQ(std::abs(bow.EndValue - bow.StartValue), 1);
}

TEST_F(StaffTies, ATieBetweenCloseNotesStartsAtTheHeadAndReachesFurther)
{
    Song song;
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 90, 72);
    song.layout().Fields.SetSingleRange(0, 1);
    View v(song);
    v.flowAll();
    auto w = walkOf(v, 0, 0);
    const TNoteItem& item = *w.Notes->Items(0);
    const auto ends = [&](int target, bool chord) {
        rec.Clear();
        v.view.DrawOutgoingTie(rec, 100, StaffY, target, item, *w.Staff, 0, 1.0, 1, 256, false, 0, 0, chord);
        const auto l = ops({"FillPathPolygon"});
        EXPECT_EQ(l.size(), 1u);
        int n = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0;
        std::sscanf(l.at(0).c_str(), "FillPathPolygon %d %d,%d %d,%d %d,%d %d", &n, &x0, &y0, &x1, &y1, &x2, &y2,
                    &x3);
        return std::pair<int, int>{x0, x3};
    };
    // 40 units apart: a single note's tie moves 5 left at its start and 5
    // right at its end; a chord's keeps its ends.
    const auto single = ends(140, false);
    const auto chord = ends(140, true);
    EXPECT_NEAR(chord.first - single.first, 5, 1); // the curve rounds its inset
    EXPECT_NEAR(single.second - chord.second, 5, 1);
    // Far apart both are the same.
    EXPECT_EQ(ends(400, false), ends(400, true));
}

TEST_F(StaffTies, ABowGoesOnAcrossASystemInThePageEditor)
{
    BowSong b({{{0, 72}}, {{384, 76}}}, 2);
    View& v = *b.view;
    HookView& hooked = b.hooked;
    TPageLineObject& sys = *v.systems[0];
    hooked.CurrentSystem = &sys;
    auto w = walkOf(v, 0, 0);
    w.Notes->Reset();
    w.Notes->Current()->Marked = 1;
    std::int32_t tick = 0;
    w.X = layoutmath::roundReal(w.Bar->TickToX(0, false) - 10);
    hooked.DrawSingleNote(w, tick);
    hooked.DrawOpenBows(rec, *w.Staff, 900, 383);
    // The page editor keeps the bow for the next system, which starts at
    // the second bar and at x 50.
    TBindeBogenListe kept;
    AddRuntimeBogenCopies(kept, w.Staff->Ties, 50);
    w.Staff->Ties.ClearAndFree();
    AddRuntimeBogenCopies(w.Staff->Ties, kept, 50);
    sys.StartTick = 384;
    hooked.Calls.clear();
    rec.Clear();
    auto w2 = walkOf(v, 0, 1);
    hooked.CurrentSystem = &sys;
    w2.Notes->Reset();
    while (w2.Notes->Current() && !w2.Notes->Current()->isNote())
        w2.Notes->Next();
    ASSERT_NE(w2.Notes->Current(), nullptr);
    tick = w2.Notes->Current()->Tick;
    w2.X = layoutmath::roundReal(w2.Bar->TickToX(tick, false) - 10);
    hooked.DrawSingleNote(w2, tick);
    EXPECT_EQ(w2.Staff->Ties.Count(), 0);
    ASSERT_EQ(ops({"FillPathPolygon"}).size(), 1u);
    ASSERT_EQ(hooked.Calls.size(), 1u);
    EXPECT_TRUE(hooked.Calls[0].Continued);
    // The continued piece starts at the system start, level with its end.
    EXPECT_LT(hooked.Calls[0].Points[0].X, 100);
    EXPECT_NEAR(hooked.Calls[0].Points[0].Y, hooked.Calls[0].Points[3].Y, 3);
}

TEST_F(StaffTies, OfTwoOpenBowsOnOneKeyTheFirstIsClosed)
{
    Song song;
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 90, 72);
    Song::note(p, 96, 186, 74);
    Song::note(p, 192, 282, 76);
    addBow(p, 0, 72, 192, 76);
    addBow(p, 96, 74, 96, 76);
    song.layout().Fields.SetSingleRange(0, 1);
    View v(song);
    v.flowAll();
    auto w = walkOf(v, 0, 0);
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    std::int32_t tick = 0;
    for (int i = 0; i < 2; ++i) {
        w.X = layoutmath::roundReal(w.Bar->TickToX(notes.Current()->Tick, false) - 10);
        v.view.DrawSingleNote(w, tick);
    }
    ASSERT_EQ(w.Staff->Ties.Count(), 2);
    const TRuntimeBogen* second = w.Staff->Ties[1];
    w.X = layoutmath::roundReal(w.Bar->TickToX(192, false) - 10);
    v.view.DrawSingleNote(w, tick);
    ASSERT_EQ(w.Staff->Ties.Count(), 1);
    EXPECT_EQ(w.Staff->Ties[0], second);
    EXPECT_EQ(ops({"FillPathPolygon"}).size(), 1u);
}

TEST_F(StaffTies, ABowCarriedFromAnEarlierSystemReachesTheHookWithoutItsNote)
{
    BowSong b({{{0, 72}}, {{384, 76}}}, 2);
    auto w = walkOf(*b.view, 0, 0);
    w.Notes->Reset();
    w.Notes->Current()->Marked = 1;
    std::int32_t tick = 0;
    w.X = layoutmath::roundReal(w.Bar->TickToX(0, false) - 10);
    b.hooked.DrawSingleNote(w, tick);
    ASSERT_EQ(w.Staff->Ties.Count(), 1);
    // The system the bow is still open at the end of starts after its note.
    TPageLineObject& sys = *b.view->systems[0];
    sys.StartTick = 384;
    b.hooked.CurrentSystem = &sys;
    b.hooked.DrawOpenBows(rec, *w.Staff, 900, 767);
    EXPECT_EQ(ops({"FillPathPolygon"}).size(), 1u);
    EXPECT_TRUE(b.hooked.Calls.empty());
}

// Drawn as systems: the hook hears of the bows of marked notes only.
TEST_F(StaffTies, ASystemTellsTheHookOfTheBowsOfMarkedNotes)
{
    BowSong b({{{0, 72}}, {{96, 74}}, {{192, 76}}}, 1);
    TPageLineObject& sys = *b.view->systems[0];
    auto draw = [&] {
        rec.Clear();
        b.hooked.ResetLineState();
        b.hooked.DrawPageLine(rec, 100, nullptr, sys, false, false, true, 2000000000, 0);
    };
    draw();
    EXPECT_EQ(ops({"FillPathPolygon"}).size(), 1u);
    EXPECT_TRUE(b.hooked.Calls.empty());
    for (auto& it : *sys.Staffs[0]->Layer(1).Notes[0])
        it->Marked = 1;
    draw();
    ASSERT_EQ(b.hooked.Calls.size(), 1u);
    EXPECT_EQ(b.hooked.Calls[0].StartTick, 0);
    EXPECT_EQ(b.hooked.Calls[0].Key, 72);
    EXPECT_TRUE(b.hooked.Calls[0].Marked);
    EXPECT_FALSE(b.hooked.Calls[0].Continued);
    EXPECT_GT(b.hooked.Calls[0].Points[0].X, 100);
    EXPECT_LT(b.hooked.Calls[0].Points[0].X, b.hooked.Calls[0].Points[3].X);
    EXPECT_EQ(b.hooked.CurrentSystem, nullptr);
}

// A system cut off before the bow's last note (the right limit) leaves the
// bow open: drawn to the end, the page editor keeps it for the next system,
// the other views drop it.
TEST_F(StaffTies, AnOpenBowOutlivesItsSystemOnlyInThePageEditor)
{
    BowSong b({{{0, 72}}, {{384, 76}}}, 2);
    TPageLineObject& sys = *b.view->systems[0];
    ASSERT_GE(sys.BarCount(), 2);
    const int limit = static_cast<int>(walkOf(*b.view, 0, 1).Bar->X * b.hooked.Scale) - 1;
    sys.Staffs[0]->Layer(1).Notes[0]->First()->Marked = 1;
    for (const std::uint8_t kind : {svk::Page, svk::Line, svk::Band}) {
        SCOPED_TRACE(static_cast<int>(kind));
        rec.Clear();
        b.hooked.Calls.clear();
        b.hooked.ViewKind = kind;
        b.hooked.ResetLineState();
        b.hooked.DrawPageLine(rec, 100, nullptr, sys, false, false, true, limit, 0);
        EXPECT_EQ(ops({"FillPathPolygon"}).size(), 1u);
        ASSERT_EQ(b.hooked.Calls.size(), 1u);
        EXPECT_FALSE(b.hooked.Calls[0].Marked);
        EXPECT_EQ(sys.Staffs[0]->Ties.Count(), kind == svk::Page ? 1 : 0);
    }
}

} // namespace test_staff_ties
} // namespace
