// The owner-drawn push buttons.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Form.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_scl_2_buttons {

using plat::TButtonLayout;

namespace {

// The centre colour of a REDBTTN face row.
plat::TColor faceColour(int row) { return LoadResourcePicture("REDBTTN").GetPixel(3, row + 12); }

// A strip of square glyph cells on a white ground, one colour per cell.
plat::Bitmap glyphStrip(std::initializer_list<plat::TColor> colours, int side = 8)
{
    // The cells stand side by side, one for each colour given.
    const int n = static_cast<int>(colours.size());
    plat::Bitmap b(side * n, side);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::clWhite;
    c.FillRect({0, 0, side * n, side});
    int i = 0;
    for (plat::TColor col : colours) {
        c.Brush.Color = col;
        // A border of 2 pixels stays white. With side 8, cell 1 is filled from x 10 up to 14, so a
        // cell's middle has its colour and its corner shows the ground.
        c.FillRect({i * side + 2, 2, i * side + side - 2, side - 2});
        ++i;
    }
    return b;
}

} // namespace

TEST(ZorButtons, GlyphLayoutTable)
{
    probe::parkCursor();
    // W 100, H 40, text 30 x 12, glyph cell 16 x 16.
    struct Case {
        TButtonLayout layout;
        // -1 centres glyph and text together as one block; another value is the glyph's distance
        // from the edge it is laid against.
        int margin;
        // Glyph x and y, then text x and y. Glyph left, centred: the block is 16 + 30 = 46 wide,
        // so the glyph starts at (100 - 46) / 2 = 27 and the text at 27 + 16 = 43. Across the
        // layout each part is centred alone: (40 - 16) / 2 = 12 and (40 - 12) / 2 = 14.
        TBttnLayoutPos want;
    } cases[] = {
        {TButtonLayout::blGlyphLeft, -1, {27, 12, 43, 14}},
        {TButtonLayout::blGlyphLeft, 5, {5, 12, 21, 14}},
        {TButtonLayout::blGlyphRight, -1, {57, 12, 27, 14}},
        {TButtonLayout::blGlyphRight, 5, {79, 12, 54, 14}},
        {TButtonLayout::blGlyphTop, -1, {42, 6, 35, 22}},
        {TButtonLayout::blGlyphTop, 5, {42, 5, 35, 21}},
        {TButtonLayout::blGlyphBottom, -1, {42, 6, 35, -6}},
        {TButtonLayout::blGlyphBottom, 5, {42, 19, 35, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BttnLayout(c.layout, 100, 40, 30, 12, 16, 16, c.margin), c.want)
            << static_cast<int>(c.layout) << " margin " << c.margin;
    // No glyph, no caption.
    EXPECT_EQ(BttnLayout(TButtonLayout::blGlyphLeft, 80, 25, 0, 0, 0, 0, -1), (TBttnLayoutPos{40, 12, 40, 12}));
}

// Compares one pixel near the upper edge, clear of the caption, with the three faces in the
// REDBTTN picture: row 0 for normal, 25 with the mouse inside and 50 while pressed. The focus
// outline needs an active window, so the form is activated before setFocus. A flat button then
// drops the face although it still has the focus.
TEST(ZorButtons, TextButtonFacesFollowTheMouseAndThePress)
{
    probe::parkCursor();
    plat::Form form;
    auto* b = new TQx_TextBttn(&form);
    b->setGeometry(10, 10, 80, 25);
    b->SetCaption("&Hilfe");
    form.show();
    EXPECT_EQ(probe::pixel(b, 40, 3), faceColour(0));
    probe::enter(b);
    EXPECT_TRUE(b->MouseInside);
    EXPECT_EQ(probe::pixel(b, 40, 3), faceColour(25));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(probe::pixel(b, 40, 3), faceColour(50));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 12));
    probe::leave(b);
    EXPECT_EQ(probe::pixel(b, 40, 3), faceColour(0));

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    b->setFocus();
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(probe::pixel(b, 10, 4), plat::clGray);   // focus outline
    const plat::TColor frame = LoadResourcePicture("REDBTTN").GetPixel(0, 12);
    EXPECT_EQ(probe::pixel(b, 0, 12), frame);
    b->SetFlatButton(true);
    EXPECT_NE(probe::pixel(b, 0, 12), frame);   // flat: no face
}

