// Systems, staffs and pages of a score layout, built directly from print
// tracks, stored system layouts and bar layouts.

#include <gtest/gtest.h>

#include <filesystem>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/u_HelpLines.h"
#include "layout/u_Page.h"
#include "platform/plat_Bitmap.h"
#include "layout/u_ScoreData.h"
#include "model/u_TrackHeader.h"
#include "tests/layout/score_test_util.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_ScorePages {

namespace {

// Installs the global MainSettings for one test and leaves it null afterwards, not at its previous
// value. Tests declare the scope before their layout, so the layout is destroyed first, while the
// settings still exist.
struct SettingsScope {
    SettingsScope() { MainSettings = std::make_unique<TConfigFile>("test.cfd", 998); }
    ~SettingsScope() { MainSettings.reset(); }
};

// Builds a stored system layout with one staff entry per flag, numbered from 1. The position in
// the list is what ties an entry to its print track, so a hidden staff still needs its entry to
// keep the later ones aligned.
TLineInfoObject lineInfo(const std::vector<bool>& visible)
{
    TLineInfoObject info;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        auto s = std::make_unique<TSingleLineInfoObject>(static_cast<std::int32_t>(i + 1));
        s->Visible = visible[i];
        info.Staffs.Add(std::move(s));
    }
    return info;
}

class ScorePages : public LayoutTest {};

} // namespace

// ---------------------------------------------------------------- systems

TEST_F(ScorePages, StaffsStackFromPrintTracksAndStoredLayouts)
{
    TPrintTrackList tracks;
    tracks.Add(scoreTrack(2, 0));
    tracks.Add(scoreTrack(3, 1));
    tracks.Add(scoreTrack(4, 8));
    // The middle staff is hidden; the third entry moves its staff's first
    // line down by 30: entries belong to print tracks by their index.
    TLineInfoObject info = lineInfo({true, false, true});
    info.Staffs[2]->yFirst = 30;
    // The bars start at x 100 and are 400 wide, so the second spans 500 to 900. Their bottom is
    // the system's top plus its height, 1000 + 500, and doesn't depend on the staffs.
    TPageLineObject line(1, 0, scoreBars(2, 0, 1), tracks, &info, 100, 1000, 500, 1.0);
    ASSERT_EQ(line.StaffCount(), 2);
    EXPECT_EQ(line.GetStaffTrackNumber(0), 2);
    EXPECT_EQ(line.GetStaffTrackNumber(1), 4);
    EXPECT_EQ(line.GetStaffTrackNumber(2), 1); // beyond the staffs
    EXPECT_EQ(line.Right, -1);
    EXPECT_EQ((*line.Bars)[1]->Left, 500);
    EXPECT_EQ((*line.Bars)[1]->Right, 900);
    EXPECT_EQ((*line.Bars)[1]->Bottom, 1500);

    // The second argument is the base for Bottom, separate from the top of 1000 given above. Staff
    // offsets count from 0 within the system, so Bottom becomes 100 + 230 + 260 = 590.
    line.LayoutStaffs(&info, 100, false);
    EXPECT_EQ(line.Staffs[0]->Offset, 0);
    EXPECT_EQ(line.Staffs[0]->FirstDist, 90);
    EXPECT_EQ(line.Staffs[0]->Height, 230);        // kind 0: first + next
    EXPECT_EQ(line.Staffs[1]->Offset, 230);
    EXPECT_EQ(line.Staffs[1]->FirstDist, 120);     // entry 2, not entry 1
    EXPECT_EQ(line.Staffs[1]->Height, 260);        // kind 8: first + next
    EXPECT_EQ(line.Bottom, 100 + 230 + 260);

    // Kind 1 adds its second staff.
    TPrintTrackList two;
    two.Add(scoreTrack(5, 1));
    TPageLineObject grand(1, 0, nullptr, two, nullptr, 0, 0, 100, 1.0);
    grand.LayoutStaffs(nullptr, 0, false);
    EXPECT_EQ(grand.Staffs[0]->Height, 90 + 145 + 140);
    EXPECT_EQ(grand.Height, 375);

    // Without staffs, the layout leaves Bottom at the constructor's top plus height, 0 + 100, and
    // the 50 passed to LayoutStaffs has no effect. The empty track list is a temporary that ends
    // with this declaration.
    TPageLineObject none(1, 0, nullptr, *std::make_unique<TPrintTrackList>(), nullptr, 0, 0, 100, 1.0);
    none.LayoutStaffs(nullptr, 50, true);
    EXPECT_EQ(none.Bottom, 100);
}

