// Check box, radio button and combo box.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_boxes {

// Drives the check box, radio button and combo box with mouse and key events, then compares their
// state, their OnChange count and single pixels of their painted look. In the check box and radio
// button tests a mouse release reports through OnChange even if the value stays the same, while
// the space key toggles the check box without a report. Each test parks the pointer first, so that
// the hot colours show only when a test moves it in.
TEST(ZorCheckBox, ClickToggleReleaseOutsideAndSpace)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_CheckBox(&host);
    cb->setGeometry(0, 0, 100, 17);
    cb->SetCaption("Metronom");
    cb->SetTabStop(true);
    host.show();
    int changes = 0;
    cb->OnChange = [&](QObject*) { ++changes; };
    QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(cb->Checked);
    EXPECT_EQ(changes, 1);
    // Released outside: unchanged, but OnChange still fires.
    QTest::mousePress(cb, Qt::LeftButton, {}, QPoint(5, 5));
    // y 40 is below the 17 high control.
    QTest::mouseRelease(cb, Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_TRUE(cb->Checked);
    EXPECT_FALSE(cb->Pressed);
    EXPECT_EQ(changes, 2);
    // Space toggles without an event.
    QTest::keyClick(cb, Qt::Key_Space);
    EXPECT_FALSE(cb->Checked);
    EXPECT_EQ(changes, 2);
    // Setting the value from code does not report either.
    cb->SetChecked(true);
    EXPECT_EQ(changes, 2);
}

TEST(ZorCheckBox, HeldSpaceTogglesOnceWhenLetGo)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_CheckBox(&host);
    cb->setGeometry(0, 0, 100, 17);
    cb->SetTabStop(true);
    host.show();
    // A held key repeats as release and press pairs marked as repeats; only
    // the real release at the end is a key-up.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(cb, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(cb, &down);
    }
    // Three repeats are an odd number: if each one toggled, the box would be checked by now.
    EXPECT_FALSE(cb->Checked);
    QTest::keyRelease(cb, Qt::Key_Space);
    EXPECT_TRUE(cb->Checked);
}

TEST(ZorCheckBox, FrameAndMarkColoursByState)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_CheckBox(&host);
    cb->setGeometry(0, 0, 100, 17);
    host.show();
    // (0, 8) is on the box's left edge and (6, 8) in its middle, away from the tick.
    EXPECT_EQ(probe::pixel(cb, 0, 8), cb->FrameColor);
    EXPECT_EQ(probe::pixel(cb, 6, 8), plat::clWhite);
    EXPECT_EQ(probe::pixel(cb, 2, 9), plat::clWhite);    // no mark
    cb->SetChecked(true);
    // The box starts at a = 0, b = 2, so the tick's point (a+2, b+7) is (2, 9).
    EXPECT_EQ(probe::pixel(cb, 2, 9), cb->FrameColor);   // tick (a+2, b+7)
    probe::enter(cb);
    EXPECT_EQ(probe::pixel(cb, 0, 8), cb->HotColor);
    EXPECT_EQ(probe::pixel(cb, 2, 9), cb->HotColor);
    probe::leave(cb);
    cb->SetCross(true);
    EXPECT_EQ(probe::pixel(cb, 3, 4), cb->FrameColor);   // cross (a+3, b+2)
    // The cross leaves the tick's point white, which tells the two marks apart.
    EXPECT_EQ(probe::pixel(cb, 2, 9), plat::clWhite);
    // The focus rectangle around the caption (baseline 13, x 18): its even
    // pixels on the bottom row 15.
    EXPECT_NE(probe::pixel(cb, 18, 15), cb->TextColor);
    // A control gets the keyboard focus only in the active window, so the test has to wait for
    // activation before it can look for the focus rectangle.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    cb->SetTabStop(true);
    cb->setFocus();
    EXPECT_EQ(probe::pixel(cb, 18, 15), cb->TextColor);
    // The rectangle is dotted: x 18 is set and x 19 is not.
    EXPECT_NE(probe::pixel(cb, 19, 15), cb->TextColor);
    cb->SetEnabled(false);
    EXPECT_EQ(probe::pixel(cb, 0, 8), cb->DisabledColor);
    cb->SetEnabled(true);
    cb->SetAlignment(taRightJustify);
    // With the box on the right its left edge moves from x 0 to 87, which is 100 - 13.
    EXPECT_EQ(probe::pixel(cb, 87, 8), cb->FrameColor);
}