// Finds the caption by its dark pixels and compares their bounds with the width of "Ende" alone.
// If the ampersand were drawn, the text would be wider than measured and its right end off by more
// than the tolerance.
TEST(ZorButtons, TextButtonCaptionIsCentredWithoutTheAmpersand)
{
    probe::parkCursor();
    plat::Form form;
    auto* b = new TQx_TextBttn(&form);
    b->setGeometry(0, 0, 120, 25);
    b->SetCaption("&Ende");
    form.show();
    const QImage img = b->grab().toImage();
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    // The scan stays 3 pixels inside the button so that the frame is not taken for text.
    for (int y = 3; y < 22; ++y)
        for (int x = 3; x < 117; ++x)
            if (qGray(img.pixel(x, y)) < 60) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    // A 1 x 1 bitmap is enough, as it only lends a canvas to measure text in the button's font.
    plat::Bitmap m(1, 1);
    m.GetCanvas().Font = b->Font;
    const int tw = m.GetCanvas().TextWidth("Ende");
    // Half of the 120 wide button less half of the text.
    const int left = 60 - tw / 2;
    EXPECT_NEAR(minX, left, 2);
    EXPECT_NEAR(maxX, left + tw, 3);
    // The underline of "E" lies below the letters.
    const int underlineY = maxY;
    int underline = 0;
    for (int x = minX; x < maxX; ++x)
        underline += qGray(img.pixel(x, underlineY)) < 60;
    EXPECT_GE(underline, 3);
    // Shorter than half the text, so the line runs under the first letter and not under the whole
    // word.
    EXPECT_LT(underline, tw / 2);
}

TEST(ZorButtons, TextButtonClickSetsModalResultAndFiresEvents)
{
    probe::parkCursor();
    plat::Form form;
    auto* b = new TQx_TextBttn(&form);
    b->setGeometry(0, 0, 80, 25);
    b->ModalResult = plat::mrOk;
    std::vector<std::string> events;
    b->OnClick = [&](QObject*) { events.push_back("click"); };
    b->OnChange = [&](QObject*) { events.push_back("change"); };
    // ShowModal blocks until the form gets a result, so the click has to be queued first; the
    // timer then fires inside the modal loop. Without this click nothing in the test would end the
    // loop.
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); });
    EXPECT_EQ(form.ShowModal(), plat::mrOk);
    // The order counts: OnClick runs before OnChange.
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
}

TEST(ZorButtons, BitButtonGlyphCellsByState)
{
    probe::parkCursor();
    plat::Form form;
    auto* b = new TQx_BitBttn(&form);
    b->setGeometry(0, 0, 40, 25);
    form.show();
    // Glyph centred: (40 - 8) / 2 = 16, (25 - 8) / 2 = 8; probe its middle.
    b->SetGlyph(glyphStrip({plat::clRed, plat::clBlue}));
    b->NumGlyphs = 2;
    // (20, 12) is point (4, 4) of the glyph, inside its coloured part; (16, 8), used further down,
    // is its white corner.
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clRed);
    probe::enter(b);   // cell 2 does not exist: cell 0
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clRed);
    probe::leave(b);
    EXPECT_EQ(probe::pixel(b, 16, 8), faceColour(0));   // the white ground is transparent
    b->setEnabled(false);
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clBlue);    // cell 1 unchanged

    b->SetGlyph(glyphStrip({plat::clRed}));
    b->NumGlyphs = 1;
    // The grey is the mean of the three channels, halved and raised by 96. For red: 255 / 3 = 85,
    // 85 / 2 = 42, 42 + 96 = 138.
    const int v = ((255 + 0 + 0) / 3) / 2 + 96;
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::RGB(v, v, v));   // one glyph: greyed
    // The ground has to stay transparent in the greyed glyph too.
    EXPECT_EQ(probe::pixel(b, 16, 8), faceColour(0));
}