TEST_F(ScorePages, StoredLayoutWithFewerEntriesThanTracks)
{
    TPrintTrackList tracks;
    for (int i = 0; i < 3; ++i)
        tracks.Add(scoreTrack(i + 2, 0));
    // One entry serves three tracks. Its yFirst is added to the default first-line distance, 90 +
    // 10 = 100, while the third staff, which has no entry, keeps 90.
    TLineInfoObject shortInfo = lineInfo({true});
    shortInfo.Staffs[0]->yFirst = 10;
    TPageLineObject line(1, 0, nullptr, tracks, &shortInfo, 0, 0, 100, 1.0);
    ASSERT_EQ(line.StaffCount(), 3); // missing entries: visible without changes
    line.LayoutStaffs(&shortInfo, 0, false);
    EXPECT_EQ(line.Staffs[0]->FirstDist, 100);
    EXPECT_EQ(line.Staffs[2]->FirstDist, 90);
}

TEST_F(ScorePages, MoveToTicksAndBarNumbers)
{
    TPrintTrackList tracks;
    tracks.Add(scoreTrack(2, 0));
    tracks.Add(scoreTrack(3, 1));
    // Three bars numbered 7 to 9 start at tick 768 and last 384 ticks each, so the system ends at
    // 768 + 1152 = 1920.
    TPageLineObject line(7, 0, scoreBars(3, 768, 7), tracks, nullptr, 100, 0, 400, 0.5);
    line.LayoutStaffs(nullptr, 0, false);
    // MoveTo scales the offsets and heights that LayoutStaffs worked out, so the layout has to
    // come first. Each value is truncated on its own: 0.5 x 375 = 187.5 becomes 187. The last
    // argument is extra space that goes into Bottom, giving 1322, while the bars end at 1000 +
    // 300.
    line.MoveTo(1000, 300, 0.5, 20);
    EXPECT_EQ(line.Top, 1000);
    EXPECT_EQ(line.Staffs[1]->Top, 1000 + 115);               // trunc(0.5 x 230)
    EXPECT_EQ(line.Staffs[1]->Bottom, 1000 + 115 + 187);      // trunc(0.5 x 375)
    EXPECT_EQ(line.Bottom, 1000 + 20 + 115 + 187);
    EXPECT_EQ((*line.Bars)[0]->Bottom, 1300);

    EXPECT_EQ(line.XToTick(50, 1), 0);                        // left of the first bar
    EXPECT_EQ(line.XToTick(10000, 1), 768 + 3 * 384);         // right of the last: the line's end
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* bar = nullptr;
    // The second argument selects the staff by index, and -1 yields the first staff. Bar 10 fails
    // below because the system holds bars 7 to 9.
    ASSERT_TRUE(line.FindBarByNumber(8, -1, staff, bar));
    EXPECT_EQ(staff, line.Staffs[0]);
    EXPECT_EQ(bar, (*line.Bars)[1]);
    ASSERT_TRUE(line.FindBarByNumber(9, 1, staff, bar));
    EXPECT_EQ(staff, line.Staffs[1]);
    EXPECT_FALSE(line.FindBarByNumber(10, 0, staff, bar));
    // Tick 1152 is the first tick of bar 8 and already belongs to it, not to the bar that ends
    // there. A tick before the system's start of 768 finds no bar.
    EXPECT_EQ(line.FindBarOfTick(768 + 384, staff), (*line.Bars)[1]);
    EXPECT_EQ(line.FindBarOfTick(100, staff), nullptr);
    EXPECT_THROW((void)line.Staffs[0]->Layer(9), zor::ZorError);
}

TEST_F(ScorePages, DistanceMarksAndBarFramesOnTheRecordingCanvas)
{
    TPrintTrackList tracks;
    tracks.Add(scoreTrack(2, 1));
    tracks[0]->Chords = true;
    tracks[0]->Lyrics = true;
    tracks.Add(scoreTrack(3, 8));
    tracks[1]->Lyrics = false;
    tracks[1]->Strophen = false;
    TPageLineObject line(1, 0, scoreBars(2, 0, 1), tracks, nullptr, 0, 100, 400, 1.0);
    // The marks and Bottom start from different values here. Staff marks count from the
    // constructor's top of 100, while Bottom counts from the 50 passed in: 50 + 375 + 230 = 655.
    // That is why the black bottom line lies above the last red one at 705.
    line.LayoutStaffs(nullptr, 50, false);
    plat::RecordingCanvas rec;
    TScreen_Canvas c(rec);
    line.DrawStaffDistanceMarks(c, 10, 1.0, 1.0, 500, 0);
    // Staff 1 (kind 1, top 100): first line 90 red, chord line 90 - 79
    // green, text 145 + 90 + 132 green, second staff 235 red, next 375 red;
    // staff 2 (kind 8, offset 375, chords shown by default): 465 red, chord
    // 386 green, text 597 green, next 605 red; the system bottom black.
    const std::vector<std::pair<int, std::string>> expected{
        {190, "$0000FF"}, {111, "$008000"}, {467, "$008000"}, {335, "$0000FF"}, {475, "$0000FF"},
        {565, "$0000FF"}, {486, "$008000"}, {697, "$008000"}, {705, "$0000FF"}, {655, "$000000"}};
    // Lines are compared by position, so the drawing order is part of the expectation: first line,
    // chord, text, second staff and next distance for one staff, then the following staff, and the
    // system bottom last.
    const std::vector<std::string> lines = opsStartingWith(rec, "LineTo");
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string y = std::to_string(expected[i].first);
        EXPECT_EQ(lines[i], "LineTo 10 " + y + " 500 " + y + " pen 1 0 " + expected[i].second + " mode 13");
    }
    EXPECT_EQ(line.Bottom, 655);

    plat::RecordingCanvas frames;
    TScreen_Canvas f(frames);
    line.DrawBarFrames(f, 0, 1.0, 1.0, 0);
    // The staff marks without the kind-8 text line and without the bottom,
    // from left - 50 to right + 50, after the frames of the bars.
    line.UpdateRight();
    // The bar frames may draw lines too, so the marks are picked out by their start at x -50,
    // which is the left edge 0 minus 50. Ten marks less the two left out make 8.
    std::vector<std::string> marks;
    for (const std::string& l : opsStartingWith(frames, "LineTo"))
        if (l.rfind("LineTo -50 ", 0) == 0)
            marks.push_back(l);
    EXPECT_EQ(marks.size(), 8u);
    EXPECT_FALSE(opsStartingWith(frames, "LineTo").empty());
}

