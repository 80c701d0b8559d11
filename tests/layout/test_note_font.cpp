/*
 * Checks helpers that pack a text and its font choice into one string, measure and draw such
 * strings, scale four font settings to a zoom and resolution, and place notes and rests by staff
 * step. Encoding, decoding and drawing share one text format, so the tests feed one function's
 * result to the next. Drawing goes to a recording canvas with fixed character sizes, which makes
 * the expected boxes plain arithmetic. The font settings and MainSettings are globals, so tests
 * that fill them clear them at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_StrCounter.h"
#include "layout/u_NoteFont.h"

namespace {
namespace test_note_font {

TEST(NoteFont, TextContains)
{
    EXPECT_TRUE(TextContains("Hal-le", "-"));
    EXPECT_TRUE(TextContains("lu_", "_"));
    EXPECT_FALSE(TextContains("Halle", "-"));
    EXPECT_FALSE(TextContains("", "-"));
    // An empty search text counts as not found, where std::string::find would report position 0.
    EXPECT_FALSE(TextContains("abc", ""));
}

TEST(NoteFont, LineBreakTextAndPenWidth)
{
    EXPECT_TRUE(IsLineBreakText("\t"));
    EXPECT_TRUE(IsLineBreakText("\n"));
    EXPECT_TRUE(IsLineBreakText("\r"));
    // Only a single break character counts, so the pair is refused.
    EXPECT_FALSE(IsLineBreakText("\r\n"));
    EXPECT_FALSE(IsLineBreakText(""));
    EXPECT_FALSE(IsLineBreakText(" "));

    TRecord_Canvas c;
    SetPenWidthAtLeastOne(c, 0);
    EXPECT_EQ(c.Pen().Width, 1);
    SetPenWidthAtLeastOne(c, 3);
    EXPECT_EQ(c.Pen().Width, 3);
}

TEST(NoteFont, EncodeFontText)
{
    const std::string t = EncodeFontText("rit.", 1, 0, true, false, false, false, 12, "Arial");
    // After the @F mark come alignment, reserved code, style and size, each written one higher
    // than its value: alignment 1 gives 2, size 12 gives 13. The literal is split before Arial
    // because its A is a hex digit and would join the escape in front of it.
    EXPECT_EQ(t, std::string("rit.@F\x02\x01\x03\x0D") + "Arial");
    // The reserved code is always written as 0.
    EXPECT_EQ(EncodeFontText("rit.", 1, 7, true, false, false, false, 12, "Arial"), t);
    // The style byte adds 2 for bold, 4 for italic and 24 for underline with frame, plus the
    // common 1; all four together give 2 + 4 + 24 + 1 = 31.
    struct Case {
        int alignment;
        bool bold, italic, underline, frame;
        int size;
        char align, style, sz;
    } cases[] = {
        {0, false, false, false, false, 1, 1, 1, 2},
        {2, false, true, false, false, 8, 3, 5, 9},
        {1, false, false, true, true, 30, 2, 25, 31},
        {0, true, true, true, true, 100, 1, 31, 101},
    };
    for (const Case& c : cases) {
        const std::string s = EncodeFontText("Allegro", c.alignment, 0, c.bold, c.italic, c.underline, c.frame,
                                             c.size, "Times New Roman");
        EXPECT_EQ(s, std::string("Allegro@F") + c.align + '\x01' + c.style + c.sz + "Times New Roman");
        const TDecodedText d = DecodeTextCode(s);
        EXPECT_TRUE(d.Decoded);
        EXPECT_EQ(d.Alignment, c.alignment);
        EXPECT_EQ(d.Size, c.size);
        EXPECT_EQ(d.Bold, c.bold);
        EXPECT_EQ(d.Framed, c.frame);
    }
}

TEST(NoteFont, InitNoteFontMetricsAtTwoZoomsAndResolutions)
{
    // Sizes are base times zoom, cut to whole numbers: 43 x 0.32 = 13.76 gives 13 and 115 x 0.32 =
    // 36.8 gives 36. The factor is 96 / ppi, so 600 gives 0.16.
    struct Case {
        double zoom;
        int ppi;
        int size, sizeTab;
        double factor;
    } cases[] = {
        {0.32, 96, 13, 36, 1.0},      // page view on a screen
        {2.0, 600, 86, 230, 0.16},    // printer and PDF
        {0.2, 96, 8, 23, 1.0},        // fixed strip
        {1.0, 600, 43, 115, 0.16},
    };
    for (const Case& c : cases) {
        ResetNoteFontSettings();
        MusicFontSetting.Frame = true;
        NotenFontSetting.Adjust = 2;
        InitNoteFontMetrics(43, 115, c.ppi, c.zoom);
        const TFontSetting* all[] = {&MusicFontSetting, &SymbolFontSetting, &ChordFontSetting, &NotenFontSetting};
        const char* names[] = {"Orv6", "Orv6 Symbole", "Orv5a Chords", "Orv6 Noten"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(all[i]->Name, names[i]);
            EXPECT_EQ(all[i]->Size, c.size) << c.zoom;
            EXPECT_EQ(all[i]->SizeTab, c.sizeTab) << c.zoom;
            EXPECT_DOUBLE_EQ(all[i]->Zoom, c.factor);
            EXPECT_EQ(all[i]->ColBack, 0xFFFFFF);
            EXPECT_EQ(all[i]->Color, 0);
            EXPECT_EQ(all[i]->Style, 0);
        }
        // Frame and Adjust are left as they were.
        EXPECT_TRUE(MusicFontSetting.Frame);
        EXPECT_EQ(NotenFontSetting.Adjust, 2);
        // The drawn size follows the zoom, not the resolution.
        EXPECT_EQ(FontSettingPoints(MusicFontSetting), RoundHalfEven(c.size * c.factor));
    }
    ResetNoteFontSettings();
}

TEST(NoteFont, TextRectCentred)
{
    TRecord_Canvas c;   // each character half the em wide, cell 1.25 em
    c.SetFontSize(12);  // em 16 pixels
    // Seven characters of 8 pixels make 56, so the box starts at -28; the height is 1.25 x 16 =
    // 20. The last two numbers are width and height, not right and bottom.
    EXPECT_EQ(TextRectCentred(c, "Allegro"), (plat::TRect{-28, 0, 56, 20}));
    EXPECT_EQ(TextRectCentred(c, "Fis"), (plat::TRect{-12, 0, 24, 20}));
}

TEST(NoteFont, DrawSymbolTextBoxes)
{
    // For alignment 0, 1 and 2 the 56 pixel wide text starts at the anchor, half its width before
    // it, or its full width before it.
    struct Case {
        int alignment;
        int left;
    } cases[] = {{0, 0}, {1, -28}, {2, -56}};
    for (const Case& k : cases) {
        TRecord_Canvas c;
        const std::string t = EncodeFontText("Allegro", k.alignment, 0, true, false, true, false, 12, "Arial");
        // size round(trunc(12 x 5 x 0.2) x 96 / 96) = 12 points, em 16
        EXPECT_EQ(DrawSymbolText(c, t, 0.2), (plat::TRect{k.left, -16, 56, 20})) << k.alignment;
        EXPECT_EQ(c.Font().Name, "Arial");
        EXPECT_EQ(c.Font().Style, plat::fsBold | plat::fsUnderline);
        EXPECT_EQ(c.Font().Size(), 12);
    }
    // On a 600-dpi target the size is scaled back to keep the pixel height
    // of the screen: round(trunc(12 x 5 x 2) x 96 / 600) = 19 points.
    TRecord_Canvas pdf(3, 600);
    (void)DrawSymbolText(pdf, EncodeFontText("Fine", 0, 0, false, true, false, false, 12, "Arial"), 2.0);
    EXPECT_EQ(pdf.Font().Size(), 19);
    EXPECT_EQ(pdf.Font().Style, plat::fsItalic);

    // Dynamics letters of the music face get the low box of the letters.
    TRecord_Canvas d;
    const std::string mf = EncodeFontText("mf", 1, 0, false, false, false, false, 12, "Orv6");
    EXPECT_EQ(DrawSymbolText(d, mf, 0.2), (plat::TRect{-8, -5, 16, 6}));   // h 20: div 3 = 6
    // Other letters, or another face, keep the text box.
    EXPECT_EQ(DrawSymbolText(d, EncodeFontText("cresc.", 0, 0, false, false, false, false, 12, "Orv6"), 0.2),
              (plat::TRect{0, -16, 48, 20}));
    EXPECT_EQ(DrawSymbolText(d, EncodeFontText("mf", 0, 0, false, false, false, false, 12, "Arial"), 0.2),
              (plat::TRect{0, -16, 16, 20}));
}

TEST(NoteFont, ClampStepToStaff)
{
    // Even directions cap the step at R + above and odd ones raise it to R - below, where R
    // depends on the staff kind. For kind 5 R is 21, so step 50 going down with above 3 ends at
    // 24.
    struct Case {
        int step, direction, kind, above, below, result;
    } cases[] = {
        {40, 2, 0, 4, 4, 37},   // down: at most R + above (33 + 4)
        {30, 2, 0, 4, 4, 30},
        {40, 4, 0, 4, 4, 37},
        {20, 1, 0, 4, 4, 29},   // up: at least R - below
        {35, 3, 0, 4, 4, 35},
        {10, 1, 2, 2, 3, 18},   // bass: R 21
        {10, 1, 6, 0, 0, 27},   // kind 6: R 27
        {10, 1, 7, 0, 0, 25},   // kind 7: R 25
        {50, 2, 5, 3, 0, 24},
        {5, 1, 0, 0, 40, 5},    // 33 - 40 below 0: unchanged
        {300, 2, 0, 300, 0, 300}, // min(300, 333) above 255: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampStepToStaff(c.step, c.direction, c.kind, c.above, c.below), c.result)
            << c.step << " dir " << c.direction << " kind " << c.kind;
}

TEST(NoteFont, SmallestStepGap)
{
    // The third and fourth arguments are the first index and the number of values, so n values
    // give n - 1 gaps. The result starts as a - b, drops to the smallest gap found and is held at
    // 1 or more.
    const std::int32_t v[16] = {30, 32, 33, 37, 37, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
    EXPECT_DOUBLE_EQ(SmallestStepGap(40, 30, 1, 3, v), 1.0);   // |33 - 32| = 1
    EXPECT_DOUBLE_EQ(SmallestStepGap(40, 30, 0, 2, v), 2.0);   // only 32 - 30
    EXPECT_DOUBLE_EQ(SmallestStepGap(3, 30, 0, 2, v), 1.0);    // a - b below 0: 0, then 1
    EXPECT_DOUBLE_EQ(SmallestStepGap(40, 30, 2, 3, v), 1.0);   // 37 - 37 = 0 gives 1
    EXPECT_DOUBLE_EQ(SmallestStepGap(9, 2, 5, 1, v), 7.0);     // no pair: a - b
    EXPECT_DOUBLE_EQ(SmallestStepGap(50, 10, 14, 2, v), 40.0); // last pair 0 -> 40
    // A third value would be index 16, one past the array, and the checked access throws.
    EXPECT_THROW((void)SmallestStepGap(50, 10, 14, 3, v), zor::ZorError);
}

TEST(NoteFont, RestStepsInBeamPerStaffKind)
{
    // The rows cover staff kinds 0 to 15 once each. Code 13 takes the long column and code 14 the
    // short one; the low step is the same for both, and for kinds 2, 5 and 10 so is the high one.
    struct Case {
        int kind, highLong, highShort, low;
    } cases[] = {
        {0, 32, 30, 37},  {3, 32, 30, 37},  {4, 32, 30, 37},  {8, 32, 30, 37},  {9, 32, 30, 37},
        {11, 32, 30, 37}, {12, 32, 30, 37}, {15, 32, 30, 37}, {2, 18, 18, 25},  {5, 18, 18, 25},
        {10, 18, 18, 25}, {6, 26, 24, 31},  {1, 24, 22, 29},  {7, 24, 22, 29},  {13, 24, 22, 29},
        {14, 24, 22, 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RestStepsInBeam(13, c.kind), (TRestSteps{c.highLong, c.low})) << c.kind;
        EXPECT_EQ(RestStepsInBeam(14, c.kind), (TRestSteps{c.highShort, c.low})) << c.kind;
    }
}

TEST(NoteFont, ControlPointMarker)
{
    TRecord_Canvas c;
    DrawControlPointMarker(c, {100, 50});
    ASSERT_EQ(c.Lines().size(), 1u);
    // The marker reaches 4 pixels to each side of the point.
    EXPECT_EQ(c.Lines()[0], "Rectangle 96 46 104 54");
}

TEST(NoteFont, FreeTextFontDefaults)
{
    MainSettings.reset();
    TFontSetting s = LoadFreeTextFontDefaults();
    EXPECT_EQ(s.Name, "Arial");
    EXPECT_EQ(s.Size, 48);
    EXPECT_EQ(s.Style, 0);
    EXPECT_FALSE(s.Frame);

    MainSettings = std::make_unique<TConfigFile>("test.cfd", 998);
    MainSettings->SetString(3080, "Times New Roman");
    MainSettings->SetInteger(3081, 60);
    MainSettings->SetBoolean(3082, true);
    // Items 3082, 3084 and 3085 come back as bold, underline and frame; 3083 stays unset, and no
    // italic appears in the style.
    MainSettings->SetBoolean(3084, true);
    MainSettings->SetBoolean(3085, true);
    MainSettings->SetInteger(3086, 2);
    MainSettings->SetInteger(3087, 0x0000FF);
    s = LoadFreeTextFontDefaults();
    EXPECT_EQ(s.Name, "Times New Roman");
    EXPECT_EQ(s.Size, 60);
    EXPECT_EQ(s.Style, plat::fsBold | plat::fsUnderline);
    EXPECT_TRUE(s.Frame);
    EXPECT_EQ(s.Adjust, 2);
    EXPECT_EQ(s.Color, 0x0000FF);
    MainSettings.reset();
}

} // namespace test_note_font
} // namespace
