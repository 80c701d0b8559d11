// Rests, single notes and chords of laid-out bars drawn on a recording
// canvas.

#include <algorithm>
#include <set>

#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_staff_notes {

using namespace stafftest;

namespace {

// Positions of every text of the glyph (the filled head "E" by default)
// in drawing order.
std::vector<plat::TPoint> glyphsAt(const std::vector<std::string>& textOuts, const char* glyph = "\"E\"")
{
    std::vector<plat::TPoint> at;
    for (const std::string& l : textOuts)
        if (l.size() > 4 && l.substr(l.size() - 3) == glyph) {
            int x = 0, y = 0;
            std::sscanf(l.c_str(), "TextOut %d %d", &x, &y);
            at.push_back({x, y});
        }
    return at;
}

// A one-bar song of 4/4 on track 2 with the notes (on, off, key).
struct OneBar {
    explicit OneBar(std::initializer_list<std::array<int, 3>> notes, int bars = 1)
    {
        TPart& p = song.part(2, 1, bars);
        for (const auto& n : notes)
            Song::note(p, n[0], n[1], n[2]);
        song.layout().Fields.SetSingleRange(0, bars);
    }
    View& laidOut()
    {
        view = std::make_unique<View>(song);
        view->flowAll();
        return *view;
    }
    Song song;
    std::unique_ptr<View> view;
};

} // namespace

TEST_F(StaffNotes, TheHeadsOfAScaleRiseOneStepEach)
{
    OneBar b({{{0, 90, 60}}, {{96, 186, 62}}, {{192, 282, 64}}, {{288, 378, 65}}});
    View& v = b.laidOut();
    auto w = walkOf(v, 0, 0);
    drawBar(v, w);
    const auto heads = glyphsAt(ops({"TextOut"}));
    ASSERT_EQ(heads.size(), 4u);
    for (std::size_t i = 1; i < heads.size(); ++i)
        EXPECT_EQ(heads[i - 1].Y - heads[i].Y, 10) << i;
    // Middle C alone gets a ledger line, at the head's middle.
    const auto lines = ops({"DrawLineWidth"});
    const auto ledger = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        int x1, y1, x2, y2;
        return std::sscanf(l.c_str(), "DrawLineWidth %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && y1 == y2;
    });
    EXPECT_EQ(ledger, 1);
    // Four stems, upward from below the heads.
    EXPECT_EQ(lines.size(), 5u);
}

TEST_F(StaffNotes, AWholeNoteHasNoStemADottedHalfHasOne)
{
    OneBar b({{{0, 383, 71}}, {{384, 671, 71}}, {{672, 767, 71}}}, 2);
    View& v = b.laidOut();
    auto w = walkOf(v, 0, 0);
    drawBar(v, w);
    EXPECT_TRUE(ops({"DrawLineWidth"}).empty());
    rec.Clear();
    auto w2 = walkOf(v, 0, 1);
    drawBar(v, w2);
    EXPECT_EQ(ops({"DrawLineWidth"}).size(), 2u);
    // The dotted half carries its dot.
    const auto t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), "\"c\""), t.end());
}

TEST_F(StaffNotes, AChordOfASecondDisplacesOneHead)
{
    OneBar b({{{0, 380, 71}}, {{0, 380, 72}}});
    View& v = b.laidOut();
    auto w = walkOf(v, 0, 0);
    drawBar(v, w);
    const auto t = ops({"TextOut"});
    std::set<int> xs;
    for (const plat::TPoint& h : glyphsAt(t, "\"C\""))
        xs.insert(h.X);
    // The higher head stands right of the stem, one head width over.
    ASSERT_EQ(xs.size(), 2u) << rec.Text();
    EXPECT_EQ(*xs.rbegin() - *xs.begin(), 27);
    const auto heads = glyphsAt(t, "\"C\"");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_LT(heads[0].Y, heads[1].Y);
}

TEST_F(StaffNotes, AWholeBarRestIsCentredInTheBar)
{
    OneBar b({{{384, 480, 72}}}, 2);
    View& v = b.laidOut();
    auto w = walkOf(v, 0, 0);
    drawBar(v, w);
    const auto t = ops({"TextOut"});
    ASSERT_EQ(t.size(), 1u) << rec.Text();
    int x = 0, y = 0;
    std::sscanf(t[0].c_str(), "TextOut %d %d", &x, &y);
    const TBarInfoObject& bar = *w.Bar;
    const int middle = bar.X + bar.StartRoom + bar.LeadRoom + (bar.NotesWidth + bar.EndRoom) / 2;
    EXPECT_NEAR(x, middle, 40) << t[0];
}

TEST_F(StaffNotes, RestsOfTwoVoicesMoveApart)
{
    // Voice 1 rests on beat 2, voice 2 holds a half note.
    Song song;
    TPart& p = song.part(2, 1, 1);
    Song::note(p, 0, 90, 72, 1);
    Song::note(p, 192, 380, 72, 1);
    Song::note(p, 0, 380, 60, 2);
    song.layout().Fields.SetSingleRange(0, 1);
    View v(song);
    v.flowAll();
    auto w = walkOf(v, 0, 0, 1);
    w.LayerCode = 0;
    w.RestOffset = -20;
    drawBar(v, w);
    const auto up = ops({"TextOut"});
    rec.Clear();
    auto w0 = walkOf(v, 0, 0, 1);
    w0.LayerCode = 0;
    drawBar(v, w0);
    const auto level = ops({"TextOut"});
    ASSERT_EQ(up.size(), level.size());
    // Only the rest moves: by the offset.
    int moved = 0;
    for (std::size_t i = 0; i < up.size(); ++i)
        if (up[i] != level[i]) {
            int x1, y1, x2, y2;
            std::sscanf(up[i].c_str(), "TextOut %d %d", &x1, &y1);
            std::sscanf(level[i].c_str(), "TextOut %d %d", &x2, &y2);
            EXPECT_EQ(y2 - y1, 20);
            ++moved;
        }
    EXPECT_EQ(moved, 1);
}

} // namespace test_staff_notes
} // namespace