// ---------------------------------------------------------------- pages

namespace {

// Four pages of 3 systems; system s of page p holds 2 bars from tick
// (6p + 2s) x 384.
std::unique_ptr<TScoreData> layoutWithPages(int pages = 4, int tracksCount = 2)
{
    auto l = std::make_unique<TScoreData>(5, TPrintInfos());
    for (int t = 0; t < tracksCount; ++t)
        l->PrintTracks().Add(scoreTrack(t + 2, 0));
    for (int p = 0; p < pages; ++p) {
        const std::int32_t first = 6 * p;
        // Bar numbers count from 1 and the end tick is inclusive. Page index 1 therefore holds
        // bars 7 to 12 and ticks 2304 to 4607.
        TPageObject* page = l->AddPage(first + 1, first + 6, first * 384, (first + 6) * 384 - 1);
        for (int s = 0; s < 3; ++s) {
            const std::int32_t bar = first + 2 * s;
            auto line = std::make_unique<TPageLineObject>(bar + 1, 0, scoreBars(2, bar * 384, bar + 1), l->PrintTracks(),
                                                          nullptr, 300, 800 + 700 * s, 600, 1.0);
            // The tick range is set by hand and ends on the last tick inside the system, one
            // before the next system starts. The lookups by tick in the tests below work on these
            // consecutive ranges.
            line->StartTick = bar * 384;
            line->EndTick = (bar + 2) * 384 - 1;
            // LayoutStaffs sets the staff offsets and heights, then MoveTo puts them at the
            // system's place on the page. With two kind 0 staffs a system is 460 high: the first
            // runs from 800 to 1260 and the next starts at 1500, which leaves a gap between them.
            line->LayoutStaffs(nullptr, 0, false);
            line->MoveTo(800 + 700 * s, 600, 1.0, 0);
            page->Lines.Add(std::move(line));
        }
    }
    return l;
}

} // namespace

TEST_F(ScorePages, MarginsFollowTheArrangement)
{
    struct Case {
        std::uint8_t layout;
        bool page0Mirrored, page1Mirrored;
    };
    // A mirrored page swaps its left margin of 100 with the right one of 400. Arrangement 0
    // mirrors the second page, 1 mirrors neither and 2 mirrors the first. The list's own Mirrored
    // flag is set for 2 alone, so it does not tell whether a given page is mirrored.
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{2, true, false}}) {
        TPageList pages;
        pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
        pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
        pages.SetGeometry(4960, 7016, 300, 200, 100, 400, c.layout, false);
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(pages.Mirrored, c.layout == 2);
        EXPECT_EQ(pages[0]->LeftMargin, c.page0Mirrored ? 400 : 100);
        EXPECT_EQ(pages[1]->LeftMargin, c.page1Mirrored ? 400 : 100);
        EXPECT_EQ(pages[1]->NotMirrored, !c.page1Mirrored);
        EXPECT_EQ(pages[0]->TopMargin, 300);
        EXPECT_EQ(pages[0]->PageWidth, 4960);
    }
}

TEST_F(ScorePages, ResetAndTrimKeepFreeDrawings)
{
    TPageList pages;
    for (int i = 0; i < 4; ++i)
        pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    // The drawing on page 1 decides how many pages survive. Pages 2 and 3 behind it are dropped,
    // while page 0 has to stay so that the drawing keeps its page index of 1.
    pages[1]->FreeDraws.AddObject(std::make_unique<TFreeDrawTextObject>(10, 10, 100, 50, "x"));
    TPrintTrackList tracks;
    pages[0]->Lines.Add(std::make_unique<TPageLineObject>(1, 0, nullptr, tracks, nullptr, 0, 0, 10, 1.0));
    pages.ResetLayout();
    ASSERT_EQ(pages.Count(), 2); // page 0 kept although it holds no drawing
    EXPECT_EQ(pages[0]->Lines.Count(), 0);
    EXPECT_EQ(pages[1]->FreeDraws.PageIndex, 1);

    pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    // Trimming works from the end and stops at the page with the drawing, so the two pages just
    // added go. A list with a single empty page keeps it.
    pages.TrimEmptyPages();
    EXPECT_EQ(pages.Count(), 2);
    TPageList one;
    one.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    one.TrimEmptyPages();
    EXPECT_EQ(one.Count(), 1);
}

