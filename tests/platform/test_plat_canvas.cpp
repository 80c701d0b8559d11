// The platform canvas keeps the rules of the Windows graphics device
// interface; checked by pixels on bitmaps.

#include <filesystem>
#include <functional>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Fonts.h"
#include "platform/plat_MusicFont.h"
#include "platform/plat_PainterCanvas.h"
#include "platform/plat_RecordingCanvas.h"
#include "platform/plat_Windows1252.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_plat_canvas {

using namespace plat;

TEST(PlatCanvas, RectangleExcludesRightAndBottomEdge)
{
    Bitmap b(12, 10);
    Canvas& c = b.GetCanvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clRed;
    c.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(b.GetPixel(2, 2), clBlack);
    EXPECT_EQ(b.GetPixel(7, 2), clBlack);
    EXPECT_EQ(b.GetPixel(7, 5), clBlack);
    EXPECT_EQ(b.GetPixel(2, 5), clBlack);
    EXPECT_EQ(b.GetPixel(3, 3), clRed);
    EXPECT_EQ(b.GetPixel(6, 4), clRed);
    EXPECT_EQ(b.GetPixel(8, 3), clWhite);
    EXPECT_EQ(b.GetPixel(4, 6), clWhite);
    EXPECT_EQ(b.GetPixel(1, 1), clWhite);
    EXPECT_EQ(countColour(b, clBlack), 2 * 6 + 2 * 2);
}

TEST(PlatCanvas, RectangleWithoutPenIsOnePixelSmaller)
{
    Bitmap b(12, 10);
    Canvas& c = b.GetCanvas();
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clBlue;
    c.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(inkBox(b, clWhite), (TRect{2, 2, 7, 5}));
}

TEST(PlatCanvas, FillRectExcludesRightAndBottomAndIgnoresRasterOperation)
{
    Bitmap b(12, 10);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = clGreen;
    c.SetROP2(R2_XORPEN);
    c.FillRect({1, 1, 5, 4});
    c.FillRect({1, 1, 5, 4});
    EXPECT_EQ(inkBox(b, clWhite), (TRect{1, 1, 5, 4}));
    EXPECT_EQ(countColour(b, clGreen), 12);
}

TEST(PlatCanvas, LineToExcludesItsEndPoint)
{
    struct Case {
        TPoint from, to;
        TRect ink;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, {1, 1, 6, 2}},   // right: 1..5
        {{6, 3}, {1, 3}, {2, 3, 7, 4}},   // left: 6..2
        {{2, 1}, {2, 7}, {2, 1, 3, 7}},   // down
        {{2, 2}, {7, 7}, {2, 2, 7, 7}},   // diagonal: (2,2)..(6,6)
    };
    for (const Case& k : cases) {
        Bitmap b(10, 10);
        Canvas& c = b.GetCanvas();
        c.Pen.Width = 0;   // width 0 draws one pixel
        c.MoveTo(k.from.X, k.from.Y);
        c.LineTo(k.to.X, k.to.Y);
        EXPECT_EQ(inkBox(b, clWhite), k.ink) << k.from.X << "," << k.from.Y << " -> " << k.to.X << "," << k.to.Y;
        EXPECT_EQ(b.GetPixel(k.to.X, k.to.Y), clWhite);
        EXPECT_EQ(c.PenPos(), k.to);
    }
}

