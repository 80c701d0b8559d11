// The drawing back-end without a target: the recording and measuring
// surfaces, font sizing, rotated text and the key-signature placement.

#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_SVGObjects.h"
#include "tests/support/comma_locale.h"

namespace {
namespace test_zor_svg {

using namespace plat;

namespace {

// Drives the drawing code without a screen or file and compares what comes out as text or boxes.
// TRecord_Canvas turns each call into one line, which Replay can feed to another canvas, so equal
// lines mean an equal drawing. keySig wraps this for the key-signature functions, drawing at 100,
// 200 so that offsets can be read off the expected lines. TMeasure_Canvas instead collects the
// rectangle each operation covers, with FixedMeasurer supplying round text sizes that do not
// depend on installed fonts.
std::vector<std::string> keySig(void (*draw)(TZor_Canvas&, int, int, int, double, bool), int count, double scale,
                                bool flag)
{
    TRecord_Canvas rec;
    draw(rec, 100, 200, count, scale, flag);
    return rec.Lines();
}

// Every character 10 wide; ascent 8, descent 2.
class FixedMeasurer : public TextMeasurer {
public:
    TSize TextExtent(const TFont&, std::string_view text) const override
    {
        // The height 10 must stay the sum of ascent 8 and descent 2 in Metrics, or the boxes for
        // top, baseline and bottom alignment would no longer agree.
        return {static_cast<int>(text.size()) * 10, 10};
    }
    TTextMetric Metrics(const TFont&) const override { return {8, 2}; }
};

} // namespace

TEST(ZorSvgKeySignature, PlacementTableAtScaleOne)
{
    using V = std::vector<std::string>;
    // Signs stand 26 apart. With the flag set this pattern uses "G", and its heights relative to
    // 200 are 0, -40, -10, -60, -20, -70 and -30.
    EXPECT_EQ(keySig(DrawKeySignatureTreble2, 7, 1.0, true),
              (V{"TextOut 100 200 \"G\"", "TextOut 126 160 \"G\"", "TextOut 152 190 \"G\"", "TextOut 178 140 \"G\"",
                 "TextOut 204 180 \"G\"", "TextOut 230 130 \"G\"", "TextOut 256 170 \"G\""}));
    // Without the flag the letter changes to "H", while this pattern keeps its heights; only the
    // flat pattern below moves.
    EXPECT_EQ(keySig(DrawKeySignatureBass2, 7, 1.0, false),
              (V{"TextOut 100 200 \"H\"", "TextOut 126 230 \"H\"", "TextOut 152 190 \"H\"", "TextOut 178 220 \"H\"",
                 "TextOut 204 250 \"H\"", "TextOut 230 210 \"H\"", "TextOut 256 240 \"H\""}));
    EXPECT_EQ(keySig(DrawKeySignatureFlats2, 7, 1.0, true),
              (V{"TextOut 100 200 \"F\"", "TextOut 126 170 \"F\"", "TextOut 152 210 \"F\"", "TextOut 178 180 \"F\"",
                 "TextOut 204 220 \"F\"", "TextOut 230 190 \"F\"", "TextOut 256 230 \"F\""}));
    // Naturals of the flat pattern sit trunc(16 x scale) lower.
    EXPECT_EQ(keySig(DrawKeySignatureFlats2, 3, 1.0, false),
              (V{"TextOut 100 216 \"H\"", "TextOut 126 186 \"H\"", "TextOut 152 226 \"H\""}));
}

TEST(ZorSvgKeySignature, ScaledStepsTruncateEachTerm)
{
    using V = std::vector<std::string>;
    // Halves of 26, -40 and -10: x grows by 13, and y becomes 200 - 20 = 180 and 200 - 5 = 195.
    EXPECT_EQ(keySig(DrawKeySignatureTreble2, 3, 0.5, true),
              (V{"TextOut 100 200 \"G\"", "TextOut 113 180 \"G\"", "TextOut 126 195 \"G\""}));
    // 0.3: x steps trunc(7.8) = 7 and trunc(15.6) = 15; y trunc(-12) and trunc(-3).
    EXPECT_EQ(keySig(DrawKeySignatureTreble2, 3, 0.3, true),
              (V{"TextOut 100 200 \"G\"", "TextOut 107 188 \"G\"", "TextOut 115 197 \"G\""}));
    // Flats at 0.3 without the flag: trunc(4.8) = 4 lower; -9 truncates toward zero.
    EXPECT_EQ(keySig(DrawKeySignatureFlats2, 2, 0.3, false), (V{"TextOut 100 204 \"H\"", "TextOut 107 195 \"H\""}));
    // There are seven places, so a count of 12 is cut to 7, and zero or a negative count draws
    // nothing.
    EXPECT_EQ(keySig(DrawKeySignatureBass2, 12, 1.0, true).size(), 7u);
    EXPECT_TRUE(keySig(DrawKeySignatureBass2, 0, 1.0, true).empty());
    EXPECT_TRUE(keySig(DrawKeySignatureBass2, -3, 1.0, true).empty());
}

TEST(ZorSvgFonts, SetFontScalesByPixelsPerInchApplyFontSettingDoesNot)
{
    struct Case {
        int ppi, size, expected;
    };
    // The size is multiplied by 96 / ppi and rounded: 12 at 120 gives 9.6, so 10. An exact half
    // goes to the even number, as 5 at 192 gives 2.5 and then 2. Huge sizes are cut to 360 before
    // scaling, which is why 2000000000 at 600 ends as 360 x 96 / 600 = 57.6, so 58.
    for (Case c : {Case{96, 12, 12}, Case{120, 12, 10}, Case{600, 10, 2}, Case{72, 9, 12}, Case{192, 5, 2},
                   Case{96, 2147483647, 360}, Case{600, 2000000000, 58}}) {
        // The first argument is the kind that GetKind reports, the second the pixels per inch.
        TRecord_Canvas rec(1, c.ppi);
        rec.SetFont("Arial", c.size, clRed, fsBold);
        EXPECT_EQ(rec.GetFontSize(), c.expected) << c.ppi << " " << c.size;
        EXPECT_EQ(rec.Font().Charset, ANSI_CHARSET);
        rec.SetFontDefaultCharset("Arial", c.size, clRed, fsBold);
        EXPECT_EQ(rec.GetFontSize(), c.expected);
        EXPECT_EQ(rec.Font().Charset, DEFAULT_CHARSET);
    }
    struct Zoom {
        int size;
        double zoom;
        int expected;
    };
    // Sizes out of the setting's range (as a damaged file holds them) are
    // kept within it before the zoom applies.
    for (Zoom z : {Zoom{10, 1.25, 12}, Zoom{10, 1.35, 14}, Zoom{10, 1.0, 10}, Zoom{3, 0.5, 2},
                   Zoom{2000000000, 2.0, 720}, Zoom{2147483647, 1.0, 360}, Zoom{-2147483647 - 1, 1.0, 1},
                   Zoom{0, 1.0, 1}, Zoom{360, 1e300, 1000000}, Zoom{10, -1.0, 1}}) {
        // At 600 pixels per inch SetFont would turn 10 into 2. The sizes expected here show that
        // ApplyFontSetting leaves the resolution out.
        TRecord_Canvas rec(0, 600);
        TFontSetting s;
        s.Size = z.size;
        s.Zoom = z.zoom;
        s.Color = 0x123456;
        s.Style = fsItalic;
        rec.ApplyFontSetting(s);
        EXPECT_EQ(rec.GetFontSize(), z.expected) << z.zoom;
        EXPECT_EQ(rec.GetFontColor(), 0x123456u);
        EXPECT_EQ(rec.GetFontStyle(), fsItalic);
    }
}

TEST(ZorSvgRecord, LogsEachOperationAsOneLine)
{
    TRecord_Canvas rec;
    rec.SetPen(2, TPenStyle::psDash, RGB(1, 2, 3));
    rec.SetBrush(TBrushStyle::bsClear, clRed);
    rec.Rectangle(1, 2, 30, 40);
    rec.DrawLineWidth(0, 0, 10, 0, clBlue, 0);
    EXPECT_EQ(rec.Pen().Width, 1);   // width 0 draws a one-unit line
    rec.DrawLineWidth(0, 0, 10, 0, clBlue, -4);
    EXPECT_EQ(rec.Pen().Width, 1);
    // The count of 9 exceeds the three points given, and the log shows 3: the canvas must not read
    // past the end of the list.
    rec.FillPathPolygon({{0, 0}, {5, 0}, {5, 5}}, 9);
    rec.Circle(10, 10, 4);
    // SetTextAlign returns the previous setting, 0 at the start. The log has the new one as a
    // number: 6 for centre plus 8 for bottom is 14.
    EXPECT_EQ(rec.SetTextAlign(TA_CENTER | TA_BOTTOM), 0);
    rec.TextOut(5, 6, "a \"q\"");
    // Pen width 3 around a frame 4 wide and 5 high from 1, 1, so the far corner is 1 + 4 = 5 and 1
    // + 5 = 6. The closing line returns to the start.
    DrawRectFrame(rec, 1, 1, 3, 4, 5, clGreen);
    // Colours are logged with blue in the high byte, so RGB(1, 2, 3) reads $030201. Line widths
    // are logged as they were passed, 0 and -4, although the pen was given 1. Quotes inside text
    // are escaped so that Replay can find the end of the string.
    EXPECT_EQ(rec.Text(),
              "SetPen 2 psDash $030201\n"
              "SetBrush bsClear $0000FF\n"
              "Rectangle 1 2 30 40\n"
              "DrawLineWidth 0 0 10 0 $FF0000 0\n"
              "DrawLineWidth 0 0 10 0 $FF0000 -4\n"
              "FillPathPolygon 3 0,0 5,0 5,5\n"
              "Circle 10 10 4\n"
              "SetTextAlign 14\n"
              "TextOut 5 6 \"a \\\"q\\\"\"\n"
              "SetPen 3 psSolid $008000\n"
              "MoveTo 1 1\n"
              "LineTo 5 1\n"
              "LineTo 5 6\n"
              "LineTo 1 6\n"
              "LineTo 1 1\n");

    TRecord_Canvas again;
    TRecord_Canvas::Replay(rec.Lines(), again);
    EXPECT_EQ(again.Lines(), rec.Lines());
}

TEST(ZorSvgRecord, FontZoomIsLoggedAndReplayedWithAPointInEveryNumberLocale)
{
    struct Case {
        double zoom;
        const char* text;
        int size;   // of a 10 point font at 600 pixels per inch
    };
    // A zoom that is not a number leaves the line out, as any bad line.
    TRecord_Canvas bad;
    // A decimal comma makes the zoom unreadable in either locale, since the log is always written
    // with a point.
    TRecord_Canvas::Replay({"ApplyFontSetting \"Arial\" 10 1,5 $000000 0"}, bad);
    EXPECT_TRUE(bad.Lines().empty());
    const bool both = InPointAndCommaLocale([&](bool comma) {
        // The texts carry up to 17 significant digits, enough to read back the very same double;
        // that is why 1.35 shows a trailing 1.
        for (const Case c : {Case{1.35, "1.3500000000000001", 14}, Case{1.0, "1", 10}, Case{0.5, "0.5", 5},
                             Case{1e300, "1.0000000000000001e+300", 1000000}}) {
            TRecord_Canvas rec(0, 600);
            TFontSetting s;
            s.Name = "Arial";
            s.Size = 10;
            s.Zoom = c.zoom;
            rec.ApplyFontSetting(s);
            // A failed ASSERT only leaves the lambda, not the whole test, so the other locale can
            // still run.
            ASSERT_EQ(rec.Lines().size(), 1u);
            EXPECT_EQ(rec.Lines()[0], "ApplyFontSetting \"Arial\" 10 " + std::string(c.text) + " $000000 0")
                << (comma ? "comma locale" : "C");
            TRecord_Canvas again(0, 600);
            TRecord_Canvas::Replay(rec.Lines(), again);
            EXPECT_EQ(again.Lines(), rec.Lines());
            EXPECT_EQ(again.GetFontSize(), c.size) << c.text;
        }
    });
    if (!both)
        GTEST_SKIP() << "no locale with a decimal comma can be made";
}

TEST(ZorSvgRecord, RotatedTextKeepsTheFontAndLeavesBaselineAlignment)
{
    TRecord_Canvas rec;
    rec.SetFont("Arial", 10, clBlack, 0);
    rec.SetTextAlign(TA_CENTER);
    // Clear drops the logged lines but not the state: the alignment set above is still TA_CENTER
    // three lines on.
    rec.Clear();
    rec.TextOutRotated(10, 20, "Orv6", "", 30, 90);   // empty: nothing at all
    EXPECT_TRUE(rec.Lines().empty());
    EXPECT_EQ(rec.TextAlign(), TA_CENTER);
    rec.TextOutRotated(10, 20, "Orv6", "vvv", 30, 90);
    // The call is logged as a single line, although it also changes the alignment to the baseline;
    // the font is put back afterwards.
    EXPECT_EQ(rec.Text(), "TextOutRotated 10 20 \"Orv6\" \"vvv\" 30 90\n");
    EXPECT_EQ(rec.TextAlign(), TA_BASELINE);
    EXPECT_EQ(rec.Font().Name, "Arial");
    EXPECT_EQ(rec.GetFontSize(), 10);
    EXPECT_EQ(rec.Font().Escapement, 0);
}

TEST(ZorSvgMeasure, BoxesFollowAlignmentAndRotation)
{
    FixedMeasurer m;
    TMeasure_Canvas c(m);
    c.TextOut(10, 20, "abc");                       // top-left: cell below and right
    c.SetTextAlign(TA_RIGHT | TA_BASELINE);
    c.TextOut(100, 50, "ab");
    c.SetTextAlign(TA_CENTER | TA_BOTTOM);
    c.TextOut(200, 50, "abcd");
    c.TextOutRotated(300, 100, "Arial", "abc", 12, 90);   // upwards from the baseline
    c.Rectangle(5, 6, 1, 2);
    c.SetPen(3, TPenStyle::psSolid, clBlack);
    c.MoveTo(0, 0);
    c.LineTo(10, 0);
    ASSERT_EQ(c.Boxes().size(), 6u);
    EXPECT_EQ(c.Boxes()[0].Rect, (TRect{10, 20, 40, 30}));
    // Baseline at y 50 with ascent 8 and descent 2 gives 42 to 52; right alignment puts the 20
    // wide text at 80 to 100.
    EXPECT_EQ(c.Boxes()[1].Rect, (TRect{80, 42, 100, 52}));
    EXPECT_EQ(c.Boxes()[2].Rect, (TRect{180, 40, 220, 50}));
    EXPECT_EQ(c.Boxes()[3].Operation, "TextOutRotated");
    // Turned by 90 degrees, the ascent points left and the descent right of x = 300, giving 292 to
    // 302, and the 30 long text runs up from 100 to 70.
    EXPECT_EQ(c.Boxes()[3].Rect, (TRect{292, 70, 302, 100}));
    // The corners were passed in reverse order; the box is sorted so that left and top are the
    // smaller values.
    EXPECT_EQ(c.Boxes()[4].Rect, (TRect{1, 2, 5, 6}));
    // A pen 3 wide reaches one pixel to each side of the line. Right and bottom are exclusive, so
    // they come to 10 + 2 = 12 and 0 + 2 = 2.
    EXPECT_EQ(c.Boxes()[5].Rect, (TRect{-1, -1, 12, 2}));
    EXPECT_EQ(c.Bounds(), (TRect{-1, -1, 302, 100}));
    c.Clear();
    c.TextOut(0, 0, "");
    // Empty text leaves no box, and without boxes the bounds are an empty rectangle.
    EXPECT_EQ(c.Bounds(), (TRect{}));
}

TEST(ZorSvgObjects, MarkersOnlyOnKindFive)
{
    TRecord_Canvas svg(5), screen(1);
    AddSvgMarker(svg, 960, 120, "bar 2");
    AddSvgMarker(screen, 960, 120, "bar 2");
    ASSERT_NE(svg.SvgMarkers(), nullptr);
    ASSERT_EQ(svg.SvgMarkers()->Count(), 1);
    auto* m = dynamic_cast<TSVG_MarkerObject*>(svg.SvgMarkers()->First());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Kind, 6);
    EXPECT_EQ(m->Tick, 960);
    EXPECT_EQ(m->X, 120);
    EXPECT_EQ(m->Text, "bar 2");
    // A canvas of another kind has no marker list at all, so callers must test the pointer before
    // using it.
    EXPECT_EQ(screen.SvgMarkers(), nullptr);
}

} // namespace test_zor_svg
} // namespace