TEST_F(ScorePages, ScreenToPageAndCornerMarks)
{
    TPageList pages;
    pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    pages.Add(std::make_unique<TPageObject>(0, 0, 0, 0, 0, 0));
    pages.SetGeometry(1000, 1400, 100, 100, 100, 100, 1, false);
    // The coordinates go in as screen positions and come back relative to the page, so they are
    // set again before the next hit. At zoom 1 page 0 covers x 4 to 1004 and page 1 starts at
    // 1008, so 1018 becomes 10, and y 54 becomes 50 after the top gap of 4.
    std::int32_t x = 2, y = 50;
    int page = 0;
    EXPECT_FALSE(pages.ScreenToPage(x, y, page, 1.0)); // the gap of 4 before page 0
    EXPECT_EQ(page, -1);
    x = 1004 + 4 + 10;
    y = 54;
    ASSERT_TRUE(pages.ScreenToPage(x, y, page, 1.0));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 50);
    x = 3000;
    EXPECT_FALSE(pages.ScreenToPage(x, y, page, 1.0));

    bool middle = false;
    // The point near the lower left corner hits a corner mark, and x 500 hits the mark in the
    // middle of the 1000 wide page. At x 300 the point lies between the two, and page 5 does not
    // exist; both give false.
    EXPECT_TRUE(pages.HitTestCornerMarks(0, 40, 1390, middle));
    EXPECT_FALSE(middle);
    EXPECT_TRUE(pages.HitTestCornerMarks(0, 500, 20, middle));
    EXPECT_TRUE(middle);
    middle = false;
    EXPECT_FALSE(pages.HitTestCornerMarks(0, 300, 20, middle));
    EXPECT_FALSE(pages.HitTestCornerMarks(5, 40, 40, middle));
    // With margins of 100 the content spans x 100 to 900, left edge included. The last argument
    // widens this area: x 920, 20 past the edge, counts as inside, but a point 60 outside at the
    // top left does not.
    EXPECT_FALSE(pages.PointInContent(0, 40, 40, true));
    EXPECT_TRUE(pages.PointInContent(0, 100, 100, false));
    EXPECT_FALSE(pages.PointInContent(0, 900, 500, false)); // right edge excluded
    EXPECT_TRUE(pages.PointInContent(0, 920, 500, true));
    EXPECT_NEAR(pages.FitZoom(500, 1400, 2.0), 1.0, 1e-12);
}

TEST_F(ScorePages, AreaUnderAPointAndLineButtons)
{
    auto l = layoutWithPages(1);
    TPageObject& page = *l->Pages[0];
    int staff = 0;
    // Left of the first bar on the second system's second staff.
    const TPageLineObject& second = *page.Lines[1];
    // The bars begin at x 300, so x 200 lies in the margin beside the staffs. The result is an
    // area code: 4 beside a staff, 0 within the system, 3 below the last system and 5 on a free
    // drawing.
    EXPECT_EQ(page.HitTestArea(200, second.Staffs[1]->Top + 5, staff), 4);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(page.HitTestArea(500, second.Top + 5, staff), 0);
    EXPECT_EQ(page.HitTestArea(500, page.Lines.Last()->Bottom + 10, staff), 3);
    // The drawing covers x 150 to 350 and lies over the margin area that gave code 4 before.
    // Drawings win over the areas beneath them, and the staff index is then reset to -1.
    page.FreeDraws.AddObject(std::make_unique<TFreeDrawTextObject>(150, second.Top, 200, 100, "over"));
    EXPECT_EQ(page.HitTestArea(200, second.Top + 5, staff), 5);
    EXPECT_EQ(staff, -1);

    TLineButtonHit hit;
    const std::int32_t left = page.PageWidth - page.RightMargin;
    const std::int32_t top = second.Top + 90; // the first staff line
    // The buttons start at the right margin's edge, level with the system's first staff line at
    // 1500 + 90. Left and Top of the hit give this origin, not the point tested. A miss, as at 30,
    // 5 from the origin, sets System back to -1.
    ASSERT_TRUE(page.HitTestLineButtons(left + 5, top + 5, 1.0, 1.0, hit));
    EXPECT_EQ(hit.System, 1);
    EXPECT_EQ(hit.Part, 1);
    EXPECT_EQ(hit.Left, left);
    EXPECT_EQ(hit.Top, top);
    ASSERT_TRUE(page.HitTestLineButtons(left + 30, top + 20, 1.0, 1.0, hit));
    EXPECT_EQ(hit.Part, 2);
    ASSERT_TRUE(page.HitTestLineButtons(left + 5, top + 40, 1.0, 1.0, hit));
    EXPECT_EQ(hit.Part, 3);
    EXPECT_FALSE(page.HitTestLineButtons(left + 30, top + 5, 1.0, 1.0, hit));
    EXPECT_EQ(hit.System, -1);
}