TEST(PlatCanvas, InvertingDrawTwiceRestoresTheImage)
{
    Bitmap b(40, 30);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = RGB(10, 200, 30);
    c.FillRect({0, 0, 20, 30});
    c.Brush.Color = RGB(250, 100, 7);
    c.FillRect({20, 0, 40, 30});
    const QImage before = b.Image().copy();

    const std::function<void()> draws[] = {
        [&] { // rubber band: NOT pen, clear brush
            c.Pen.Mode = pmNot;
            c.Brush.Style = TBrushStyle::bsClear;
            c.Rectangle(5, 5, 35, 25);
        },
        [&] { // XOR line and filled rectangle
            c.Pen.Mode = pmXor;
            c.Pen.Color = clWhite;
            c.Brush.Style = TBrushStyle::bsSolid;
            c.Brush.Color = RGB(1, 2, 3);
            c.MoveTo(0, 0);
            c.LineTo(39, 29);
            c.Rectangle(10, 10, 30, 20);
        },
        [&] { // NOT-XOR ellipse and polygon
            c.Pen.Mode = pmNotXor;   // with black: inverts
            c.Pen.Color = clBlack;
            c.Brush.Style = TBrushStyle::bsClear;
            c.Ellipse(3, 3, 37, 27);
            c.Polygon({{2, 2}, {30, 4}, {15, 25}});
        },
    };
    int i = 0;
    for (const auto& draw : draws) {
        draw();
        EXPECT_NE(b.Image(), before) << i;
        draw();
        EXPECT_EQ(b.Image(), before) << i;
        ++i;
    }
    // NOT on a known colour gives its complement.
    c.Pen.Mode = pmNot;
    c.Pen.Style = TPenStyle::psSolid;
    c.MoveTo(1, 1);
    c.LineTo(3, 1);
    EXPECT_EQ(b.GetPixel(1, 1), RGB(245, 55, 225));
}

TEST(PlatCanvas, MaskAndMergePen)
{
    Bitmap b(4, 1);
    Canvas& c = b.GetCanvas();
    c.SetPixel(0, 0, RGB(0xF0, 0x0F, 0x55));
    c.SetPixel(1, 0, RGB(0xF0, 0x0F, 0x55));
    c.Pen.Color = RGB(0x3C, 0x3C, 0xFF);
    c.SetROP2(R2_MASKPEN);
    c.MoveTo(0, 0);
    c.LineTo(1, 0);
    c.SetROP2(R2_MERGEPEN);
    c.MoveTo(1, 0);
    c.LineTo(2, 0);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0x30, 0x0C, 0x55));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(0xFC, 0x3F, 0xFF));
}

TEST(PlatCanvas, TextOnTheBaselineAndAtTheTop)
{
    Bitmap b(120, 60);
    Canvas& c = b.GetCanvas();
    c.Font.Name = "Arial";
    c.Font.SetSize(20);
    c.SetBkMode(TRANSPARENT);
    c.SetTextAlign(TA_LEFT | TA_BASELINE);
    c.TextOut(10, 40, "HE");
    TRect ink = inkBox(b, clWhite);
    EXPECT_EQ(ink.Bottom, 40);                  // capitals stand on the baseline
    EXPECT_NEAR(ink.Left, 10, 3);
    EXPECT_NEAR(ink.Height(), 19, 2);           // cap height of 27 px em

    Bitmap t(120, 60);
    Canvas& ct = t.GetCanvas();
    ct.Font.Name = "Arial";
    ct.Font.SetSize(20);
    ct.SetBkMode(TRANSPARENT);
    ct.TextOut(10, 5, "HE");                    // default: left, top
    TRect inkTop = inkBox(t, clWhite);
    EXPECT_EQ(inkTop.Bottom, 5 + ct.TextMetrics().Ascent);
    EXPECT_EQ(ct.PenPos(), (TPoint{10 + ct.TextWidth("HE"), 5}));
}

TEST(PlatCanvas, TransparentAndOpaqueText)
{
    Bitmap b(100, 40);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = clYellow;
    c.FillRect({0, 0, 100, 40});
    c.Font.Name = "Arial";
    c.Font.SetSize(12);
    c.Brush.Color = clBlue;          // a solid brush: opaque text on blue
    c.TextOut(2, 2, "x");
    EXPECT_EQ(c.GetBkMode(), OPAQUE);
    EXPECT_EQ(b.GetPixel(2, 2), clBlue);
    EXPECT_GT(countColour(b, clBlue), 20);

    c.Brush.Color = clYellow;
    c.FillRect({0, 0, 100, 40});
    c.SetBkMode(TRANSPARENT);
    c.TextOut(2, 2, "x");
    EXPECT_EQ(countColour(b, clBlue), 0);
    EXPECT_EQ(countColour(b, clYellow) + countColour(b, clBlack), 100 * 40);
    EXPECT_GT(countColour(b, clBlack), 5);

    c.Brush.Style = TBrushStyle::bsClear;   // a brush change decides the mode again
    EXPECT_EQ(c.GetBkMode(), TRANSPARENT);
    c.Brush.Style = TBrushStyle::bsSolid;
    EXPECT_EQ(c.GetBkMode(), OPAQUE);
}

