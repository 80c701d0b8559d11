// The tool-window base: its painted frame, band and close box, dragging by
// a press anywhere, a move of zero pixels, the right button, and the close
// box in event mode and in a modal run.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editing/D_ToolFormBase.h"

namespace {
namespace test_tool_form_base {

class ToolFormBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(95, 120);
        form.move(200, 150);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    TToolFormBaseDlg form;
};

TEST_F(ToolFormBase, CreatedAsDesigned)
{
    TToolFormBaseDlg f;
    EXPECT_EQ(f.width(), 95);
    EXPECT_EQ(f.LeftPanel->width(), 93);
    EXPECT_EQ(f.LeftPanel->y(), 20);
    EXPECT_TRUE(f.Draggable);
    EXPECT_TRUE(f.CloseMode);
    EXPECT_EQ(f.BandColor, 6247578u);
    EXPECT_EQ(f.Caption(), "ScoreTool");
}

TEST_F(ToolFormBase, PaintsFrameBandAndCloseBox)
{
    const QImage img = form.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 60), QColor(0xA8, 0xA3, 0x9D));  // frame $9DA3A8
    EXPECT_EQ(img.pixelColor(10, 60), QColor(0xDF, 0xDD, 0xDB)); // client $DBDDDF
    EXPECT_EQ(img.pixelColor(40, 17), QColor(0x9A, 0x54, 0x5F)); // band $5F549A
    // The close box: its left edge and a diagonal point in white.
    const int x = form.width() - 18;
    EXPECT_EQ(img.pixelColor(x, 10), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(x + 5, 10), QColor(Qt::white));
    EXPECT_NE(img.pixelColor(x + 5, 12), QColor(Qt::white));
}

TEST_F(ToolFormBase, ADragMovesTheWindowByTheMouse)
{
    const QPoint start = form.pos();
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(30, 50));
    EXPECT_TRUE(form.Dragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 58), form.mapToGlobal(QPointF(45, 58)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&form, &move);
    EXPECT_EQ(form.pos(), start + QPoint(15, 8));
    // Released where the mouse now stands over the window: no further move.
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(30, 50));
    EXPECT_EQ(form.pos(), start + QPoint(15, 8));
    EXPECT_FALSE(form.Dragging());
}

TEST_F(ToolFormBase, AMoveOfZeroPixelsLeavesTheWindow)
{
    const QPoint start = form.pos();
    int deleted = 0;
    form.OnDeleteFocus = [&](QObject*) { ++deleted; };
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(30, 50));
    QMouseEvent still(QEvent::MouseMove, QPointF(30, 50), form.mapToGlobal(QPointF(30, 50)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&form, &still);
    EXPECT_EQ(form.pos(), start);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(30, 50));
    EXPECT_EQ(form.pos(), start);
    EXPECT_EQ(deleted, 1);
}

TEST_F(ToolFormBase, TheRightButtonNeitherDragsNorArmsTheCloseBox)
{
    int closed = 0;
    form.OnCloseToolDlg = [&](QObject*) { ++closed; };
    const QPoint start = form.pos();
    QTest::mousePress(&form, Qt::RightButton, {}, QPoint(form.width() - 12, 10));
    EXPECT_FALSE(form.Dragging());
    EXPECT_FALSE(form.ClosePressed());
    QTest::mouseRelease(&form, Qt::RightButton, {}, QPoint(form.width() - 12, 10));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(form.pos(), start);
}

TEST_F(ToolFormBase, TheCloseBoxFiresItsEventWithoutMovingTheWindow)
{
    int closed = 0;
    form.OnCloseToolDlg = [&](QObject*) { ++closed; };
    const QPoint start = form.pos();
    // Pressed on the box, released anywhere.
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(form.width() - 12, 10));
    EXPECT_TRUE(form.ClosePressed());
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(20, 80));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(form.pos(), start);
    // Just outside the box (its bottom edge is not in it): a drag, no close.
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(form.width() - 12, 16));
    EXPECT_FALSE(form.ClosePressed());
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(form.width() - 12, 16));
    EXPECT_EQ(closed, 1);
}

TEST(ToolFormBaseModal, TheCloseBoxEndsAModalRunWithOk)
{
    TToolFormBaseDlg f;
    f.resize(95, 100);
    f.CloseMode = false;
    int events = 0;
    f.OnCloseToolDlg = [&](QObject*) { ++events; };
    QTimer::singleShot(0, &f, [&f] {
        QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(f.width() - 12, 10));
        QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(f.width() - 12, 10));
    });
    EXPECT_EQ(f.ShowModal(), plat::mrOk);
    EXPECT_EQ(events, 0);
}

} // namespace test_tool_form_base
} // namespace
