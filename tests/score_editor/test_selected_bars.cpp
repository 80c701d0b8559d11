// The bar selection list: its range and kind, gaps, removing the bars after
// one, re-reading the rectangles from a system, and a single bar.

#include "tests/score_editor/editor_fixture.h"

namespace {
namespace test_selected_bars {

using namespace editortest;

using SelectedBars = EditorFixture;

// An entry counts its bar from 0 while BarNumber counts from 1, so bar(0, 2) with BarNumber 3
// gives the index 2. Left and Right come from the laid-out bar; tests that look at the height pass
// their own top and bottom.
std::unique_ptr<TSelBarObj> entryOf(const TBarInfoObject& b, std::int32_t top = 0, std::int32_t bottom = 100)
{
    return std::make_unique<TSelBarObj>(b.BarNumber - 1, plat::TRect{b.Left, top, b.Right, bottom}, b);
}

TEST_F(SelectedBars, AnEntryTakesNumberAndPrintedBarFromTheBarLayout)
{
    const TBarInfoObject& b = bar(0, 2);
    const TSelBarObj e(b.BarNumber - 1, {b.Left, 10, b.Right, 90}, b);
    EXPECT_EQ(e.BarIndex, 2);
    EXPECT_EQ(e.BarNumber, 3);
    EXPECT_EQ(e.PrintedBar, b.PrintedNr);
    EXPECT_EQ(e.Left, b.Left);
    EXPECT_EQ(e.Right, b.Right);
    EXPECT_EQ(e.Top, 10);
    EXPECT_EQ(e.Bottom, 90);
}

TEST_F(SelectedBars, RangeAndKind)
{
    TSelectedBarList list;
    std::int32_t first = 0, last = 0;
    int kind = 9, anchor = 9;
    list.GetRange(first, last, kind, anchor);
    // An empty list gives -1 for both ends and the anchor, and kind 0. The starting values 0 and 9
    // differ from these, so GetRange must write all four.
    EXPECT_EQ(std::make_tuple(first, last, kind, anchor), std::make_tuple(-1, -1, 0, -1));
    EXPECT_TRUE(list.OneStaff);
    for (int i = 1; i <= 3; ++i)
        list.Add(entryOf(bar(0, i)));
    list.FirstAnchor = list.SecondAnchor = 1;
    list.GetRange(first, last, kind, anchor);
    // The ends are bar indexes from 0, not bar numbers: bars 2 to 4 give 1 and 3. With OneStaff
    // set the kind is 1.
    EXPECT_EQ(std::make_tuple(first, last, kind, anchor), std::make_tuple(1, 3, 1, 1));
    list.OneStaff = false;
    list.FirstAnchor = 0;
    list.SecondAnchor = 1;
    list.GetRange(first, last, kind, anchor);
    // Without OneStaff the kind becomes 2, and the anchors 0 and 1 come back as 0.
    EXPECT_EQ(std::make_tuple(first, last, kind, anchor), std::make_tuple(1, 3, 2, 0));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstAnchor, -1);
    EXPECT_EQ(list.SecondAnchor, -1);
}

TEST_F(SelectedBars, GapsAndRemovingTheBarsAfterOne)
{
    TSelectedBarList list;
    list.Add(entryOf(bar(0, 0)));
    list.Add(entryOf(bar(0, 1)));
    EXPECT_FALSE(list.HasGaps());
    // Index 2 is skipped, so 0, 1, 3 has a gap.
    list.Add(entryOf(bar(0, 3)));
    EXPECT_TRUE(list.HasGaps());
    list.RemoveAfter(1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.HasGaps());
    // -1 lies before the first index, so no bar stays.
    list.RemoveAfter(-1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SelectedBars, RectanglesReadAgainFromTheSystem)
{
    TSelectedBarList list;
    list.Add(entryOf(bar(0, 1)));
    list.Add(entryOf(bar(0, 2)));
    // Wrong edges on purpose: only UpdateRects can bring the right ones back.
    list[0]->Left = list[0]->Right = 5;
    // A bar the first system does not hold.
    const TBarInfoObject& elsewhere = view->CurrentPage()->Lines.Count() > 1 ? bar(1, 0) : bar(0, 0);
    auto missing = std::make_unique<TSelBarObj>(40, plat::TRect{1, 2, 3, 4}, elsewhere);
    // The constructor took the number from a real bar, so it is set to one that no bar of the
    // system has. Such an entry gets Left -2 and Right -1, and its Top stays 2.
    missing->BarNumber = 41;
    list.Add(std::move(missing));
    list.UpdateRects(system());
    EXPECT_EQ(list[0]->Left, bar(0, 1).Left);
    EXPECT_EQ(list[0]->Right, bar(0, 1).Right);
    EXPECT_EQ(list[1]->Left, bar(0, 2).Left);
    EXPECT_EQ(list[2]->Left, -2);
    EXPECT_EQ(list[2]->Right, -1);
    EXPECT_EQ(list[2]->Top, 2);
}

TEST_F(SelectedBars, ASingleBarReplacesTheSelection)
{
    TSelectedBarList list;
    list.Add(entryOf(bar(0, 0)));
    list.Add(entryOf(bar(0, 1)));
    list.FirstAnchor = list.SecondAnchor = 0;
    list.SetSingle(entryOf(bar(0, 3)));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->BarNumber, 4);
    EXPECT_EQ(list.FirstAnchor, -1);
}

} // namespace test_selected_bars
} // namespace