TEST(PlatCanvas, RotatedTextByEscapement)
{
    Bitmap b(60, 120);
    Canvas& c = b.GetCanvas();
    c.Font.Name = "Arial";
    c.Font.SetHeight(-20);
    c.Font.Escapement = 900;   // upwards
    c.SetBkMode(TRANSPARENT);
    c.SetTextAlign(TA_LEFT | TA_BASELINE);
    c.TextOut(40, 100, "HHHH");
    TRect ink = inkBox(b, clWhite);
    EXPECT_LE(ink.Right, 41);          // the letters stand left of the baseline
    EXPECT_GT(ink.Left, 40 - 20);
    EXPECT_LE(ink.Bottom, 101);
    EXPECT_LT(ink.Top, 100 - 40);      // and run upwards
    EXPECT_GT(ink.Height(), ink.Width());
}

TEST(PlatCanvas, FontSizeAndHeight)
{
    TFont f96(96), f600(600);
    f96.SetSize(10);
    f600.SetSize(10);
    EXPECT_EQ(f96.Height(), -13);
    EXPECT_EQ(f600.Height(), -83);
    EXPECT_EQ(f96.Size(), 10);
    EXPECT_EQ(f600.Size(), 10);
    f96.SetHeight(-16);
    EXPECT_EQ(f96.Size(), 12);
    EXPECT_EQ(SubstituteFace("Arial"), "Liberation Sans");
    EXPECT_EQ(SubstituteFace("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(SubstituteFace("Courier New"), "Liberation Mono");
    bool bold = false;
    EXPECT_EQ(SubstituteFace("Arial Black", &bold), "Liberation Sans");
    EXPECT_TRUE(bold);
}

TEST(PlatCanvas, TextWidthsKeptPerFaceHeightAndStyle)
{
    // Each measurement twice: a width measured before in another font is
    // never handed out for this one.
    TFont small, large, bold, serif;
    small.SetHeight(-20);
    large.SetHeight(-40);
    bold.SetHeight(-20);
    bold.Style = fsBold;
    serif.SetHeight(-20);
    serif.Name = "Times New Roman";
    const std::string text = "Halleluja mit einander";
    for (int pass = 0; pass < 2; ++pass) {
        const int w = FontTextExtent(small, text).cx;
        EXPECT_NEAR(FontTextExtent(large, text).cx, 2 * w, 3);
        EXPECT_GT(FontTextExtent(bold, text).cx, w);
        EXPECT_LT(FontTextExtent(serif, text).cx, w);
        EXPECT_LT(FontTextExtent(small, "Halleluja").cx, w);
    }
}

TEST(PlatCanvas, MusicFaceDrawsBravuraGlyphs)
{
    const MusicFace* orv6 = FindMusicFace("Orv6");
    ASSERT_NE(orv6, nullptr);
    ASSERT_NE(orv6->Find('G'), nullptr);
    EXPECT_EQ(orv6->Find('G')->Glyphs[0].CodePoint, 0xE262u);
    EXPECT_EQ(FindMusicFace("orv6"), nullptr);

    Bitmap b(80, 120);
    Canvas& c = b.GetCanvas();
    c.Font.Name = "Orv6";
    c.Font.SetHeight(-43);   // 43 px em: one layout unit is 0.75 px
    c.SetBkMode(TRANSPARENT);
    c.SetTextAlign(TA_LEFT | TA_BASELINE);
    c.TextOut(10, 80, "G");
    TRect ink = inkBox(b, clWhite);
    ASSERT_LT(ink.Left, ink.Right);
    // The sharp's centre lies 28 u = 21 px above the origin; its left edge
    // at the origin; Bravura em 60 px: the sharp is 2.8 spaces = 42 px tall.
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 80 - 21, 2);
    EXPECT_NEAR(ink.Left, 10, 1);
    EXPECT_NEAR(ink.Height(), 42, 3);
    EXPECT_NEAR(c.TextWidth("G"), 0.996 * 15, 1);   // advance 0.996 space
    EXPECT_EQ(c.TextHeight("G"), 105);             // 2.44 em
}

// Score symbol codes whose sign is not known draw nothing and take no room,
// whether written as their byte (a code below 128) or, as the symbol
// drawing writes every code, as the UTF-8 of its Windows-1252 character.
// The codes with a designed placeholder keep their box.
TEST(PlatCanvas, SymbolCodesWithoutASignDrawNothing)
{
    const std::pair<int, int> ranges[] = {{33, 37},   {42, 58},   {83, 83},   {86, 98},   {109, 109},
                                          {116, 117}, {122, 124}, {148, 152}, {173, 179}, {220, 221},
                                          {224, 224}, {235, 239}, {241, 241}, {243, 255}};
    const auto drawn = [](int code) {
        Bitmap b(60, 60);
        Canvas& c = b.GetCanvas();
        c.Font.Name = "Orv6 Symbole";
        c.Font.SetHeight(-43);
        c.SetBkMode(TRANSPARENT);
        c.SetTextAlign(TA_LEFT | TA_BASELINE);
        const char32_t cp = code >= 0x80 && code < 0xA0 ? Windows1252High[code - 0x80] : char32_t(code);
        const std::string text = QString::fromUcs4(&cp, 1).toStdString();
        c.TextOut(10, 50, text);
        return std::pair{countColour(b, clWhite) < 60 * 60, c.TextWidth(text)};
    };
    for (const auto& [from, to] : ranges)
        for (int code = from; code <= to; ++code)
            EXPECT_EQ(drawn(code), (std::pair{false, 0})) << code;
    EXPECT_TRUE(drawn(65).first);   // "A": the designed placeholder
}

TEST(PlatBitmap, SaveAndLoadEachFormat)
{
    QTemporaryDir dir;
    Bitmap b(16, 8);
    b.GetCanvas().Brush.Color = RGB(200, 30, 60);
    b.GetCanvas().FillRect({0, 0, 8, 8});
    for (const char* name : {"a.bmp", "a.png", "a.jpg"}) {
        std::string path = (dir.path() + "/" + name).toStdString();
        ASSERT_TRUE(b.SaveToFile(path)) << name;
        Bitmap r;
        ASSERT_TRUE(r.LoadFromFile(path)) << name;
        EXPECT_EQ(r.Width(), 16);
        EXPECT_EQ(r.Height(), 8);
        TColor p = r.GetPixel(2, 2), q = r.GetPixel(13, 4);
        EXPECT_NEAR(GetRValue(p), 200, 8) << name;
        EXPECT_NEAR(GetBValue(p), 60, 8) << name;
        EXPECT_NEAR(GetGValue(q), 255, 8) << name;
        r.GetCanvas().SetPixel(0, 0, clBlack);   // the loaded image draws
        EXPECT_EQ(r.GetPixel(0, 0), clBlack);
    }
    Bitmap bad(3, 3);
    EXPECT_FALSE(bad.LoadFromFile((dir.path() + "/missing.png").toStdString()));
    EXPECT_FALSE(bad.LoadFromMemory({1, 2, 3, 4}));
    EXPECT_EQ(bad.Width(), 3);
    EXPECT_FALSE(b.SaveToFile((dir.path() + "/a.xyz").toStdString()));
}

TEST(PlatBitmap, CanvasSurvivesResizeAndDrawsBitmaps)
{
    Bitmap b(4, 4);
    Canvas& c = b.GetCanvas();
    c.SetPixel(1, 1, clRed);
    b.SetSize(8, 6);
    EXPECT_EQ(b.GetPixel(1, 1), clRed);
    EXPECT_EQ(b.GetPixel(7, 5), clWhite);
    c.SetPixel(7, 5, clBlue);
    EXPECT_EQ(b.GetPixel(7, 5), clBlue);

    Bitmap src(2, 2);
    src.GetCanvas().SetPixel(0, 0, clLime);   // bottom-left stays white: transparent colour
    src.Transparent = true;
    Bitmap dst(4, 4);
    dst.GetCanvas().Brush.Color = clNavy;
    dst.GetCanvas().FillRect({0, 0, 4, 4});
    dst.GetCanvas().Draw(1, 1, src);
    EXPECT_EQ(dst.GetPixel(1, 1), clLime);
    EXPECT_EQ(dst.GetPixel(2, 2), clNavy);
    dst.GetCanvas().StretchDraw({0, 0, 4, 4}, src);
    EXPECT_EQ(dst.GetPixel(1, 1), clLime);
    EXPECT_EQ(dst.GetPixel(3, 3), clWhite);
    dst.GetCanvas().CopyRect({2, 0, 4, 2}, dst.GetCanvas(), {0, 2, 2, 4});
    EXPECT_EQ(dst.GetPixel(3, 1), clWhite);
}

TEST(PlatCanvas, ArcRunsCounterClockwiseBetweenTheRays)
{
    Bitmap b(30, 30);
    Canvas& c = b.GetCanvas();
    // From the ray to the right to the ray upwards: the upper right quarter.
    c.Arc(0, 0, 21, 21, 20, 10, 10, 0);
    TRect ink = inkBox(b, clWhite);
    EXPECT_GE(ink.Left, 9);
    EXPECT_LE(ink.Bottom, 12);
    EXPECT_EQ(ink.Right, 21);
    EXPECT_EQ(ink.Top, 0);
    // Both rays the same: the whole ellipse.
    Bitmap full(30, 30);
    full.GetCanvas().Arc(0, 0, 21, 21, 20, 10, 20, 10);
    EXPECT_EQ(inkBox(full, clWhite), (TRect{0, 0, 21, 21}));
}

// A cubic curve from (0, 40) to (60, 40) with both control points on the
// top row passes its middle at y = 10: a polyline through the control points
// would run along the top row instead.
TEST(PlatCanvas, PolyBezierDrawsCurvesNotTheControlPolygon)
{
    const std::vector<TPoint> arch = {{0, 40}, {0, 0}, {60, 0}, {60, 40}};
    const auto inkNear = [](const Bitmap& b, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (b.GetPixel(x, y + dy) != clWhite)
                return true;
        return false;
    };

    Bitmap line(70, 50);
    line.GetCanvas().MoveTo(5, 5);
    line.GetCanvas().PolyBezier(arch);
    EXPECT_TRUE(inkNear(line, 30, 10));
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(line.GetPixel(30, y), clWhite) << y;
    EXPECT_EQ(line.GetCanvas().PenPos(), (TPoint{5, 5}));   // neither used nor moved

    // In a path: the figure closed by the straight line back is filled
    // below the curve only.
    Bitmap filled(70, 50);
    Canvas& c = filled.GetCanvas();
    c.Brush.Color = clRed;
    c.BeginPath();
    c.PolyBezier(arch);
    c.EndPath();
    c.StrokeAndFillPath();
    EXPECT_EQ(filled.GetPixel(30, 25), clRed);
    EXPECT_EQ(filled.GetPixel(30, 5), clWhite);
    EXPECT_EQ(filled.GetPixel(8, 15), clWhite);   // inside the control polygon, outside the curve

    // A count of points that is not 1 + 3n draws nothing.
    for (std::size_t n : {0u, 1u, 2u, 3u, 5u, 6u}) {
        Bitmap none(70, 50);
        std::vector<TPoint> pts = {{0, 40}, {0, 0}, {60, 0}, {60, 40}, {60, 10}, {0, 10}};
        pts.resize(n);
        none.GetCanvas().PolyBezier(pts);
        EXPECT_EQ(countColour(none, clBlack), 0) << n;
    }
}

// Every pixel of the bitmap, row by row.
std::vector<TColor> allPixels(const Bitmap& b)
{
    std::vector<TColor> all;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            all.push_back(b.GetPixel(x, y));
    return all;
}

// The pen of the figures drawn twice: blue, inverting, one pixel.
void invertingPen(Canvas& c)
{
    c.Pen.Color = clBlue;
    c.Pen.Mode = pmNotXor;
    c.Pen.Width = 1;
}

// Texts (music glyphs through their mapping, plain text) and rectangles
// add their outlines to an open path; stroked with an inverting pen they
// show as outlines, and the same figure drawn again gives back every pixel.
TEST(PlatCanvas, TextsAndRectanglesOutlineAnOpenPathThatAnInvertingPenStrokes)
{
    Bitmap b(160, 100);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = clRed;
    c.FillRect({70, 10, 150, 90});
    const auto pixels = [&b] { return allPixels(b); };
    const auto before = pixels();
    const auto figure = [&c] {
        invertingPen(c);
        c.Brush.Style = TBrushStyle::bsClear;
        c.SetBkMode(TRANSPARENT);
        c.SetTextAlign(TA_BASELINE | TA_LEFT);
        c.BeginPath();
        c.Font.Name = "Orv6";
        c.Font.SetSize(40);
        c.TextOut(20, 70, "E");   // a note head through the music mapping
        c.Font.Name = "Arial";
        c.Font.SetSize(28);
        c.TextOut(90, 60, "3");
        c.Rectangle(5, 5, 40, 25);
        c.EndPath();
    };
    figure();
    // Nothing is drawn before the path is stroked.
    EXPECT_EQ(pixels(), before);
    c.StrokePath();
    const std::vector<TColor> once = pixels();
    EXPECT_NE(once, before);
    // The rectangle as an outline: its corners inverted, its inside not.
    EXPECT_NE(b.GetPixel(5, 5), clWhite);
    EXPECT_NE(b.GetPixel(39, 24), clWhite);
    EXPECT_EQ(b.GetPixel(20, 15), clWhite);
    EXPECT_EQ(b.GetPixel(40, 15), clWhite);
    // Both texts left outlines in their cells, and not on the whole cell.
    int head = 0, digit = 0;
    for (int y = 30; y < 100; ++y)
        for (int x = 15; x < 60; ++x)
            head += b.GetPixel(x, y) != clWhite ? 1 : 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 85; x < 120; ++x)
            digit += b.GetPixel(x, y) != clRed ? 1 : 0;
    EXPECT_GT(head, 10);
    EXPECT_GT(digit, 10);
    EXPECT_LT(digit, 35 * 40 / 2);
    figure();
    c.StrokePath();
    EXPECT_EQ(pixels(), before);
}