// Checking a radio button clears the others that have both the same parent and the same
// GroupIndex. r1 and r2 share both, r3 differs in the index and r4 in the parent, so r1, r3 and r4
// can be checked together, and the click on r2 clears r1 alone.
TEST(ZorRadioBttn, GroupsAreFormedByParentAndIndex)
{
    probe::parkCursor();
    QWidget a, b;
    auto* r1 = new TQx_RadioBttn(&a);
    auto* r2 = new TQx_RadioBttn(&a);
    auto* r3 = new TQx_RadioBttn(&a);
    auto* r4 = new TQx_RadioBttn(&b);
    r2->move(0, 20);
    r3->SetGroupIndex(1);
    for (auto* r : {r1, r2, r3, r4})
        r->resize(80, 17);
    r1->SetChecked(true);
    r3->SetChecked(true);
    r4->SetChecked(true);
    a.show();
    int changes = 0;
    r2->OnChange = [&](QObject*) { ++changes; };
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(r2->Checked);
    EXPECT_FALSE(r1->Checked);
    EXPECT_TRUE(r3->Checked);   // other group
    EXPECT_TRUE(r4->Checked);   // other parent
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(r2->Checked);   // stays checked, still reports
    EXPECT_EQ(changes, 2);
    // The dot in the pen colour.
    EXPECT_EQ(probe::pixel(r2, 6, 8), r2->FrameColor);
    EXPECT_EQ(probe::pixel(r1, 6, 8), plat::clWhite);
    // The space key selects within the group just as the mouse does.
    QTest::keyClick(r1, Qt::Key_Space);
    EXPECT_TRUE(r1->Checked);
    EXPECT_FALSE(r2->Checked);
}

TEST(ZorComboBox, MenuOfItemsAndChoosing)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_ComboBox(&host);
    cb->setGeometry(0, 0, 120, 21);
    host.show();
    int changes = 0;
    cb->OnChange = [&](QObject*) { ++changes; };
    // No items: no menu.
    QTest::mousePress(cb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(cb->DropDownMenu()->isVisible());
    QTest::mouseRelease(cb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 1);   // every release reports

    cb->SetItems({"1/4", "1/8", "1/16"});
    cb->SetItemIndex(1);
    QTest::mousePress(cb, Qt::LeftButton, {}, QPoint(5, 5));
    // The press returns with the menu still open, so the test can inspect it and trigger an action
    // itself.
    QMenu* m = cb->DropDownMenu();
    ASSERT_TRUE(m->isVisible());
    ASSERT_EQ(m->actions().size(), 3);
    EXPECT_TRUE(m->actions()[1]->isChecked());
    EXPECT_FALSE(m->actions()[0]->isChecked());
    EXPECT_EQ(m->actions()[2]->text(), QString("1/16"));
    // The menu opens at the lower left corner of the 21 high control.
    EXPECT_EQ(m->pos(), cb->mapToGlobal(QPoint(0, 21)));
    m->actions()[2]->trigger();
    // Triggering an action from code does not close the menu.
    m->hide();
    EXPECT_EQ(cb->ItemIndex, 2);
    EXPECT_EQ(changes, 2);
    // grab() paints the control, so Caption is compared after a paint; the same goes for the grab
    // after SetItemIndex(7).
    cb->grab();
    EXPECT_EQ(cb->Caption, "1/16");
    // Out of range: nothing changes.
    cb->ItemClick(3);
    EXPECT_EQ(cb->ItemIndex, 2);
    EXPECT_EQ(changes, 2);
    // Valid indexes are 0 to 2; with 7 the caption keeps the last valid item.
    cb->SetItemIndex(7);
    cb->grab();
    EXPECT_EQ(cb->Caption, "1/16");
}

TEST(ZorComboBox, ButtonAndArrowPlacement)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_ComboBox(&host);
    cb->setGeometry(0, 0, 120, 21);
    host.show();
    // Drop-down arrow at x0 = 1, e = 10: (x0 + 8, e + 2) is set.
    EXPECT_EQ(probe::pixel(cb, 9, 12), plat::clBlack);
    cb->SetAlignment(taRightJustify);
    // With the button on the right the arrow's x0 is 102 instead of 1, so the same arrow point
    // moves from x 9 to 110.
    EXPECT_EQ(probe::pixel(cb, 102 + 8, 12), plat::clBlack);
    EXPECT_EQ(probe::pixel(cb, 0, 10), cb->FrameColor);
    probe::enter(cb);
    EXPECT_EQ(probe::pixel(cb, 0, 10), cb->HotColor);
    EXPECT_EQ(probe::pixel(cb, 102 + 8, 12), cb->HotColor);
}

TEST(ZorComboBox, ChosenItemIsDrawnFittedBesideTheButton)
{
    probe::parkCursor();
    QWidget host;
    auto* cb = new TQx_ComboBox(&host);
    cb->setGeometry(0, 0, 60, 21);
    cb->SetItems({"Schlagzeugspur mit langem Namen"});
    cb->SetItemIndex(0);
    host.show();
    const QImage img = cb->grab().toImage();
    // Start values outside the image: if no dark pixel is found, maxX stays -1 and the assertion
    // below stops the test.
    int minX = 999, maxX = -1;
    for (int y = 2; y < 19; ++y)
        for (int x = 19; x < 59; ++x)
            if (qGray(img.pixel(x, y)) < 80) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 20);            // text from x 20, right of the button
    EXPECT_LT(maxX, 20 + 60 - 22);  // fitted to W - 22
    // Only the drawn text is shortened; Caption keeps the whole item.
    EXPECT_EQ(cb->Caption, "Schlagzeugspur mit langem Namen");
}

} // namespace test_zor_scl_2_boxes
} // namespace
