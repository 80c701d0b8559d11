// Tab control and tool button strips.
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_tabs_tools {

TEST(ZorTabControl, AutomaticTabWidthOnlyShrinks)
{
    probe::parkCursor();
    TQx_ZorTabControl t;
    EXPECT_EQ(t.objectName(), QString("ZorTabControl"));
    t.resize(300, 20);
    t.TabWidth = -1;
    for (const char* c : {"Noten", "Takte", "Text"})
        t.AddTab(c);
    t.grab();
    EXPECT_EQ(t.TabWidth, 100);
    t.AddTab("Mehr");
    t.grab();
    EXPECT_EQ(t.TabWidth, 75);
    t.Tabs.pop_back();
    t.Invalidate();
    t.grab();
    EXPECT_EQ(t.TabWidth, 75);
    EXPECT_EQ(t.TabCount, 3);
}

TEST(ZorTabControl, ClickingSwitchesTabs)
{
    probe::parkCursor();
    QWidget host;
    auto* t = new TQx_ZorTabControl(&host);
    t->setGeometry(0, 0, 310, 20);
    t->TabWidth = -1;
    for (const char* c : {"Eins", "Zwei", "Drei"})
        t->AddTab(c);
    host.show();
    t->grab();
    int changes = 0;
    t->OnTabChanged = [&](QObject*) { ++changes; };
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(5, 5));     // left of the first tab
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(50, 25));    // below the tabs
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(50, 5));     // already active
    EXPECT_EQ(changes, 0);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(10 + 100 + 50, 5));
    EXPECT_EQ(t->ActivTab, 2);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(t, Qt::RightButton, {}, QPoint(10 + 200 + 50, 5));
    EXPECT_EQ(t->ActivTab, 3);
    EXPECT_EQ(changes, 2);
    t->SetActivTab(9);   // out of range: kept
    EXPECT_EQ(t->ActivTab, 3);
    t->ClearTabs();
    EXPECT_EQ(t->ActivTab, 1);
    t->grab();
    EXPECT_EQ(t->HitTest(50, 5), -1);   // no tabs, no tab
}

TEST(ZorTabControl, ColoursOfActiveHoveredAndOtherTabs)
{
    probe::parkCursor();
    QWidget host;
    auto* t = new TQx_ZorTabControl(&host);
    t->setGeometry(0, 0, 310, 20);
    t->TabWidth = -1;
    for (const char* c : {"A", "B", "C"})
        t->AddTab(c);
    host.show();
    // Probe the right part of each tab, away from the caption.
    EXPECT_EQ(probe::pixel(t, 10 + 90, 10), t->ActivTabColor);
    t->TabColor = plat::RGB(200, 100, 50);
    t->Invalidate();
    EXPECT_EQ(probe::pixel(t, 110 + 90, 10), t->TabColor);
    EXPECT_EQ(probe::pixel(t, 110 + 90, 19), t->TabBorderColor);   // line toward the content
    EXPECT_EQ(probe::pixel(t, 5, 10), t->BackgroundColor);
    probe::enter(t);
    QTest::mouseMove(t, QPoint(110 + 50, 10));
    EXPECT_EQ(t->HoverTab, 2);
    EXPECT_EQ(probe::pixel(t, 110 + 90, 10), t->OverColor);
    probe::leave(t);
    EXPECT_EQ(t->HoverTab, 0);
    EXPECT_EQ(probe::pixel(t, 110 + 90, 10), t->TabColor);
    // Shaded tabs: the bottom band is the base colour, the top band 28 lighter.
    t->Tab3D = true;
    t->Invalidate();
    EXPECT_EQ(probe::pixel(t, 110 + 90, 18), t->TabColor);
    EXPECT_EQ(probe::pixel(t, 110 + 90, 4), plat::RGB(228, 128, 78));
}