// Ellipses, polygons and arcs join an open path too (a macro's figures are
// drawn that way as the insert ghost): nothing shows before the stroke, the
// stroke leaves outlines only, and a second one gives back every pixel.
TEST(PlatCanvas, EllipsesPolygonsAndArcsOutlineAnOpenPath)
{
    Bitmap b(120, 80);
    Canvas& c = b.GetCanvas();
    const auto pixels = [&b] { return allPixels(b); };
    const std::vector<TColor> before = pixels();
    const auto figure = [&c] {
        invertingPen(c);
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = clRed;
        c.BeginPath();
        c.Ellipse(5, 5, 45, 45);
        c.Polygon({{60, 10}, {110, 10}, {85, 50}});
        c.Arc(10, 50, 50, 78, 50, 64, 10, 64);
        c.EndPath();
    };
    figure();
    EXPECT_EQ(pixels(), before);
    c.StrokePath();
    EXPECT_NE(pixels(), before);
    // Outlines, not fills: the edges changed, the insides did not.
    EXPECT_NE(b.GetPixel(5, 25), clWhite);
    EXPECT_EQ(b.GetPixel(25, 25), clWhite);
    EXPECT_NE(b.GetPixel(85, 10), clWhite);
    EXPECT_EQ(b.GetPixel(85, 25), clWhite);
    int arc = 0;
    for (int y = 48; y < 66; ++y)
        for (int x = 8; x < 52; ++x)
            arc += b.GetPixel(x, y) != clWhite ? 1 : 0;
    EXPECT_GT(arc, 20);
    figure();
    c.StrokePath();
    EXPECT_EQ(pixels(), before);
}

