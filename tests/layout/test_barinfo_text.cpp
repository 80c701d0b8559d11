// Text room of a bar: text points, the position of a tick through the
// column widths, and the room that lyrics and chord names make.

#include <gtest/gtest.h>

#include "layout/u_BarInfo.h"
#include "tests/layout/layout_test_util.h"

namespace {
namespace test_barinfo_text {

namespace {

using V = std::vector<std::int32_t>;

class BarText : public LayoutTest {};

V codes(const TBarInfoObject& b) { return columnField(b, &TSpaceObject::ValueCode); }
V lengths(const TBarInfoObject& b) { return columnField(b, &TSpaceObject::Length); }

TEST_F(BarText, AddTextColumnWidensOnlyTheSameKind)
{
    auto b = spacedBar(4, 4);
    b->AddTextColumn(96, 30, 50);
    b->AddTextColumn(96, 20, 50);
    b->AddTextColumn(96, 50, 50);
    b->AddTextColumn(96, 10, 51);
    b->AddTextColumn(0, 10, 50);
    ASSERT_EQ(b->Texts.Count(), 3);
    EXPECT_EQ(b->Texts.Items(0)->Width, 50);
    EXPECT_EQ(b->Texts.Items(0)->Length, 1);
    EXPECT_EQ(b->Texts.Items(1)->ValueCode, 51);
    EXPECT_EQ(b->Texts.Items(2)->Tick, 0); // in the order added
}

TEST_F(BarText, ColumnX)
{
    // Half at 0 (106 wide), quarter at 192 (64), quarter at 288 (64), from a
    // start room of 50; bar 384 to 768.
    auto b = measured({{0, 4, 192}, {192, 8, 96}, {288, 8, 96}}, 50, -9, 384);
    struct Case {
        std::int32_t tick, x;
    };
    const Case cases[] = {
        {384, 50},             // on a column
        {384 + 192, 156},
        {384 + 288, 220},
        {384 + 96, 103},       // inside the half: 106 / 192 * 96 = 53
        {384 + 48, 76},        // 26.5 -> 26 (half to even)
        {384 + 336, 252},      // after the last column: 284 - round(48 * 64 / 96)
        {768, 284},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b->ColumnX(c.tick), c.x) << c.tick;
}

TEST_F(BarText, FirstLyricWidensStartRoom)
{
    // An 80-wide lyric centred under the first note, 20 units from the bar
    // line: the start room grows so that the text begins TextGap (2) after
    // the bar's left edge.
    auto b = measured({{0, 8, 96}, {96, 8, 96}}, 20);
    b->AddTextColumn(0, 80, 50);
    b->FitTextColumns();
    EXPECT_EQ(b->StartRoom, 42);
    EXPECT_EQ(b->Texts.First()->X - b->Texts.First()->LeadIn, 2);
    EXPECT_EQ(b->PlaceAt(0, false), 1 + 42 + 128 - 9);
    EXPECT_EQ(b->EndRoom, -9); // the notes reach further than the text
}

TEST_F(BarText, NeighbouringLyricsSplitTheColumnUnderThem)
{
    // A half note at 0 under two 60-wide lyrics at 0 and 96: they would
    // overlap by 7, so the half is cut at 96 and the piece before the second
    // lyric widened by 7 + 2.
    auto b = measured({{0, 4, 192}, {192, 8, 96}}, 50);
    b->AddTextColumn(0, 60, 50);
    b->AddTextColumn(96, 60, 50);
    b->FitTextColumns();
    EXPECT_EQ(columnTicks(*b), (V{0, 96, 192}));
    EXPECT_EQ(codes(*b), (V{4, 50, 8}));
    EXPECT_EQ(lengths(*b), (V{96, 96, 96}));
    EXPECT_EQ(columnWidths(*b), (V{62, 53, 64}));
    EXPECT_EQ(62 + 53, 106 + 9); // the pieces keep the half's width plus the gap
    const TSpaceObject* second = b->Texts.Items(1);
    EXPECT_EQ(second->X, 112);
    EXPECT_EQ(b->ColumnX(96), second->X);
    EXPECT_EQ((second->X - second->LeadIn) - (b->Texts.First()->X + b->Texts.First()->AfterMarks), 2);
    // Placing keeps the notes where the widths put them.
    b->PlaceAt(0, false);
    EXPECT_EQ(b->NotesWidth, 106 + 64 + 9);

    // Both lyrics inside one column after its tick: cut at both ticks.
    auto w = measured({{0, 1, 384}}, 50);
    w->AddTextColumn(96, 60, 50);
    w->AddTextColumn(192, 60, 50);
    w->FitTextColumns();
    EXPECT_EQ(columnTicks(*w), (V{0, 96, 192}));
    EXPECT_EQ(codes(*w), (V{1, 50, 50}));
    EXPECT_EQ(lengths(*w), (V{96, 96, 192}));
    EXPECT_EQ(columnWidths(*w), (V{36, 62, 72}));
    EXPECT_EQ(36 + 62 + 72, 144 + 26);
    const TSpaceObject* p = w->Texts.Items(0);
    const TSpaceObject* t = w->Texts.Items(1);
    EXPECT_EQ(t->X, w->ColumnX(192));
    EXPECT_EQ((t->X - t->LeadIn) - (p->X + p->AfterMarks), 2);
}

TEST_F(BarText, LyricBetweenTwoColumnsSplitsTheLaterOne)
{
    // Eighths at 0 and 48, a quarter at 96; a 120-wide lyric at 0 and a
    // 40-wide one at 72, which would overlap by 3: the eighth at 48 is cut at
    // 72 and widened by 5.
    auto b = measured({{0, 13, 48}, {48, 13, 48}, {96, 8, 96}}, 70);
    b->AddTextColumn(0, 120, 50);
    b->AddTextColumn(72, 40, 50);
    b->FitTextColumns();
    EXPECT_EQ(columnTicks(*b), (V{0, 48, 72, 96}));
    EXPECT_EQ(codes(*b), (V{13, 13, 50, 8}));
    EXPECT_EQ(lengths(*b), (V{48, 48, 24, 96}));
    EXPECT_EQ(columnWidths(*b), (V{51, 31, 25, 64}));
    EXPECT_EQ(b->Texts.Items(1)->X, 152);
    EXPECT_EQ(b->ColumnX(72), 152);
}

TEST_F(BarText, LyricOnTheNextColumnWidensTheColumnBefore)
{
    auto b = measured({{0, 13, 48}, {48, 13, 48}, {96, 8, 96}}, 50);
    b->AddTextColumn(0, 80, 50);
    b->AddTextColumn(48, 80, 50);
    b->FitTextColumns();
    EXPECT_EQ(columnTicks(*b), (V{0, 48, 96}));
    EXPECT_EQ(columnWidths(*b), (V{51 + 31, 51, 64}));
    EXPECT_EQ(b->Texts.Items(1)->X, 50 + 82);
}

TEST_F(BarText, LastLyricWidensEndRoom)
{
    // A lyric starting at its note, 100 wide, after a quarter (64) and an
    // end room of -9: the end room grows so that DotWidth (19) remains.
    auto b = measured({{0, 8, 96}}, 30);
    b->AddTextColumn(0, 100, 51);
    b->FitTextColumns();
    EXPECT_EQ(b->EndRoom, 55);
    EXPECT_EQ(b->ContentRight(), 30 + 100 + 19);
    EXPECT_EQ(b->PlaceAt(0, false), 1 + 30 + 64 + 55);
}

TEST_F(BarText, FoldedOrEmptyChangesNothing)
{
    auto b = measured({{0, 4, 192}}, 30);
    b->FitTextColumns();
    EXPECT_EQ(b->StartRoom, 30);
    b->AddTextColumn(0, 300, 50);
    b->Fold = 2;
    b->FitTextColumns();
    EXPECT_EQ(b->StartRoom, 30);
    EXPECT_EQ(b->EndRoom, -9);
}

TEST_F(BarText, FirstTextBeforeTheBarSnapsToASixtyFourth)
{
    auto b = measured({{0, 8, 96}}, 30, -9, 384);
    b->AddTextColumn(375, 10, 50); // 62.5 sixty-fourths: 62 (half to even)
    b->FitTextColumns();
    EXPECT_EQ(b->Texts.First()->Tick, 372);
}

} // namespace

} // namespace test_barinfo_text
} // namespace