TEST(ZorTabControl, TabsBesideTheContentAreBlocks)
{
    probe::parkCursor();
    QWidget host;
    auto* t = new TQx_ZorTabControl(&host);
    t->setGeometry(0, 0, 40, 90);
    t->TabPosition = tpLeft;
    t->TabWidth = -1;
    t->TabHeight = -1;
    for (const char* c : {"A", "B", "C"})
        t->AddTab(c);
    host.show();
    EXPECT_EQ(probe::pixel(t, 20, 15), t->ActivTabColor);
    EXPECT_EQ(t->TabHeight, 30);
    EXPECT_EQ(probe::pixel(t, 20, 29), t->BackgroundColor);   // the gap row
    EXPECT_EQ(t->HitTest(20, 45), 2);
    EXPECT_EQ(t->HitTest(20, 0), -1);
}

namespace {

// A glyph strip: cells of 24 x 24 in tool sets one under the other, each
// cell a coloured square on the transparent silver ground.
plat::Bitmap toolGlyphs(int cells, int sets)
{
    plat::Bitmap b(24 * cells, 24 * sets);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::clSilver;
    c.FillRect({0, 0, 24 * cells, 24 * sets});
    for (int s = 0; s < sets; ++s)
        for (int i = 0; i < cells; ++i) {
            c.Brush.Color = plat::RGB(20 * i, 40 * s, 200);
            c.FillRect({i * 24 + 8, s * 24 + 8, i * 24 + 16, s * 24 + 16});
        }
    return b;
}

template <class T>
T* makeStrip(QWidget* host, TToolBttnKind kind, int n, int cols, int sets = 1, bool allowAllUp = true)
{
    auto* s = new T(host);
    s->SetToolBttnKind(kind);
    s->SetAllowAllUp(allowAllUp);
    s->SetBitmap(toolGlyphs(n, sets));
    s->SetnBttn(n);
    s->SetnColl(cols);
    s->Loaded();
    return s;
}

// The inside of a face; the cells are probed at (3, 20), away from the glyph.
plat::TColor faceAt(int row) { return LoadResourcePicture("REDBTTN").GetPixel(12, row + 12); }

} // namespace

TEST(ZorToolStrip, GridArithmetic)
{
    probe::parkCursor();
    QWidget host;
    auto* s = makeStrip<TQx_MultiToolBttn>(&host, bkPushBttn, 7, 3);
    EXPECT_EQ(s->Rows, 3);
    EXPECT_EQ(s->width(), 72);
    EXPECT_EQ(s->height(), 72);
    EXPECT_EQ(s->CellAt(30, 30), 5);
    EXPECT_EQ(s->CellAt(-5, -5), 1);
    EXPECT_EQ(s->CellAt(1000, 0), 3);
    EXPECT_EQ(s->CellAt(30, 60), -1);   // below the last cell
    s->SetnColl(9);
    EXPECT_EQ(s->nColl, 7);
    s->SetnColl(0);
    EXPECT_EQ(s->nColl, 1);
    s->SetnBttn(-3);
    EXPECT_EQ(s->nBttn, 1);
    s->SetToolBttnKind(bkPushBttn);
    s->SetAllowAllUp(false);
    EXPECT_TRUE(s->AllowAllUp);   // the push kind always allows all up
}

TEST(ZorToolStrip, MultiStripOfTheCheckKind)
{
    probe::parkCursor();
    QWidget host;
    auto* s = makeStrip<TQx_MultiToolBttn>(&host, bkCheckBttn, 6, 3, 2, false);
    EXPECT_EQ(s->Selected, 1);
    EXPECT_EQ(s->ToolCount, 2);
    host.show();
    std::vector<int> checked;
    s->OnBttnChecked = [&](QObject*, int n) { checked.push_back(n); };
    EXPECT_EQ(probe::pixel(s, 3, 20), faceAt(50));    // cell 1 selected: down face
    EXPECT_EQ(probe::pixel(s, 27, 20), faceAt(0));
    QTest::mouseMove(s, QPoint(30, 30));
    EXPECT_EQ(s->HotCell, 5);
    EXPECT_EQ(probe::pixel(s, 27, 44), faceAt(25));  // hot face
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(checked, std::vector<int>{5});
    EXPECT_EQ(s->GetSelected(), 5);
    EXPECT_EQ(probe::pixel(s, 27, 44), faceAt(50));
    EXPECT_EQ(probe::pixel(s, 3, 20), faceAt(0));
    // Tool set 2 shows the second row of glyphs.
    EXPECT_EQ(probe::pixel(s, 24 + 12, 12), plat::RGB(20, 0, 200));
    s->SetActualToolNr(2);
    EXPECT_EQ(probe::pixel(s, 24 + 12, 12), plat::RGB(20, 40, 200));
    s->SetActualToolNr(3);   // beyond the tool sets: kept
    EXPECT_EQ(s->ActualToolNr, 2);
}