TEST(PlatCanvas, RecordingCanvasLogsCurves)
{
    RecordingCanvas c;
    c.PolyBezier({{0, 40}, {0, 0}, {60, 0}, {60, 40}});
    c.BeginPath();
    c.PolyBezier({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    c.EndPath();
    ASSERT_EQ(c.Lines().size(), 4u);
    EXPECT_EQ(c.Lines()[0], "PolyBezier 0,40 0,0 60,0 60,40 pen 1 0 $000000 mode 13");
    EXPECT_EQ(c.Lines()[2], "PathPolyBezier 1,2 3,4 5,6 7,8");
}

TEST(PlatCanvas, DamageReportsTouchedRectangles)
{
    QImage backing(50, 40, QImage::Format_RGB32);
    backing.fill(Qt::white);
    PainterCanvas c(&backing, 96, true);
    std::vector<TRect> touched;
    c.SetDamageCallback([&](const TRect& r) { touched.push_back(r); });
    c.Brush.Color = clRed;
    c.FillRect({5, 6, 15, 16});
    c.SetPixel(40, 30, clBlue);
    ASSERT_EQ(touched.size(), 2u);
    EXPECT_EQ(touched[0], (TRect{5, 6, 15, 16}));
    EXPECT_EQ(touched[1], (TRect{40, 30, 41, 31}));
    c.Suspend();
    EXPECT_EQ(backing.pixel(5, 6), qRgb(255, 0, 0));
    EXPECT_EQ(c.DeviceSize(), (TSize{50, 40}));
    EXPECT_TRUE(c.IsRaster());
}

TEST(PlatMusicFont, EveryRowNamesAGlyphOfTheShippedBravura)
{
    // SMuFL names and code points from the shipped font's metadata and the
    // SMuFL name list beside the design files (when present).
    QFile meta(QString::fromLatin1(TESSIL_SHARE_DIR_FOR_TESTS) + "/fonts/bravura_metadata.json");
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    const QJsonObject advances = QJsonDocument::fromJson(meta.readAll()).object().value("glyphAdvanceWidths").toObject();
    QFile names(QString::fromLatin1(TESSIL_CORPUS_DIR) + "/../fonts-data/glyphnames.json");
    QJsonObject smufl;
    if (names.open(QIODevice::ReadOnly))
        smufl = QJsonDocument::fromJson(names.readAll()).object();
    QRawFont bravura(QString::fromLatin1(TESSIL_SHARE_DIR_FOR_TESTS) + "/fonts/Bravura.otf", 100);
    ASSERT_TRUE(bravura.isValid());
    int rows = 0;
    for (const MusicFace& face : MusicFaces()) {
        int last = -1;
        for (const MusicChar& ch : face.Chars) {
            EXPECT_GT(static_cast<int>(ch.Code), last) << face.Name << ": rows sorted by code";
            last = ch.Code;
            if (ch.Path != MusicPath::None) {   // a path row has no glyphs
                EXPECT_EQ(ch.Count, 0);
                EXPECT_GT(ch.PathWidth, 0);
                continue;
            }
            if (ch.Blank) {   // a code drawn as nothing
                EXPECT_EQ(ch.Count, 0);
                EXPECT_TRUE(ch.Text.empty());
                continue;
            }
            if (!ch.Text.empty()) {   // a text row: a text face, no glyphs
                EXPECT_EQ(ch.Count, 0);
                EXPECT_FALSE(ch.TextFace.empty());
                EXPECT_GT(ch.TextScale, 0);
                continue;
            }
            if (ch.Paired) {   // articulations: the form above, then below
                ASSERT_EQ(ch.Count, 2);
                EXPECT_TRUE(ch.Glyphs[0].Name.ends_with("Above")) << ch.Glyphs[0].Name;
                EXPECT_TRUE(ch.Glyphs[1].Name.ends_with("Below")) << ch.Glyphs[1].Name;
            }
            ASSERT_GE(ch.Count, 1);
            ASSERT_LE(ch.Count, 3);
            for (int i = 0; i < ch.Count; ++i) {
                const MusicGlyph& g = ch.Glyphs[i];
                const QString name = QString::fromUtf8(g.Name.data(), static_cast<qsizetype>(g.Name.size()));
                EXPECT_TRUE(advances.contains(name)) << name.toStdString();
                EXPECT_TRUE(bravura.supportsCharacter(static_cast<uint>(g.CodePoint))) << name.toStdString();
                if (!smufl.isEmpty()) {
                    const QString cp = "U+" + QString::number(static_cast<uint>(g.CodePoint), 16).toUpper();
                    EXPECT_EQ(smufl.value(name).toObject().value("codepoint").toString(), cp) << name.toStdString();
                }
                ++rows;
            }
        }
    }
    EXPECT_GE(rows, 3);
}

} // namespace test_plat_canvas
} // namespace
