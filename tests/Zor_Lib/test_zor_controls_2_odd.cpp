// The second control set under odd use: every control at no size, one
// pixel and a long thin shape, empty lists, and clicks, wheel turns and keys
// it has no use for. Nothing may fault, and the state stays in its range.
#include <climits>
#include <functional>
#include <memory>

#include <QTest>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Scroll.h"
#include "Zor_Lib/Zor_WinCtrl.h"
#include "Zor_Lib/zor_Guit.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "tests/Zor_Lib/gui_probe.h"

namespace {
namespace test_zor_controls_2_odd {

namespace {

// Shows the control at each size and drives it as a user who does not
// know what it is for.
void handle(QWidget& host, QWidget* w)
{
    // The control is shown before the first resize so that the sizes below act on a visible
    // widget, and the same widget keeps its state from one size to the next.
    w->show();
    for (QSize s : {QSize(0, 0), QSize(1, 1), QSize(400, 3), QSize(3, 300), QSize(90, 40)}) {
        w->setGeometry(0, 0, s.width(), s.height());
        // Pending resize and layout events are delivered first; repaint then paints at once, and
        // grab renders a second time into a pixmap.
        QCoreApplication::processEvents();
        w->repaint();
        (void)w->grab();
        // At sizes 0x0 and 1x1 this is (0, 0), which at 0x0 already lies outside the control.
        const QPoint mid(s.width() / 2, s.height() / 2);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(w, b, {}, mid);
            // The drag leaves the control far to both sides while the button is down, so positions
            // derived from the mouse have to be clamped by the control.
            QTest::mouseMove(w, QPoint(-500, -500));
            QTest::mouseMove(w, QPoint(5000, 5000));
            QTest::mouseRelease(w, b, {}, QPoint(5000, 5000));
            QTest::mouseDClick(w, b, {}, mid);
            // Pairs with the double click, so that no button stays down when the next button or
            // size has its turn.
            QTest::mouseRelease(w, b, {}, mid);
        }
        // An angle delta of -120 is one wheel notch toward the user; the pixel delta stays empty,
        // as with an ordinary mouse wheel.
        QWheelEvent wheel(QPointF(mid), w->mapToGlobal(QPointF(mid)), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, so the event may live on the stack.
        QCoreApplication::sendEvent(w, &wheel);
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Space})
            QTest::keyClick(w, static_cast<Qt::Key>(key));
        probe::enter(w);
        probe::leave(w);
        QCoreApplication::processEvents();
    }
    (void)host;
}

// Parent window for the controls of one test. A control created with this widget as its Qt parent
// is deleted along with it, which is why the tests have no delete.
struct Host {
    QWidget host;
    Host()
    {
        // The cursor is parked before the window appears, and the constructor returns only after
        // waiting for the window to be exposed, because painting and mouse events depend on it.
        probe::parkCursor();
        host.resize(500, 400);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
    }
};

} // namespace

TEST(ZorControls2Odd, DisplaysSpinnersAndMeters)
{
    Host h;
    auto* spin = new TLEDNumComponent(&h.host);
    spin->SetValue(-5);
    handle(h.host, spin);
    EXPECT_LE(spin->GetValue(), spin->MaxValue);   // below the minimum: only right presses step
    auto* led = new TLEDComponent(&h.host);
    handle(h.host, led);
    // The values 127 and 128 sit on either side of the signed 8-bit limit, and the two ends of int
    // catch overflow in any scaling of the level.
    for (int v : {INT_MIN, -1, 0, 127, 128, INT_MAX}) {
        led->SetLevel(v);
        EXPECT_GE(led->Level(), 0) << v;
        // The max with 0 keeps the upper bound meaningful if the control is too small for a single
        // segment.
        EXPECT_LE(led->Level(), std::max(led->SegmentCount(), 0)) << v;
    }
    EXPECT_EQ(led->Decay(INT_MAX), 0);
    led->SetKind(gkVerticalLED);
    handle(h.host, led);
    auto* piano = new TTestPiano(&h.host);
    handle(h.host, piano);
    for (int x : {INT_MIN, -1, 0, INT_MAX})
        EXPECT_TRUE(piano->KeyAtX(x) >= 0 && piano->KeyAtX(x) <= 126) << x;
}

