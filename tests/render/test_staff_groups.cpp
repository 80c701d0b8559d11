// Beamed groups and tuplets of laid-out bars drawn on a recording canvas.

#include <algorithm>

#include "tests/render/staff_notes_fixture.h"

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
    [[nodiscard]] std::size_t count(const char* op) const { return ops({op}).size(); }
    [[nodiscard]] std::size_t textCount(const std::string& t) const
    {
        const auto all = texts();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "\"" + t + "\""));
    }
    std::unique_ptr<View> view;
};

TEST_F(StaffGroups, EighthsOfAFourFourBarAreBeamedByTheBeat)
{
    Song song;
    run(track(song, 1), 0, 48, 44, 8);
    drawFirstBar(song);
    EXPECT_EQ(count("Polygon"), 4u) << rec.Text();
    EXPECT_EQ(count("DrawLineWidth"), 8u);
}

TEST_F(StaffGroups, EighthsOfASixEightBarAreBeamedByThrees)
{
    Song song;
    run(track(song, 1, 6, 8), 0, 48, 44, 6);
    drawFirstBar(song);
    EXPECT_EQ(count("Polygon"), 2u) << rec.Text();
}

TEST_F(StaffGroups, SixteenthsGetTwoBeams)
{
    Song song;
    run(track(song, 1), 0, 24, 22, 16);
    drawFirstBar(song);
    EXPECT_EQ(count("Polygon"), 8u) << rec.Text();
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
    view = std::make_unique<View>(song);
    view->flowAll();
    auto w = walkOf(*view, 0, 0);
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    std::int32_t tick = 0;
    w.X = 0;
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
    view = std::make_unique<View>(song);
    view->flowAll();
    auto w = walkOf(*view, 0, 0);
    w.Bar->BeatLengths[0] = 384;
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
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
    view = std::make_unique<View>(song);
    view->flowAll();
    auto w = walkOf(*view, 0, 0);
    TBarNoteObject& notes = *w.Notes;
    notes.Reset();
    std::int32_t tick = 0;
    w.X = 30;
    view->view.DrawTupletGroup(w, tick, 13);
    EXPECT_EQ(tick, 192);
    ASSERT_NE(notes.Current(), nullptr);
    EXPECT_EQ(notes.Current()->Tick, 192);
    EXPECT_TRUE(ops({"Polygon"}).empty());
    // Three stems; the bracket in two halves with two hooks.
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 3u + 4u) << rec.Text();
    EXPECT_EQ(textCount("3"), 1u);
}
