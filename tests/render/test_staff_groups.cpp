// Beamed groups and tuplets of laid-out bars drawn on a recording canvas.

#include <algorithm>

#include "model/u_NotenAttribute.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_staff_groups {

using namespace stafftest;

namespace {

TPart& track(Song& song, int bars, std::uint8_t num = 4, std::uint8_t den = 4)
{
    if (num != 4 || den != 4)
        song.s.TaktArtList->SetMeter(0, MakeMeterStyle(num, den));
    TPart& p = song.part(2, 1, bars);
    song.layout().Fields.SetSingleRange(0, bars);
    return p;
}

// Notes of length len from start on, every step ticks, count of them.
void run(TPart& p, int start, int step, int len, int count, int key = 72)
{
    for (int i = 0; i < count; ++i)
        Song::note(p, start + i * step, start + i * step + len, key + (i % 3));
}

} // namespace

class StaffGroups : public StaffNotes {
protected:
    void drawFirstBar(Song& song)
    {
        view = std::make_unique<View>(song);
        view->flowAll();
        ASSERT_FALSE(view->systems.empty());
        auto w = walkOf(*view, 0, 0);
        drawBar(*view, w);
    }
    // The song laid out; the walk of its first bar with the cursor on the
    // first item at its column.
    TScoreBase::TStaffWalk firstBarWalk(Song& song)
    {
        view = std::make_unique<View>(song);
        view->flowAll();
        auto w = walkOf(*view, 0, 0);
        w.Notes->Reset();
        w.X = layoutmath::roundReal(w.Bar->TickToX(w.Notes->BarStart, false) - 10);
        return w;
    }
    [[nodiscard]] std::size_t count(const char* op) const { return ops({op}).size(); }
    [[nodiscard]] std::size_t textCount(const std::string& t) const
    {
        const auto all = texts();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "\"" + t + "\""));
    }
    TScoreBase::TStaffWalk w0() { return walkOf(*view, 0, 0); }
    std::unique_ptr<View> view;
};

// Runs of equal notes filling a bar: how many beam shapes they get.
struct BeamCase {
    const char* name;
    std::uint8_t num, den;
    int step, count;
    std::size_t beams, stems;
};

TEST_F(StaffGroups, RunsOfShortNotesAreBeamedByTheBeatGroup)
{
    const BeamCase cases[] = {
        {"eighths in 4/4, one beam per beat", 4, 4, 48, 8, 4, 8},
        {"eighths in 6/8, by threes", 6, 8, 48, 6, 2, 6},
        {"sixteenths in 4/4, two beams per beat", 4, 4, 24, 16, 8, 16},
    };
    for (const BeamCase& c : cases) {
        rec.Clear();
        Song song;
        run(track(song, 1, c.num, c.den), 0, c.step, c.step - 4, c.count);
        drawFirstBar(song);
        EXPECT_EQ(count("Polygon"), c.beams) << c.name << "\n" << rec.Text();
        EXPECT_EQ(count("DrawLineWidth"), c.stems) << c.name;
    }
}

TEST_F(StaffGroups, ALoneEighthIsFlaggedNotBeamed)
{
    Song song;
    TPart& p = track(song, 1);
    Song::note(p, 0, 90, 72);
    Song::note(p, 96, 140, 72);
    Song::note(p, 192, 380, 72);
    drawFirstBar(song);
    EXPECT_EQ(count("Polygon"), 0u) << rec.Text();
}

TEST_F(StaffGroups, ThreeEighthTripletsGetOneNumber)
{
    Song song;
    run(track(song, 1), 0, 32, 30, 12);
    drawFirstBar(song);
    EXPECT_EQ(textCount("3"), 4u) << rec.Text();
}

TEST_F(StaffGroups, ACursorNeverPassesItsBeat)
{
    // Eighths on beats 1 and 3, quarters between: each group ends at its beat.
    Song song;
    TPart& p = track(song, 1);
    run(p, 0, 48, 44, 2);
    Song::note(p, 96, 190, 74);
    run(p, 192, 48, 44, 2);
    Song::note(p, 288, 380, 74);
    auto w = firstBarWalk(song);
    TBarNoteObject& notes = *w.Notes;
    std::int32_t tick = 0;
    view->view.DrawBeamGroup(w, tick);
    EXPECT_EQ(tick, 49);
    ASSERT_NE(notes.Current(), nullptr);
    EXPECT_EQ(notes.Current()->Tick, 96);
}