TEST(ZorControls2Odd, SlidersAndScrollBars)
{
    Host h;
    for (TScrollKind k : {gkHorizontalBar, gkVerticalBar, gkHorizontalRound}) {
        auto* s = new TScrollComponent(&h.host);
        s->SetScrollKind(k);
        handle(h.host, s);
        EXPECT_TRUE(s->GetValue() >= s->MinValue && s->GetValue() <= s->MaxValue) << k;
        s->SetBitmap(plat::Bitmap(1, 1));
        handle(h.host, s);
        // The range shrinks to one value, so a division by its length would be a division by zero;
        // after more dragging the value can only be MinValue.
        s->SetMaxValue(s->MinValue);
        handle(h.host, s);
        EXPECT_EQ(s->GetValue(), s->MinValue) << k;
    }
    for (TScrollBarKind k : {sbHorizontal, sbVertical}) {
        auto* b = new TALScrollBar(&h.host);
        b->SetKind(k);
        handle(h.host, b);
        EXPECT_TRUE(b->Position() >= b->Min() && b->Position() <= b->Max()) << k;
        // Presses in handle are also released far outside the bar, and those releases must end the
        // drag too.
        EXPECT_FALSE(b->MouseIsDown());
        b->SetMax(0);
        handle(h.host, b);
        EXPECT_EQ(b->Position(), 0);
    }
}

TEST(ZorControls2Odd, ListsBandsAndBoxes)
{
    Host h;
    auto* list = new TZorScrollListBox(&h.host);
    int moved = 0;
    // The handler calls back into the list while the list is still reporting. With no rows to move
    // it must not run at all, which the count of 0 below confirms.
    list->OnItemMoved = [&](QObject*) {
        ++moved;
        list->MoveItems();
    };
    handle(h.host, list);   // no rows
    EXPECT_EQ(moved, 0);
    EXPECT_FALSE(list->Moved());
    list->MoveItems();
    list->SetCopy(true);
    auto* bare = new TZorListBox(&h.host);
    bare->addItems({"a", "b", "c"});
    handle(h.host, bare);
    EXPECT_EQ(bare->count(), 3);
    EXPECT_FALSE(bare->GetIsMouseDown());

    for (bool grafic : {false, true}) {
        auto* band = new TZorFarbverlauf(&h.host);
        band->SetGrafic(grafic);
        band->SetRoundet(true);
        band->SetCaption("Palette");
        handle(h.host, band);
    }
    auto* fonts = new TFontComboBox(&h.host);
    handle(h.host, fonts);
    // The indexes -1 and count() are the nearest ones outside the valid range at either end.
    EXPECT_FALSE(fonts->IsTrueTypeFont(-1));
    EXPECT_FALSE(fonts->IsTrueTypeFont(fonts->count()));

    for (TPanelType t : {ptTopMoveLine, ptTopMoveHeader, ptLeftMoveLine, ptLeftMoveHeader}) {
        auto* box = new TZorMenuToolBox(&h.host);
        box->PanelType = t;
        box->Caption = "Tools";
        // An open size of 0 and a negative closed size leave no sensible height or width for
        // either state, yet opening, closing and arranging must still work.
        box->OpendSize = 0;
        box->ClosedSize = -5;
        handle(h.host, box);
        box->CloseTool();
        box->OpenTool();
        // Arranging is also tried on a parent without any tool box.
        QWidget empty;
        ArrangeMenuToolBoxes(empty, 2);
    }
    ArrangeMenuToolBoxes(h.host, -1000);

    auto* group = new TQx_ZorGroupBox(&h.host);
    group->SetCaption("Gruppe");
    handle(h.host, group);
    group->HideControls();
    handle(h.host, new TQx_ZorPanel(&h.host));
    auto* header = new TQx_ListBoxHeader(&h.host);
    handle(h.host, header);
    // Neither sort column 99 nor the column -3 drawn below is a column of the header.
    header->SortColumn = 99;
    header->CenterCaptions();
    header->DrawColumn(-3, true);
    header->repaint();
}

