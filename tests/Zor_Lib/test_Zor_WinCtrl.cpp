// Drag-to-move lists, the caption band, the font chooser and the tool boxes.
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/u_global_gui.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/Zor_Lib/gui_probe.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_Zor_WinCtrl {

namespace {

// Drives the list boxes, caption band, font chooser and tool boxes through mouse events and direct
// calls, then checks their state, pixels or recorded drawing. A row drag goes from press through
// the hold timer to moving, and the OnItemMoved handler carries out each step with MoveItems. The
// list tests share a host window that must be shown first, so that the rows have positions to aim
// at. Tool boxes are dragged and folded inside a parent that limits them.
struct List : TZorScrollListBox {
    using TZorScrollListBox::TZorScrollListBox;
    // Ends the hold at once, so a test need not wait for the real timer.
    void fireHold() { onHoldTimer(); }
};

// The rectangle is in viewport coordinates, so mouse events built from it must go to the viewport
// and not to the list.
QPoint rowCentre(QListWidget& l, int row) { return l.visualItemRect(l.item(row)).center(); }

QStringList texts(QListWidget& l)
{
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

struct ListHost {
    QWidget host;
    // Owned by the host widget, which deletes it as its child.
    List* list = new List(&host);
    ListHost()
    {
        probe::parkCursor();
        host.resize(200, 200);
        list->setGeometry(0, 0, 150, 180);
        list->addItems({"Flöte", "Oboe", "Klarinette", "Fagott", "Horn"});
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
    }
};

bool sameCursor(const QCursor& a, const QCursor& b)
{
    // Cursors made from pixmaps all report the same shape, so the images have to be compared as
    // well.
    return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage();
}

} // namespace

TEST(ZorListBox, DraggingARowMovesItOncePerRow)
{
    ListHost h;
    List& l = *h.list;
    QWidget* vp = l.viewport();
    std::vector<std::pair<int, int>> moves;
    // The list only reports the two rows; the handler must call MoveItems for the text to move.
    // The rows are noted first, while they still describe the pending step.
    l.OnItemMoved = [&](QObject*) {
        moves.push_back({l.GetFromItem(), l.GetToItem()});
        l.MoveItems();
    };
    QTest::mousePress(vp, Qt::LeftButton, {}, rowCentre(l, 1));
    EXPECT_TRUE(l.GetIsMouseDown());
    EXPECT_EQ(l.GetFromItem(), 1);
    // The press only starts the 200 ms hold; moving begins when that runs out.
    EXPECT_EQ(l.windowTimers().interval(List::HoldTimerId), 200);
    l.fireHold();
    EXPECT_TRUE(l.IsMoving());
    EXPECT_TRUE(sameCursor(l.cursor(), ProgramCursor(1)));
    l.SetCopy(true);
    EXPECT_TRUE(sameCursor(l.cursor(), ProgramCursor(2)));
    l.SetCopy(false);
    QTest::mouseMove(vp, rowCentre(l, 2));
    QTest::mouseMove(vp, rowCentre(l, 2) + QPoint(3, 1));   // same row: no event
    QTest::mouseMove(vp, rowCentre(l, 3));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowCentre(l, 3));
    // Each event starts from the row the last one reached. Oboe thus trades places with Klarinette
    // and then with Fagott, and ends at row 3 as the current row.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    EXPECT_EQ(texts(l), (QStringList{"Flöte", "Klarinette", "Fagott", "Oboe", "Horn"}));
    EXPECT_EQ(l.currentRow(), 3);
    EXPECT_FALSE(l.GetIsMouseDown());
    EXPECT_FALSE(l.IsMoving());
    EXPECT_EQ(l.cursor().shape(), Qt::ArrowCursor);
    l.SetCopy(true);   // only while the button is down
    EXPECT_EQ(l.cursor().shape(), Qt::ArrowCursor);
}

TEST(ZorListBox, AShortClickOrAStillHoldMovesNothing)
{
    ListHost h;
    List& l = *h.list;
    QWidget* vp = l.viewport();
    int moved = 0;
    l.OnItemMoved = [&](QObject*) { ++moved; };
    // The release comes before the hold has run out, so it must stop the timer and reset the
    // source row to -1.
    QTest::mouseClick(vp, Qt::LeftButton, {}, rowCentre(l, 2));
    EXPECT_EQ(l.GetFromItem(), -1);
    EXPECT_FALSE(l.Moved());
    EXPECT_FALSE(l.windowTimers().running(List::HoldTimerId));

    QTest::mousePress(vp, Qt::LeftButton, {}, rowCentre(l, 1));
    // Moving is on, but the mouse never reaches another row: source and target stay 1, no event
    // comes, and MoveItems with equal rows leaves the texts alone.
    l.fireHold();
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowCentre(l, 1));
    EXPECT_EQ(l.GetFromItem(), 1);
    EXPECT_EQ(l.GetToItem(), 1);
    EXPECT_FALSE(l.Moved());
    EXPECT_EQ(moved, 0);
    l.MoveItems();
    EXPECT_EQ(l.item(1)->text(), QString("Oboe"));

    // on the real clock the hold turns into moving after 200 ms
    QTest::mousePress(vp, Qt::LeftButton, {}, rowCentre(l, 3));
    EXPECT_FALSE(l.IsMoving());
    QTRY_VERIFY_WITH_TIMEOUT(l.IsMoving(), 2000);
    // The hold counts once per press; its timer must be off as soon as moving starts.
    EXPECT_FALSE(l.windowTimers().running(List::HoldTimerId));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowCentre(l, 3));

    TZorListBox plain;
    EXPECT_EQ(plain.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(ZorCaptionBand, GradientColumnsAndFlatFill)
{
    probe::parkCursor();
    QWidget host;
    host.resize(200, 100);
    auto* band = new TZorFarbverlauf(&host);
    band->setGeometry(0, 0, 100, 20);
    // Selects Color and Color2 for the gradient; when it is off, the caption colours for the
    // active or inactive state start it.
    band->OwnColors = true;
    band->SetColor(plat::clBlack);
    band->SetColor2(plat::clWhite);
    host.show();
    (void)QTest::qWaitForWindowExposed(&host);
    QCoreApplication::processEvents();
    // Column x gets 255 * x / width, rounded: 63.75 gives 64 at x 25. The divisor is the width of
    // 100, so the last column stops at 252 and does not reach white.
    EXPECT_EQ(probe::pixel(band, 25, 10), plat::RGB(64, 64, 64));
    EXPECT_EQ(probe::pixel(band, 0, 10), plat::clBlack);
    EXPECT_EQ(probe::pixel(band, 99, 10), plat::RGB(252, 252, 252));
    band->OwnColors = false;
    band->SetActive(true);
    EXPECT_EQ(probe::pixel(band, 0, 10), clActiveCaption);
    band->SetActive(false);
    EXPECT_EQ(probe::pixel(band, 0, 10), clInactiveCaption);
    // The flat fill uses the band's two colours even though OwnColors is off: Color while active,
    // Color2 while inactive.
    band->SetGrafic(true);
    EXPECT_EQ(probe::pixel(band, 50, 10), plat::clWhite);   // Color2 while inactive
    band->SetActive(true);
    EXPECT_EQ(probe::pixel(band, 50, 10), plat::clBlack);
    band->SetRoundet(true);
    // Rounding leaves the parent's colour in the corner and also down the right edge column, while
    // the top edge is still filled at its middle.
    EXPECT_EQ(probe::pixel(band, 0, 0), band->ParentBrushColor());
    EXPECT_EQ(probe::pixel(band, 99, 10), band->ParentBrushColor());
    EXPECT_EQ(probe::pixel(band, 50, 0), plat::clBlack);
}

TEST(ZorFontCombo, InstalledFamiliesWithTheOutlineMark)
{
    TFontComboBox f;
    ASSERT_GT(f.count(), 0);
    EXPECT_EQ(f.currentIndex(), 0);
    const int liberation = f.findText("Liberation Sans");
    // The indexes below need this font to be installed; without it the test stops here.
    ASSERT_GE(liberation, 0);
    EXPECT_TRUE(f.IsTrueTypeFont(liberation));
    // An index one past the end must answer false.
    EXPECT_FALSE(f.IsTrueTypeFont(f.count()));

    plat::RecordingCanvas c;
    c.Brush.Color = plat::clWhite;
    f.DrawItem(c, liberation, {0, 32, 150, 48});
    // In a list row the mark is drawn at 2 from the left and 2 below the top, and the text starts
    // at 16 to leave room for it.
    EXPECT_EQ(c.Lines()[0], "FillRect 0 32 150 48 brush 0 $FFFFFF");
    EXPECT_EQ(c.Lines()[1], "Draw 2 34");
    // A result of 0 from rfind means the line begins with this text; the font details after it are
    // left open.
    EXPECT_EQ(opsStartingWith(c, "TextOut")[0].rfind("TextOut 16 32 \"Liberation Sans\" font \"MS Sans Serif\"", 0),
              0u);
    c.Clear();
    // Only the rectangle differs from the call above, so DrawItem has to recognise the closed
    // field by it, leave out the mark and start the text at the left edge.
    f.DrawItem(c, liberation, {3, 3, 150, 19});   // the closed box's field
    EXPECT_EQ(opsStartingWith(c, "Draw").size(), 0u);
    EXPECT_EQ(opsStartingWith(c, "TextOut")[0].rfind("TextOut 3 3 ", 0), 0u);
}

TEST(ZorToolBox, MovesInsideItsParentAndFolds)
{
    probe::parkCursor();
    QWidget parent;
    parent.resize(200, 300);
    auto* box = new TZorMenuToolBox(&parent);
    box->setGeometry(20, 20, 150, 81);
    box->MarginLeftRight = 1;
    box->PanelType = ptTopMoveHeader;
    box->OpendSize = 81;
    box->ClosedSize = 20;
    int moved = 0;
    box->OnItemMoved = [&](QObject*) { ++moved; };
    parent.show();
    (void)QTest::qWaitForWindowExposed(&parent);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(30, 8));
    // Positions are relative to the box. Gripped at 30 and dragged to 130, it would go from x 20
    // to 120, so the parent's right limit applies.
    QTest::mouseMove(box, QPoint(130, 8));
    EXPECT_EQ(box->x(), 48);   // 200 - 1 - 150 - 1
    QTest::mouseMove(box, QPoint(-100, 8));
    EXPECT_EQ(box->x(), 1);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-100, 8));
    EXPECT_EQ(box->x(), 1);
    // The whole drag raises one event, although the box changed place twice.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(box->y(), 20);

    // the arrow of the header folds and unfolds
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(150 - 10, 8));
    EXPECT_FALSE(box->IsToolOpen());
    EXPECT_EQ(box->height(), 20);
    EXPECT_EQ(box->x(), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(150 - 10, 8));
    EXPECT_TRUE(box->IsToolOpen());
    EXPECT_EQ(box->height(), 81);
    // Folding and unfolding raise one event each, on top of the one from the drag.
    EXPECT_EQ(moved, 3);

    auto* side = new TZorMenuToolBox(&parent);
    side->PanelType = ptLeftMoveHeader;
    side->setGeometry(0, 150, 90, 60);
    side->ClosedSize = 20;
    // With the header on the left the box folds sideways, so ClosedSize becomes the width and the
    // height stays.
    side->CloseTool();
    EXPECT_EQ(side->width(), 20);
    EXPECT_EQ(side->height(), 60);
}

TEST(ZorToolBox, ArrangeStacksTheVisibleBoxes)
{
    QWidget panel;
    panel.resize(120, 400);
    auto make = [&](int top, int h) {
        auto* b = new TZorMenuToolBox(&panel);
        b->setGeometry(0, top, 100, h);
        return b;
    };
    // The boxes are created from bottom to top, so stacking them in child order would give the
    // wrong result; their top positions must decide.
    auto* hidden = make(300, 60);   // first child, lowest box
    auto* second = make(90, 81);
    auto* first = make(10, 20);
    // Only this box is hidden explicitly. The panel is never shown, so isVisible would be false
    // for the other two as well and cannot be the test for skipping a box.
    hidden->hide();
    ArrangeMenuToolBoxes(panel, 2);
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(second->y(), 22);
    // The gap of 2 follows the last box too: 20 + 2 + 81 + 2 = 105.
    EXPECT_EQ(panel.height(), 105);
    EXPECT_EQ(hidden->y(), 300);
}

} // namespace test_Zor_WinCtrl
} // namespace
