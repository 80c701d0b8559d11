// The bitmap button: size from its strip, the cell per look, message 2010
// and the toggle.
#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_bitmap {

namespace {

// Drives the bitmap button with a strip of four plainly coloured cells, so that one pixel of the
// painted button tells which cell was drawn. Host puts the button on a parent that counts the
// release messages; the tests then send mouse events and compare the pixel, State and the
// counters. The last test uses a named picture instead, whose cells are chosen by other rules.
const plat::TColor cellColour[4] = {plat::clRed, plat::clGray, plat::clBlue, plat::clLime};

// A strip of four cells of 64 x 66, each in its own colour.
plat::Bitmap strip()
{
    // 256 / 4 = 64, the cell width the button has to work out for itself.
    plat::Bitmap b(256, 66);
    for (int i = 0; i < 4; ++i) {
        b.GetCanvas().Brush.Color = cellColour[i];
        b.GetCanvas().FillRect({i * 64, 0, i * 64 + 64, 66});
    }
    return b;
}

// Stands in as the button's parent and counts release messages, but just those with both
// parameters zero.
struct Parent : plat::CustomControl {
    int released = 0;
    bool windowMessage(plat::Message& m) override
    {
        if (m.Msg == ZM_BITMAPBUTTON_RELEASED && m.WParam == 0 && m.LParam == 0)
            ++released;
        return true;
    }
};

plat::TColor shown(const plat::CustomControl& c)
{
    // (30, 30) lies well inside a 64 x 66 cell, so the pixel has the colour of the drawn cell.
    const QColor q = c.backingImage().pixelColor(30, 30);
    return plat::RGB(q.red(), q.green(), q.blue());
}

struct Host {
    Parent host;
    // Declared after host because members are initialised in order and the button needs its
    // parent; the parent also deletes it.
    TQx_BitmapBttn* b = new TQx_BitmapBttn(&host);
    Host()
    {
        // The real pointer must not rest over the button, or it could start with the hot look.
        probe::parkCursor();
        host.resize(200, 100);
        b->move(10, 10);
        b->SetBitmap(strip());
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ZorBitmapBttn, TakesOneCellOfItsStrip)
{
    TQx_BitmapBttn b;
    EXPECT_EQ(b.width(), 21);
    EXPECT_EQ(b.height(), 22);
    int changes = 0;
    b.OnChange = [&](QObject*) { ++changes; };
    b.SetBitmap(strip());
    EXPECT_EQ(b.width(), 64);
    EXPECT_EQ(b.height(), 66);
    EXPECT_EQ(changes, 1);
}

TEST(ZorBitmapBttn, CellPerLook)
{
    Host h;
    TQx_BitmapBttn& b = *h.b;
    EXPECT_EQ(shown(b), cellColour[0]);
    probe::enter(&b, QPoint(30, 30));
    EXPECT_EQ(shown(b), cellColour[3]);   // hot
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(shown(b), cellColour[2]);   // pressed
    // x 100 is outside the 64 wide button.
    QTest::mouseMove(&b, QPoint(100, 100));
    EXPECT_EQ(shown(b), cellColour[2]);   // pressed wherever the pointer is
    QTest::mouseMove(&b, QPoint(30, 30));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(shown(b), cellColour[3]);   // over again
    EXPECT_EQ(b.State, bkUpBtn);
    EXPECT_EQ(h.host.released, 1);
    probe::leave(&b);
    EXPECT_EQ(shown(b), cellColour[0]);

    b.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(b), cellColour[1]);
    // While disabled, a strip set by SetBitmap shows cell 1 whichever look is passed to DrawState.
    for (TBitBtnKind k : {bkUpBtn, bkDownBtn, bkCheckedBtn, bkOverBtn, bkPressedBtn}) {
        b.DrawState(k);
        EXPECT_EQ(shown(b), cellColour[1]) << k;
    }
}

TEST(ZorBitmapBttn, ReleaseOutsideKeepsTheStateAndStillSends2010)
{
    Host h;
    TQx_BitmapBttn& b = *h.b;
    b.SetCheckedKind(true);
    int clicks = 0;
    b.OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(30, 30));
    // x 150 is past the button's right edge, so this release neither toggles nor clicks, yet the
    // parent gets its message.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(b.State, bkUpBtn);
    EXPECT_EQ(shown(b), cellColour[0]);
    EXPECT_EQ(h.host.released, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.Tracking);
}

TEST(ZorBitmapBttn, CheckedKindToggles)
{
    Host h;
    TQx_BitmapBttn& b = *h.b;
    b.SetCheckedKind(true);
    int clicks = 0;
    b.OnClick = [&](QObject*) { ++clicks; };
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(b.State, bkCheckedBtn);
    // Cell 3 is also the hot cell, so the pointer has to leave first; what remains is due to the
    // checked state.
    probe::leave(&b);
    EXPECT_EQ(shown(b), cellColour[3]);   // the checked look
    // The right button toggles back and sends the message as well, which makes two releases but
    // one click.
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(b.State, bkUpBtn);
    EXPECT_EQ(h.host.released, 2);
    EXPECT_EQ(clicks, 1);   // the platform's click follows the left button only
}

TEST(ZorBitmapBttn, NamedPictureCellsAreAsWideAsTheButton)
{
    probe::parkCursor();
    QWidget host;
    auto* b = new TQx_BitmapBttn(&host);
    // The cell width is the button's own width here, so the size is set to 40 by hand.
    b->resize(40, 29);
    b->SetBitName("TESTPIANO");
    b->setEnabled(false);   // a named picture shows the cell of the look passed
    host.show();
    (void)QTest::qWaitForWindowExposed(&host);
    const plat::Bitmap pic = LoadResourcePicture("TESTPIANO");
    struct Case {
        TBitBtnKind look;
        int cell;
    } cases[] = {{bkUpBtn, 0}, {bkDesabledBtn, 1}, {bkDownBtn, 2}, {bkCheckedBtn, 2}, {bkOverBtn, 3}};
    for (auto k : cases) {
        b->DrawState(k.look);
        for (int x : {1, 17, 33}) {
            const QColor q = b->backingImage().pixelColor(x, 20);
            // For example bkOverBtn at x 17 is compared with picture column 3 * 40 + 17 = 137.
            EXPECT_EQ(plat::RGB(q.red(), q.green(), q.blue()), pic.GetPixel(k.cell * 40 + x, 20)) << k.look << " " << x;
        }
    }
}

} // namespace test_zor_scl_2_bitmap
} // namespace