// Speed buttons with the same GroupIndex release each other: b[0] to b[2] form one group, and
// other keeps its state in a second one. A click on the button that is down leaves it down until
// AllowAllUp is set, which one member passes on to its group.
TEST(ZorButtons, SpeedButtonGroupsAndToggling)
{
    probe::parkCursor();
    QWidget host;
    TQx_SpeedBttn* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new TQx_SpeedBttn(&host);
        b[i]->setGeometry(i * 30, 0, 25, 22);
        b[i]->SetGroupIndex(1);
    }
    auto* other = new TQx_SpeedBttn(&host);
    other->setGeometry(100, 0, 25, 22);
    other->SetGroupIndex(2);
    other->SetDown(true);
    host.show();
    int clicks = 0;
    b[1]->OnClick = [&](QObject*) { ++clicks; };

    QTest::mouseClick(b[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(b[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b[0]->Down());
    EXPECT_FALSE(b[1]->Down());
    EXPECT_TRUE(other->Down());   // another group
    QTest::mouseClick(b[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b[0]->Down());    // no AllowAllUp: stays down
    b[0]->SetAllowAllUp(true);
    EXPECT_TRUE(b[2]->AllowAllUp());   // the group shares it
    QTest::mouseClick(b[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b[0]->Down());
    // Released outside: no click, no change.
    QTest::mousePress(b[1], Qt::LeftButton, {}, QPoint(5, 5));
    // x 50 is outside the 25 wide button, so the press is given up and OnClick stays at one call.
    QTest::mouseRelease(b[1], Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_FALSE(b[1]->Down());
    EXPECT_EQ(clicks, 1);
}

// A plain button that is held follows the pointer: down while it is inside, up once it is dragged
// off, down again when it returns. A group button that is already down keeps bsExclusive instead,
// and a release outside does not lift it.
TEST(ZorButtons, SpeedButtonPressedFaceFollowsTheMouseWhileHeld)
{
    probe::parkCursor();
    QWidget host;
    auto* b = new TQx_SpeedBttn(&host);
    b->setGeometry(0, 0, 40, 25);
    auto* g = new TQx_SpeedBttn(&host);
    g->setGeometry(50, 0, 40, 25);
    g->SetGroupIndex(1);
    host.show();
    using S = TQx_SpeedBttn::TButtonState;
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), S::bsDown);
    // (38, 3) is near the upper right corner, where the face can be read apart from what is drawn
    // in the middle.
    EXPECT_EQ(probe::pixel(b, 38, 3), faceColour(50));
    // Dragged off the button the face comes up: letting go there is no click.
    QTest::mouseMove(b, QPoint(60, 5));
    EXPECT_EQ(b->State(), S::bsUp);
    EXPECT_NE(probe::pixel(b, 38, 3), faceColour(50));
    QTest::mouseMove(b, QPoint(6, 6));
    EXPECT_EQ(b->State(), S::bsDown);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(b->State(), S::bsUp);
    // A button that is down stays shown down wherever the mouse goes.
    g->SetDown(true);
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(g, QPoint(-20, 5));
    EXPECT_EQ(g->State(), S::bsExclusive);
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(-20, 5));
    EXPECT_TRUE(g->Down());
}

// The strip has a cell for each state: 0 normal, 1 disabled, 2 down, 3 hot. The test adds one
// state after the other without taking any back, so each check also shows which one wins: down
// over hot, and disabled over both.
TEST(ZorButtons, SpeedButtonFaceAndGlyphWhenDown)
{
    probe::parkCursor();
    QWidget host;
    auto* b = new TQx_SpeedBttn(&host);
    b->setGeometry(0, 0, 40, 25);
    b->SetGroupIndex(1);
    b->SetGlyph(glyphStrip({plat::clRed, plat::clGreen, plat::clBlue, plat::clYellow}));
    b->NumGlyphs = 4;
    host.show();
    // The 8 x 8 glyph is centred at (16, 8), so (20, 12) reads the glyph and (38, 3) the bare face
    // beside it.
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clRed);
    EXPECT_EQ(probe::pixel(b, 38, 3), faceColour(0));
    probe::enter(b);
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clYellow);   // hot: cell 3
    EXPECT_EQ(probe::pixel(b, 38, 3), faceColour(25));
    b->SetDown(true);
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clBlue);     // down: cell 2
    EXPECT_EQ(probe::pixel(b, 38, 3), faceColour(50));
    b->SetFlat(true);
    // Flat changes the face but not the glyph, which stays at the down cell.
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clBlue);
    EXPECT_EQ(probe::pixel(b, 38, 3), faceColour(25));    // flat and down: hot face
    b->setEnabled(false);
    EXPECT_EQ(probe::pixel(b, 20, 12), plat::clGreen);    // disabled: cell 1
}

TEST(ZorButtons, Text2ButtonFiresOnChangeOnEveryRelease)
{
    probe::parkCursor();
    QWidget host;
    auto* b = new TQx_Text2Bttn(&host);
    b->setGeometry(0, 0, 60, 20);
    b->SetCaption("Mehr");
    host.show();
    int changes = 0;
    b->OnChange = [&](QObject*) { ++changes; };
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Pressed);
    // x 200 is far outside the 60 wide button; unlike a speed button's OnClick, OnChange fires for
    // this release as well.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_FALSE(b->Pressed);
    EXPECT_EQ(changes, 1);
    // Flat outline: hot pen with the mouse inside, silver fill while pressed.
    b->SetFlatButton(true);
    // y 0 is the outline's top row, and (2, 2) below is just inside it, clear of the caption.
    EXPECT_EQ(probe::pixel(b, 10, 0), b->FrameColor);
    probe::enter(b);
    EXPECT_EQ(probe::pixel(b, 10, 0), b->HotColor);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(probe::pixel(b, 2, 2), plat::clSilver);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changes, 2);
}

} // namespace test_zor_scl_2_buttons
} // namespace