TEST_F(StaffGroups, AGroupOfMoreThanSixteenColumnsGoesOnInANewGroup)
{
    // Thirty-seconds under one beat group of a whole bar: 32 columns.
    Song song;
    TPart& p = track(song, 1);
    song.layout().PrintSection->NoteMin = 3;
    run(p, 0, 12, 10, 32);
    auto w = firstBarWalk(song);
    w.Bar->BeatLengths[0] = 384;
    TBarNoteObject& notes = *w.Notes;
    std::int32_t tick = 0;
    view->view.DrawBeamGroup(w, tick);
    EXPECT_EQ(tick, 181);
    ASSERT_NE(notes.Current(), nullptr);
    EXPECT_EQ(notes.Current()->Tick, 192);
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 16u);
    const std::size_t firstBeams = ops({"Polygon"}).size();
    EXPECT_GE(firstBeams, 3u);
    tick = 192;
    view->view.DrawBeamGroup(w, tick);
    EXPECT_EQ(notes.Current(), nullptr);
    EXPECT_EQ(tick, 373);
    // The second group is drawn as the first.
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 32u);
    EXPECT_EQ(ops({"Polygon"}).size(), 2 * firstBeams);
}

TEST_F(StaffGroups, QuarterTripletsGetTheirOwnStemsAndOneNumber)
{
    Song song;
    TPart& p = track(song, 1);
    for (int i = 0; i < 3; ++i)
        Song::note(p, i * 64, i * 64 + 60, 72 + i);
    Song::note(p, 192, 380, 72);
    auto w = firstBarWalk(song);
    TBarNoteObject& notes = *w.Notes;
    std::int32_t tick = 0;
    view->view.DrawTupletGroup(w, tick, 13);
    EXPECT_EQ(tick, 192);
    ASSERT_NE(notes.Current(), nullptr);
    EXPECT_EQ(notes.Current()->Tick, 192);
    EXPECT_TRUE(ops({"Polygon"}).empty());
    // Three stems; the bracket in two halves with two hooks.
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 3u + 4u) << rec.Text();
    EXPECT_EQ(textCount("3"), 1u);
}

TEST_F(StaffGroups, AMixedTripletPairIsCountedOnceMore)
{
    // An eighth triplet and two sixteenth triplets, then an eighth triplet.
    Song song;
    TPart& p = track(song, 1);
    Song::note(p, 0, 30, 72);
    Song::note(p, 32, 46, 74);
    Song::note(p, 48, 62, 72);
    Song::note(p, 64, 94, 74);
    Song::note(p, 96, 380, 72);
    auto w = firstBarWalk(song);
    std::vector<int> codes;
    for (const auto& it : *w.Notes)
        codes.push_back(it->ValueCode);
    ASSERT_EQ(codes, (std::vector<int>{18, 21, 21, 18, 3})) << viewtest::dumpView(*view);
    std::int32_t tick = 0;
    view->view.DrawBeamGroup(w, tick);
    // The pair of an eighth and a sixteenth triplet closes a run of its own:
    // columns 1-2 and 3-4 get a number each.
    EXPECT_EQ(textCount("3"), 2u) << rec.Text();
    std::vector<int> numbers;
    for (const std::string& l : ops({"TextOut"}))
        if (l.find("\"3\"") != std::string::npos) {
            int x = 0, y = 0;
            std::sscanf(l.c_str(), "TextOut %d %d", &x, &y);
            numbers.push_back(x);
        }
    std::vector<int> xs;
    for (int t : {0, 32, 48, 64})
        xs.push_back(layoutmath::roundReal(w.Bar->TickToX(t, false) - 10));
    ASSERT_EQ(numbers.size(), 2u);
    // Each number stands between the heads of its pair.
    EXPECT_GT(numbers[0], xs[0]);
    EXPECT_LT(numbers[0], xs[1]) << rec.Text();
    EXPECT_GT(numbers[1], xs[2]);
    EXPECT_LT(numbers[1], xs[3]);
}

TEST_F(StaffGroups, AnArticulationStandsAtItsColumn)
{
    Song song;
    TPart& p = track(song, 1);
    run(p, 0, 48, 44, 2);
    Song::note(p, 96, 380, 72);
    TMidiMsg* on = p.NoteList.FindNoteAt(48, 73).On.Msg;
    ASSERT_NE(on, nullptr);
    on->EnsureAttributes().SetArtik(0, 1);
    drawFirstBar(song);
    // One sign, handed its side, over the second column's head.
    const auto& lines = rec.Lines();
    const auto side = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("SetGlyphSide", 0) == 0; });
    ASSERT_NE(side, lines.end()) << rec.Text();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("SetGlyphSide", 0) == 0; }),
              1);
    const auto sign = std::find_if(side, lines.end(), [](const std::string& l) { return l.rfind("TextOut", 0) == 0; });
    ASSERT_NE(sign, lines.end());
    int x = 0, y = 0;
    std::sscanf(sign->c_str(), "TextOut %d %d", &x, &y);
    const int second = layoutmath::roundReal(w0().Bar->TickToX(48, false) - 10);
    EXPECT_NEAR(x, second, 10) << *sign;
    EXPECT_LT(y, StaffY + 140 - 30); // above the heads
}

} // namespace test_staff_groups
} // namespace
