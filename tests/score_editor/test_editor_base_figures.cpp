// The transient figures on the view's backing image: the bar frame shown,
// kept on the same bar and hidden; the selected-bar fills in silver for one
// staff and $9895FF across the system; every frame, fill and rubber band
// drawn twice leaves the image bit-identical. The dim mode and the cursors.

#include "tests/score_editor/editor_fixture.h"

#include <QCursor>

#include <limits>

#include "Zor_Lib/zor_checked.h"

namespace {
namespace test_editor_base_figures {

using namespace editortest;

using Figures = EditorFixture;

int pixelOf(double v) { return static_cast<int>(v); }

// Pixels that differ between two images of one size.
int differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

QRgb rgbOf(plat::TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TEST_F(Figures, TheBarFrameIsShownKeptOnTheSameBarAndHidden)
{
    const QImage clean = painted();
    ASSERT_TRUE(locate(0, 0, 1));
    view->ShowBarFrame(0, 0);
    ASSERT_TRUE(view->BarFrameShown());
    // Where the bar and staff put it at the view's zoom.
    const TBarInfoObject& b = bar(0, 1);
    const TPageLineTrackObject& s = staff(0, 0);
    const double z = ViewZoomValue, scale = view->Scale;
    EXPECT_EQ(view->FBarFrame.Left, pixelOf(b.Left * z));
    EXPECT_EQ(view->FBarFrame.Right, pixelOf(b.Right * z));
    const int top = pixelOf(s.Top * z) + pixelOf(s.FirstDist * scale);
    EXPECT_EQ(view->FBarFrame.Top, top);
    // A grand staff: both staves inside.
    EXPECT_EQ(view->FBarFrame.Bottom, top + pixelOf((s.SecondDist + 80) * scale));
    const QImage framed = image();
    EXPECT_GT(differing(clean, framed), 0);
    // The frame's top edge is green where the paper was white.
    int green = 0;
    for (int x = view->FBarFrame.Left; x < view->FBarFrame.Right; ++x)
        green += framed.pixel(x, view->FBarFrame.Top) == rgbOf(TScoreEditorBase::BarFrameColour);
    EXPECT_GT(green, 0);

    // Still on the same bar: kept.
    ASSERT_TRUE(locate(0, 0, 1));
    EXPECT_FALSE(view->HideBarFrame(true));
    EXPECT_TRUE(view->BarFrameShown());
    EXPECT_EQ(image(), framed);
    // Another bar: gone, the pixels as they were.
    ASSERT_TRUE(locate(0, 0, 2));
    EXPECT_TRUE(view->HideBarFrame(true));
    EXPECT_FALSE(view->BarFrameShown());
    EXPECT_EQ(differing(image(), clean), 0);
    // Nothing drawn: nothing to hide.
    EXPECT_TRUE(view->HideBarFrame(false));
}

TEST_F(Figures, MovingTheFrameErasesTheOldOneFirst)
{
    const QImage clean = painted();
    for (int b = 0; b < system().BarCount(); ++b) {
        ASSERT_TRUE(locate(0, b % 2, b));
        view->ShowBarFrame(0, 0);
    }
    EXPECT_TRUE(view->HideBarFrame(false));
    EXPECT_EQ(differing(image(), clean), 0);
}

TEST_F(Figures, WithoutACurrentBarTheFrameStaysAsItIs)
{
    const QImage clean = painted();
    EXPECT_FALSE(view->LocateAt(0, 100000, 0, false, 3, nullptr));
    view->ShowBarFrame(0, 0);
    EXPECT_FALSE(view->BarFrameShown());
    EXPECT_EQ(image(), clean);
    ASSERT_TRUE(locate(0, 0, 3));
    view->ShowBarFrame(0, 0);
    const QImage framed = image();
    EXPECT_FALSE(view->LocateAt(0, 100000, 0, false, 3, nullptr));
    view->ShowBarFrame(0, 0);
    EXPECT_TRUE(view->BarFrameShown());
    EXPECT_EQ(image(), framed);
    // Hiding needs no current bar.
    EXPECT_TRUE(view->HideBarFrame(true));
    EXPECT_EQ(image(), clean);
}

// The bars 2 and 3 of the first system selected on the staff, or across it.
void selectTwoBars(TTestEditorView& v, const TPageLineObject& sys, bool oneStaff)
{
    v.FSelectedBars.Clear();
    v.FSelectedBars.OneStaff = oneStaff;
    const TPageLineTrackObject& first = *sys.Staffs[0];
    const std::int32_t bottom = oneStaff ? first.Bottom : sys.Staffs.Last()->Bottom;
    for (int i = 1; i <= 2; ++i) {
        const TBarInfoObject& b = *(*sys.Bars)[i];
        v.FSelectedBars.Add(std::make_unique<TSelBarObj>(b.BarNumber - 1, plat::TRect{b.Left, first.Top, b.Right, bottom}, b));
    }
    v.FSelectedBars.FirstAnchor = 0;
    v.FSelectedBars.SecondAnchor = oneStaff ? 0 : 1;
}

TEST_F(Figures, OneStaffIsFilledSilverAndASystemInItsOwnColour)
{
    const QImage clean = painted();
    for (const bool oneStaff : {true, false}) {
        SCOPED_TRACE(oneStaff);
        selectTwoBars(*view, system(), oneStaff);
        view->DrawSelectedBars(true);
        const QImage filled = image();
        const QRgb expected =
            rgbOf(oneStaff ? TScoreEditorBase::OneStaffFillColour : TScoreEditorBase::SystemFillColour);
        EXPECT_EQ(rgbOf(TScoreEditorBase::SystemFillColour), qRgb(0xFF, 0x95, 0x98));
        // Paper inside the first selected bar takes the fill's colour.
        const TSelBarObj& e = *view->FSelectedBars[0];
        int paper = 0, coloured = 0;
        for (int y = pixelOf(e.Top * ViewZoomValue) + 3; y < pixelOf(e.Bottom * ViewZoomValue) - 3; ++y)
            for (int x = pixelOf(e.Left * ViewZoomValue) + 3; x < pixelOf(e.Right * ViewZoomValue) - 3; ++x)
                if (clean.pixel(x, y) == qRgb(255, 255, 255)) {
                    ++paper;
                    coloured += filled.pixel(x, y) == expected;
                }
        ASSERT_GT(paper, 100);
        EXPECT_EQ(coloured, paper);
        // Outside the selection nothing changed.
        const int right = pixelOf(view->FSelectedBars.Last()->Right * ViewZoomValue) + 3;
        for (int y = 0; y < clean.height(); y += 7)
            for (int x = right; x < clean.width(); x += 7)
                ASSERT_EQ(filled.pixel(x, y), clean.pixel(x, y)) << x << "," << y;
        view->DrawSelectedBars(true);
        EXPECT_EQ(differing(image(), clean), 0);
    }
}

TEST_F(Figures, EveryFigureDrawnTwiceLeavesTheImageBitIdentical)
{
    const QImage clean = painted();
    struct Figure {
        const char* what;
        std::function<void()> draw;
    };
    const std::vector<Figure> figures = {
        {"bar frame of a grand staff",
         [this] {
             ASSERT_TRUE(locate(0, 0, 2));
             TScoreEditorBase::DrawXorFrame(view->GetCanvas(), {10, 20, 300, 240}, TScoreEditorBase::BarFrameColour);
         }},
        {"frame of every bar", [this] { view->DrawSelectedBars(false); }},
        {"one-staff fill", [this] { view->DrawSelectedBars(true); }},
        {"system fill",
         [this] {
             view->FSelectedBars.OneStaff = false;
             view->DrawSelectedBars(true);
             view->FSelectedBars.OneStaff = true;
         }},
        {"bar fill over notes", [this] {
             view->FillBarRect(5, 7, TScoreEditorBase::SystemFillColour, {system().Left, system().Top, 3000, system().Bottom});
         }},
        {"rubber band", [this] { view->DrawRubberBand(200, 300, 2600, 1900); }},
        {"rubber band drawn backwards", [this] { view->DrawRubberBand(2600, 1900, 190, 310); }},
    };
    selectTwoBars(*view, system(), true);
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.what);
        f.draw();
        EXPECT_GT(differing(image(), clean), 0);
        f.draw();
        EXPECT_EQ(differing(image(), clean), 0);
    }
    // All of them at once, then all again.
    for (const Figure& f : figures)
        f.draw();
    for (const Figure& f : figures)
        f.draw();
    EXPECT_EQ(differing(image(), clean), 0);
}

TEST_F(Figures, TheRubberBandRoundsAtTheZoom)
{
    const QImage clean = painted();
    view->DrawRubberBand(101, 203, 1001, 1203);
    const QImage banded = image();
    const int left = static_cast<int>(std::lround(101 * ViewZoomValue));
    const int top = static_cast<int>(std::lround(203 * ViewZoomValue));
    EXPECT_NE(banded.pixel(left, top + 20), clean.pixel(left, top + 20));
    EXPECT_EQ(banded.pixel(left - 1, top + 20), clean.pixel(left - 1, top + 20));
    view->DrawRubberBand(101, 203, 1001, 1203);
}

TEST_F(Figures, PositionsBeyondTheIntegersRaiseTheProjectErrorAndDrawNothing)
{
    const QImage clean = painted();
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW(view->FillBarRect(big, 0, TScoreEditorBase::OneStaffFillColour, {big - 1, 0, big, 10}),
                 zor::ZorError);
    view->FPageOriginX = 1;
    EXPECT_THROW(view->DrawRubberBand(0, 0, big, 10), zor::ZorError);
    view->FPageOriginX = 0;
    view->SetViewZoom(1e9);
    EXPECT_THROW(view->DrawRubberBand(0, 0, 40000, 10), zor::ZorError);
    view->SetViewZoom(ViewZoomValue);
    EXPECT_EQ(image(), clean);
    // A pixel beyond the integers, though its layout position is small; a
    // frame already drawn stays drawn and known, so hiding it restores.
    ASSERT_TRUE(locate(0, 0, 1));
    view->ShowBarFrame(0, 0);
    const QImage framed = image();
    const plat::TRect frame = view->FBarFrame;
    ASSERT_TRUE(locate(0, 0, 2));
    view->SetViewZoom(1e6);
    EXPECT_THROW(view->FillBarRect(0, 0, TScoreEditorBase::OneStaffFillColour, {3000, 0, 3001, 10}), zor::ZorError);
    EXPECT_THROW(view->ShowBarFrame(0, 0), zor::ZorError);
    view->SetViewZoom(ViewZoomValue);
    EXPECT_EQ(view->FBarFrame, frame);
    EXPECT_EQ(image(), framed);
    EXPECT_TRUE(view->HideBarFrame(false));
    EXPECT_EQ(image(), clean);
    // The canvas keeps copying afterwards.
    EXPECT_EQ(view->GetCanvas().Pen.Mode, plat::pmCopy);
}

TEST_F(Figures, DimModeTwoGreysAllFiveColoursAndOthersRestoreBlack)
{
    view->SetDimMode(2, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->Colours[static_cast<std::size_t>(i)], TScoreEditorBase::DimColour);
    for (const int mode : {0, 1, 3}) {
        view->SetDimMode(2, false);
        view->SetDimMode(mode, false);
        EXPECT_EQ(view->DimMode(), mode);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(view->Colours[static_cast<std::size_t>(i)], 0u);
    }
}

TEST_F(Figures, StandardShapesForNegativeIndexesAndTheProgramsOthers)
{
    view->SetViewCursor(-3);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    view->SetViewCursor(-21);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    view->SetViewCursor(-2);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    // The program's move cursor is a picture of its own.
    view->SetViewCursor(1);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    // An index the table lacks: the arrow.
    view->SetViewCursor(40);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Figures, CursorPositionStoredAndHiddenWithoutShow)
{
    view->FHintText = "x";
    view->SetCursorPosition(30, 40, true);
    EXPECT_EQ(view->FCursorX, 30);
    EXPECT_EQ(view->FCursorY, 40);
    EXPECT_TRUE(view->FHintText.empty());
    view->FHintText = "y";
    view->SetCursorPosition(50, 60, false);
    EXPECT_EQ(view->FCursorX, -1);
    EXPECT_EQ(view->FCursorY, 60);
    EXPECT_EQ(view->FHintText, "y");
}

} // namespace test_editor_base_figures
} // namespace