TEST(ZorToolStrip, MultiStripOfThePushKindAndHints)
{
    probe::parkCursor();
    QWidget host;
    auto* s = makeStrip<TQx_MultiToolBttn>(&host, bkPushBttn, 4, 4);
    s->ShowHint = true;
    s->SetHintList({"Ganze", "Halbe"});
    host.show();
    int fired = 0;
    s->OnBttnChecked = [&](QObject*, int n) { fired += n; };
    EXPECT_EQ(probe::pixel(s, 27, 20), faceAt(0));
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(26, 5));
    EXPECT_EQ(probe::pixel(s, 27, 20), faceAt(50));   // held: down face
    EXPECT_EQ(s->toolTip(), QString("Halbe"));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(26, 5));
    EXPECT_EQ(probe::pixel(s, 27, 20), faceAt(0));    // released: normal face
    EXPECT_EQ(fired, 2);
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(26 + 48, 5));
    EXPECT_EQ(fired, 2 + 4);
    EXPECT_EQ(s->toolTip(), QString());   // no line for cell 4
}

TEST(ZorToolStrip, SingleStripUnfoldsAndFoldsBack)
{
    probe::parkCursor();
    QWidget host;
    host.resize(200, 200);
    auto* s = makeStrip<TQx_SingleToolBttn>(&host, bkCheckBttn, 6, 3);
    s->move(10, 10);
    host.show();
    EXPECT_EQ(s->size(), QSize(24, 24));
    EXPECT_EQ(s->ExpandedWidth, 72);
    EXPECT_EQ(s->ExpandedHeight, 48);
    int fired = 0, clicks = 0;
    s->OnBttnChecked = [&](QObject*, int) { ++fired; };
    s->OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(s->Expanded);
    EXPECT_EQ(s->size(), QSize(72, 48));
    QTest::mouseMove(s, QPoint(30, 30));
    EXPECT_EQ(s->Selected, 5);
    EXPECT_EQ(probe::pixel(s, 27, 44), faceAt(50));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(s->Expanded);
    EXPECT_EQ(s->size(), QSize(24, 24));
    EXPECT_EQ(s->GetSelected(), 5);
    EXPECT_EQ(fired, 0);   // the forms use OnClick
    EXPECT_EQ(clicks, 1);
    // Folded, the chosen tool shows at the origin.
    EXPECT_EQ(probe::pixel(s, 12, 12), plat::RGB(80, 0, 200));
}

TEST(ZorTabControl, TabsBelowTheContentOpenDownwards)
{
    probe::parkCursor();
    QWidget host;
    auto* t = new TQx_ZorTabControl(&host);
    t->setGeometry(0, 0, 310, 20);
    t->TabPosition = tpBottom;
    t->TabWidth = -1;
    for (const char* c : {"A", "B", "C"})
        t->AddTab(c);
    t->TabColor = plat::RGB(200, 100, 50);
    host.show();
    EXPECT_EQ(probe::pixel(t, 10 + 90, 10), t->ActivTabColor);
    EXPECT_EQ(probe::pixel(t, 10 + 90, 0), t->ActivTabColor);    // open toward the content above
    EXPECT_EQ(probe::pixel(t, 110 + 90, 10), t->TabColor);
    EXPECT_EQ(probe::pixel(t, 110 + 90, 0), t->TabBorderColor);  // the line toward the content at y 0
    EXPECT_EQ(probe::pixel(t, 110 + 90, 19), t->BackgroundColor); // below the other tabs' bottom edge
}

} // namespace test_zor_scl_2_tabs_tools
} // namespace