TEST(ZorControls2Odd, PreviewsAndButtons)
{
    Host h;
    TPatternObject pattern;
    // Mixes note-like text with stray letters and numbers; 999999999999 does not fit a 32-bit
    // integer, so parsing it must not overflow.
    pattern.Parse("+p2.im4 d8u8dd8ug8 h6h6h6h6 3 5 9 l1 zz 8v 8v999999999999 ..");
    auto* guitar = new TGuitarDisplay(&h.host);
    guitar->SetPattern(&pattern);
    handle(h.host, guitar);
    TPatternObject empty;
    guitar->SetPattern(&empty);
    handle(h.host, guitar);

    auto* tune = new TTuneGroup(&h.host);
    for (int clef : {-1, 0, 1, 8, 9, 10, 11, 12}) {
        tune->SetAllValues(255, true, clef, 0, 24, true, true);
        tune->SetNote(60, 99, 1);
        tune->SetAllaBreve(clef == 1, clef);
        tune->SetTaktAufteilung("3+3+2");
        handle(h.host, tune);
    }
    // The loop above passes 24 in the fifth place and is accepted; 25 and -1 lie just outside and
    // raise ZorError.
    EXPECT_THROW(tune->SetAllValues(0, false, 0, 5, 25, true, true), zor::ZorError);
    EXPECT_THROW(tune->SetAllValues(0, false, 0, 5, -1, true, true), zor::ZorError);

    auto* paper = new TPrintPaper(&h.host);
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        paper->SetPageModus(mode, true);
        for (int layout : {0, 1, 2, 7}) {
            paper->SetAllValues(layout % 2 == 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, layout, false, true);
            handle(h.host, paper);
            // Checked for each mode and layout, as a divisor of 0 would break the scaling that
            // divides by it.
            EXPECT_GE(paper->Divisor(), 1);
        }
        paper->SetLayoutMode(0);
        paper->SetPageSize(1000, 1900, INT_MAX);   // a spread halves the scale once more
        paper->show();
        // repaint is synchronous, so the huge size is really painted before the negative one
        // replaces it.
        paper->repaint();
        paper->SetPageSize(-100, -200, -3);
        paper->InsertFirstTrack("", 15, 0, true, 0.0);
        paper->InsertNextTrack("Bass", 255, -4, false);
        // Index 7 lies well past the two tracks just inserted.
        paper->SetTrack(7, "none", 1, true);
        paper->AddLine(INT_MIN, true, plat::clRed, true);
        paper->AddLine(INT_MAX, false, plat::clBlue, false);
        handle(h.host, paper);
    }

    auto* bttn = new TQx_BitmapBttn(&h.host);
    handle(h.host, bttn);   // no picture at all
    bttn->SetBitmap(plat::Bitmap(3, 2));   // cells of no width
    EXPECT_EQ(bttn->width(), 0);
    handle(h.host, bttn);
    // A name without a picture has to leave a button that can still be painted and clicked.
    bttn->SetBitName("NO_SUCH_PICTURE");
    bttn->SetCheckedKind(true);
    handle(h.host, bttn);
    // Qt passes no mouse input to a disabled widget, so this round mainly covers the painting of
    // the disabled state.
    bttn->setEnabled(false);
    handle(h.host, bttn);
    auto* base = new TQx_BttnComponent(&h.host);
    base->SetBitBtnKind(bkOverCheckedBtn);
    handle(h.host, base);
}

} // namespace test_zor_controls_2_odd
} // namespace