TEST_F(ScorePages, LookupsByTickAndBar)
{
    auto l = layoutWithPages(4);
    TPageObject* page = nullptr;
    TPageLineObject* system = nullptr;
    const std::int32_t tick = (6 + 2 * 2) * 384 + 100; // page 2, its third system
    ASSERT_TRUE(l->Pages.FindLineOfTick(tick, page, system));
    EXPECT_EQ(page, l->Pages[1]);
    EXPECT_EQ(system, l->Pages[1]->Lines[2]);
    EXPECT_EQ(l->FindPageOfTick(tick), 1);
    EXPECT_EQ(l->FindBarOfTick(tick), (*system->Bars)[0]);
    // Pages hold six bars each, 1 to 6, 7 to 12 and 13 to 18, so bar 13 is the first on page index
    // 2. The range from bar 5 to bar 13 therefore runs from page 0 to page 2.
    EXPECT_EQ(l->Pages.FindPageOfBar(13), 2);
    int first = 0, last = 0;
    EXPECT_TRUE(l->Pages.FindPageRange(5, 13, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    std::int32_t position = 0;
    // The systems of this page hold bars 7 and 8, 9 and 10, 11 and 12. Bar 10 is in the system
    // with index 1, and the position within it also counts from 0.
    EXPECT_EQ(l->Pages[1]->FindLineOfBar(10, position), 1);
    EXPECT_EQ(position, 1);
    TPageLineTrackObject* staff = nullptr;
    TBarInfoObject* bar = nullptr;
    ASSERT_TRUE(l->Pages.FindLineByBarNumber(20, 1, system, staff, bar));
    EXPECT_EQ(system, l->Pages[3]->Lines[0]);
    EXPECT_EQ(staff, system->Staffs[1]);
    TPageLineTrackObject* firstStaff = nullptr;
    EXPECT_TRUE(FindLineOfTick(l->Pages[0]->Lines, 100, system, firstStaff, bar));
    // A failed search still writes its results: the system is left at the last one in the list and
    // the bar is null. Callers have to check the return value, since a system pointer that is not
    // null does not mean the tick was found.
    EXPECT_FALSE(FindLineOfTick(l->Pages[0]->Lines, 50000, system, firstStaff, bar));
    EXPECT_EQ(system, l->Pages[0]->Lines.Last());
    EXPECT_EQ(bar, nullptr);
}

TEST_F(ScorePages, BarAndStaffOnAPage)
{
    auto l = layoutWithPages(1);
    const TPageObject& page = *l->Pages[0];
    int code = 0;
    TPageLineTrackObject* staff = nullptr;
    TPageLineObject* system = nullptr;
    // Above the first system within reach, in the second system, below the
    // last within reach; outside every system's bars.
    EXPECT_EQ(page.FindAt(400, 700, 3, 1.0, code, staff, system), (*page.Lines[0]->Bars)[0]);
    EXPECT_EQ(system, page.Lines[0]);
    EXPECT_EQ(staff, page.Lines[0]->Staffs[0]);
    EXPECT_EQ(page.FindAt(710, page.Lines[1]->Staffs[1]->Top + 10, 3, 1.0, code, staff, system),
              (*page.Lines[1]->Bars)[1]);
    EXPECT_EQ(staff, page.Lines[1]->Staffs[1]);
    EXPECT_EQ(code, 1);
    EXPECT_NE(page.FindAt(400, page.Lines[2]->Bottom + 150, 3, 1.0, code, staff, system), nullptr);
    EXPECT_EQ(staff, page.Lines[2]->Staffs[1]);
    EXPECT_EQ(page.FindAt(5000, 1000, 3, 1.0, code, staff, system), nullptr);
    EXPECT_EQ(system, nullptr);
    EXPECT_EQ(code, 0);
}

TEST_F(ScorePages, StaffHysteresisAcrossSystems)
{
    auto l = layoutWithPages(1);
    const TPageObject& page = *l->Pages[0];
    TPageLineObject* system = page.Lines[0];
    TPageLineTrackObject* staff = system->Staffs[1];
    TBarInfoObject* bar = (*system->Bars)[0];
    int kind = 0;
    // Moving down into the next system's first staff: kept until the point
    // passes that staff's first line (its top + 90).
    const TPageLineObject& next = *page.Lines[1];
    const std::int32_t top = next.Staffs[0]->Top;
    // Staff, bar and system are both input and output: they carry the previous hit, and the result
    // depends on it. The next system starts at 1500 and its first line is at 1590, so y 1550 keeps
    // the old staff and 1595 switches all three.
    page.FindStaffAt(400, top + 50, false, 1.0, kind, staff, bar, system);
    EXPECT_EQ(system, page.Lines[0]);
    EXPECT_EQ(staff, page.Lines[0]->Staffs[1]);
    page.FindStaffAt(400, top + 95, false, 1.0, kind, staff, bar, system);
    EXPECT_EQ(system, page.Lines[1]);
    EXPECT_EQ(staff, next.Staffs[0]);
    EXPECT_EQ(bar, (*next.Bars)[0]);
    // Within the system, moving up: back only above the first line + 80.
    staff = next.Staffs[1];
    page.FindStaffAt(400, top + 175, false, 1.0, kind, staff, bar, system);
    EXPECT_EQ(staff, next.Staffs[1]);
    page.FindStaffAt(400, top + 160, false, 1.0, kind, staff, bar, system);
    EXPECT_EQ(staff, next.Staffs[0]);
    // Nothing under the point: nothing changes.
    page.FindStaffAt(9000, top, false, 1.0, kind, staff, bar, system);
    EXPECT_EQ(staff, next.Staffs[0]);
    EXPECT_EQ(system, page.Lines[1]);
}

TEST_F(ScorePages, FirstPageEmptyFollowsTheSwitch)
{
    auto l = layoutWithPages(2);
    // Changing the switch alone does not touch the pages. ApplyPageGeometry carries it over to the
    // first page's Empty flag, so it has to be called after each change, before any lookup relies
    // on the flag.
    l->PrintSection->FirstEmpty = true;
    l->ApplyPageGeometry();
    EXPECT_TRUE(l->Pages[0]->Empty);
    EXPECT_EQ(l->FindBarOfTick(100), nullptr); // page 0 skipped
    l->PrintSection->FirstEmpty = false;
    l->ApplyPageGeometry();
    EXPECT_FALSE(l->Pages[0]->Empty);
    EXPECT_NE(l->FindBarOfTick(100), nullptr);

    // A copy holds no systems and no empty flag until the geometry comes again.
    l->PrintSection->FirstEmpty = true;
    l->ApplyPageGeometry();
    auto copy = TPageList::CreateCopy(l->Pages);
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ((*copy)[0]->Lines.Count(), 0);
    EXPECT_FALSE((*copy)[0]->Empty);
}

TEST_F(ScorePages, PaperMarginsHolesAndMarks)
{
    TPageObject page(0, 0, 0, 0, 0, 0);
    page.PageWidth = 4960;
    page.PageHeight = 7016;
    page.SetMargins(true, 236, 236, 354, 236);
    plat::RecordingCanvas rec;
    TScreen_Canvas c(rec);
    // The last two arguments are the top and then the left offset. At zoom 0.25 the paper runs
    // from 20 to 20 + 1240 and from 10 to 10 + 1754. The margin frame starts at 20 + 59 and at 10
    // + 88, since 354 x 0.25 = 88.5 is truncated.
    page.Draw(c, false, true, 0.25, 10, 20);
    const std::vector<std::string> rects = opsStartingWith(rec, "Rectangle");
    ASSERT_EQ(rects.size(), 5u);
    // Finding the text at position 0 makes this a test of the beginning only, so pen, brush and
    // mode after the coordinates may vary.
    EXPECT_EQ(rects[0].rfind("Rectangle 20 10 1260 1764 pen 1 0 $808080", 0), 0u);
    EXPECT_NE(rects[0].find("brush 0 $F7FCFF"), std::string::npos);
    EXPECT_EQ(rects[1].rfind("Rectangle 79 98 1201 1705", 0), 0u); // margin frame
    EXPECT_EQ(rects[2].rfind("Rectangle 20 10 40 30", 0), 0u);     // top left mark
    EXPECT_EQ(rects[4].rfind("Rectangle 620 10 660 30", 0), 0u);   // top middle
    const std::vector<std::string> holes = opsStartingWith(rec, "Ellipse");
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes[0].rfind("Ellipse 62 762 88 787", 0), 0u);

    plat::RecordingCanvas bare;
    TScreen_Canvas b(bare);
    // With these two flags the paper is the one rectangle left; the margin frame and the three
    // marks are not drawn.
    page.Draw(b, true, false, 0.25, 0, 0);
    EXPECT_EQ(opsStartingWith(bare, "Rectangle").size(), 1u);
}

TEST_F(ScorePages, PagePicture)
{
    auto l = layoutWithPages(1);
    TPageObject& page = *l->Pages[0];
    const double zoom = 0.2;
    // The bitmap is the page at zoom 0.2: 4960 gives 992 and 7016 gives 1403.2, rounded up to 1404
    // so that the last partial row fits.
    plat::Bitmap picture(992, 1404);
    TBitmap_Canvas c(picture);
    page.Draw(c, false, true, zoom, 0, 0);
    for (const auto& line : page.Lines)
        line->DrawStaffDistanceMarks(c, 0, zoom, zoom, 992, 0);
    // DrawHelpLines takes its guides from the global library, so the test swaps in its own and
    // puts the saved one back afterwards. No ASSERT may stand between the two steps, because its
    // early return would skip the restore and leak the saved library.
    THelpLineLibrary* saved = HelpLineLibrary.release();
    HelpLineLibrary = std::make_unique<THelpLineLibrary>();
    auto guides = std::make_unique<THelpLineLayout>("guides");
    auto g = std::make_unique<THelpLine>();
    g->type = 0;
    g->alignment = 1;
    // The middle of the 4960 wide page; at zoom 0.2 it falls on pixel column 496, which is read
    // back below.
    g->pos = 2480;
    g->color = 0xFF0000;
    guides->Add(std::move(g));
    HelpLineLibrary->Add(std::move(guides));
    page.DrawHelpLines(c, 0, 0, zoom, zoom, 992, 0);
    HelpLineLibrary.reset(saved);
    (void)picture.Image();
    const std::filesystem::path out = std::filesystem::path(TESSIL_BINARY_DIR) / "score_pages";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(picture.SaveToFile((out / "page.png").string()));
    EXPECT_EQ(picture.GetPixel(496, 700), plat::TColor(0xFF0000));  // the vertical guide line
    // The value is $F7FCFF in hexadecimal, the same paper colour that the brush in
    // PaperMarginsHolesAndMarks uses.
    EXPECT_EQ(picture.GetPixel(300, 1000), plat::TColor(16252159)); // paper
    EXPECT_EQ(picture.GetPixel(0, 8), plat::clRed); // the corner mark's edge
}

// ---------------------------------------------------------------- score layout pages

TEST_F(ScorePages, CurrentPageHeights)
{
    SettingsScope settings;
    auto l = layoutWithPages(3);
    TPrintSectionData& s = *l->PrintSection;
    // These heights are taken off the page height along with the margins. A later page loses 300 +
    // 200 + 200 + 100 = 800, a first page 300 + 200 + 400 + 100 = 1000, so 7000 leaves 6200 or
    // 6000.
    s.FirstHH = 400;
    s.NextHH = 200;
    s.FoodHigh = 100;
    l->TM = 300;
    l->BM = 200;
    // SystemHeight 0 on a later page: the fallback of 20, no division by 0.
    EXPECT_EQ(l->SetCurrentPage(2, 7000), 7000 - 800);
    EXPECT_EQ(l->SystemHeight, 20);
    EXPECT_EQ(l->SystemsPerPage, 6200 / 20);
    l->SystemHeight = 0;
    EXPECT_EQ(l->ResetCurrentPage(1, 7000), 6200);
    EXPECT_EQ(l->CurrentPage, l->Pages[1]);
    EXPECT_EQ(l->Pages[1]->Lines[0]->Staffs[0]->Layers[0].Notes.Count(), 0);
    l->SystemHeight = 1000;
    EXPECT_EQ(l->SetCurrentPage(0, 7000), 6000);
    EXPECT_EQ(l->SystemsPerPage, 6);
    s.FirstEmpty = true; // page 1 is a first page now
    EXPECT_EQ(l->SetCurrentPage(1, 7000), 6000);
    EXPECT_EQ(l->GetPageContentTop(), 700);
    // An index beyond the pages selects the first page and returns the height unreduced. Score
    // type 1 also returns the full height and counts one system per page.
    EXPECT_EQ(l->SetCurrentPage(9, 7000), 7000);
    EXPECT_EQ(l->CurrentPage, l->Pages[0]);
    l->ScoreType = 1;
    EXPECT_EQ(l->SetCurrentPage(2, 7000), 7000);
    EXPECT_EQ(l->SystemsPerPage, 1);

    TScoreData empty(5, TPrintInfos());
    EXPECT_EQ(empty.GetPageContentTop(), empty.TM + empty.PrintSection->FirstHH);
    EXPECT_EQ(empty.SetCurrentPage(0, 500), 500);
    EXPECT_EQ(empty.CurrentPage, nullptr);
}

TEST_F(ScorePages, StoredSystemLayoutsGrowOnDemand)
{
    SettingsScope settings;
    auto l = layoutWithPages(2, 3);
    ASSERT_EQ(l->LineInfos.Count(), 0);
    // Stored layouts are indexed by the running number of the system over all pages. Two pages of
    // three systems put this one at 3 + 2 = 5, so the list grows to 6 entries, and the new entry
    // gets one staff per print track.
    TLineInfoObject* info = l->GetLineInfo(l->Pages[1], 2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(l->LineInfos.Count(), 6);
    EXPECT_EQ(info, l->LineInfos[5]);
    EXPECT_EQ(info->Staffs.Count(), 3);
    EXPECT_EQ(info->Staffs[2]->Tck, 4);
    EXPECT_EQ(l->GetLineInfo(nullptr, 0), nullptr);
    // System 5 does not exist on a page of three, but asking for it extends the list past the six
    // real systems. TrimLineInfos cuts it back to that number.
    l->GetLineInfo(l->Pages[1], 5);
    l->TrimLineInfos();
    EXPECT_EQ(l->LineInfos.Count(), 6);
    l->RelayoutAllStaffs();
    // The distance to the next system is part of the first system's Bottom but not of the last
    // one's, which ends with its last staff.
    EXPECT_EQ(l->Pages[0]->Lines[0]->Bottom, l->Pages[0]->Lines[0]->Staffs.Last()->Bottom + l->PrintSection->yToNextSys);
    EXPECT_EQ(l->Pages[0]->Lines[2]->Bottom, l->Pages[0]->Lines[2]->Staffs.Last()->Bottom);

    l->CurrentPage = l->Pages[1];
    // For the first system of a page the previous bar is the last one on the page before; within a
    // page it comes from the system above.
    EXPECT_EQ(l->GetPreviousLineEnd(l->Pages[1]->Lines[0]), l->Pages[0]->Lines[2]->Bars->Last());
    EXPECT_EQ(l->GetPreviousLineEnd(l->Pages[1]->Lines[2]), l->Pages[1]->Lines[1]->Bars->Last());
}

TEST_F(ScorePages, HitTestPageCodes)
{
    SettingsScope settings;
    auto l = layoutWithPages(2);
    int staff = 7;
    EXPECT_EQ(l->HitTestPage(100, 100, staff), 0); // no current page
    l->CurrentPage = l->Pages[1];
    const TPageLineObject& first = *l->Pages[1]->Lines[0];
    struct Case {
        std::int32_t x, y;
        int code;
    };
    // On this page the top margin ends at 300 and the heading zone at 300 + 200 = 500. So y 200
    // gives 1, y 450 gives 2, and y 600 gives 0 because it lies below the heading but above the
    // first system at 800.
    l->TM = 300;
    l->PrintSection->NextHH = 200;
    for (const Case c : {Case{100, 200, 1}, Case{1000, 450, 2}, Case{1000, 600, 0},
                         Case{100, first.Staffs[0]->Top + 10, 4},
                         Case{1000, l->Pages[1]->Lines.Last()->Bottom + 20, 3}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(l->HitTestPage(c.x, c.y, staff), c.code);
    }
    // The drawing covers x 50 to 250 and y 150 to 350, including the point that gave code 1 above,
    // and takes precedence over it.
    l->Pages[1]->FreeDraws.AddObject(std::make_unique<TFreeDrawTextObject>(50, 150, 200, 200, "t"));
    EXPECT_EQ(l->HitTestPage(100, 200, staff), 5);
    EXPECT_EQ(staff, -1);
}

TEST_F(ScorePages, SyncWithTracks)
{
    SettingsScope settings;
    TScoreData l(5, TPrintInfos());
    std::vector<std::unique_ptr<TTrackHeader>> headers;
    for (int i = 1; i <= 64; ++i)
        headers.push_back(std::make_unique<TTrackHeader>(static_cast<std::uint8_t>(i)));
    headers[0]->ShowInMainScore = true; // track 1 is never taken
    headers[2]->ShowInMainScore = true;
    headers[2]->Name = "Bass";
    headers[2]->Parts.Add(std::make_unique<TPart>("a", 0, 0, 0, 0, 8, 0));
    headers[4]->ShowInMainScore = true;
    // This part runs from bar 4 for 12 bars and ends at 16, beyond the 8 bars of the other part.
    // The later end sets the number of printed bars.
    headers[4]->Parts.Add(std::make_unique<TPart>("b", 0, 0, 0, 0, 12, 4));
    // A stored layout without staffs shows that syncing also adds one entry per new print track,
    // which keeps entries and tracks matched by index.
    l.LineInfos.Add(std::make_unique<TLineInfoObject>());
    EXPECT_FALSE(l.SyncWithTracks(headers, false));
    EXPECT_EQ(l.PrintTracks().Count(), 0);
    ASSERT_TRUE(l.SyncWithTracks(headers, true));
    ASSERT_EQ(l.PrintTracks().Count(), 2);
    EXPECT_EQ(l.PrintTracks()[0]->TrackNr, 3);
    EXPECT_EQ(l.PrintTracks()[0]->TrackTitle, "Bass");
    EXPECT_FALSE(l.PrintTracks()[1]->Lyrics);
    EXPECT_FALSE(l.PrintTracks()[1]->Chords);
    EXPECT_EQ(l.LineInfos[0]->Staffs.Count(), 2);
    EXPECT_EQ(l.Fields.GetPrintedBarCount(), 16); // merged up to the end bar 16
    EXPECT_FALSE(l.SyncWithTracks(headers, true));

    // The show flag is still set here, yet a track of this type without parts is taken out and its
    // flag cleared. With its part gone the end falls back to bar 8, so fewer than 16 bars are
    // printed.
    headers[4]->Type = 1; // an unused track goes with its staff entries
    headers[4]->Parts.ClearAndFree();
    ASSERT_TRUE(l.SyncWithTracks(headers, true));
    EXPECT_EQ(l.PrintTracks().Count(), 1);
    EXPECT_FALSE(headers[4]->ShowInMainScore);
    EXPECT_EQ(l.LineInfos[0]->Staffs.Count(), 1);
    EXPECT_LT(l.Fields.GetPrintedBarCount(), 16); // bars beyond the end excluded
}

} // namespace test_ScorePages
} // namespace
