// LED digits, level meters and faders as recorded drawing operations.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_Fader.h"
#include "Zor_Lib/zor_scl.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/support/recorded_ops.h"
#include "tests/support/canvas_probe.h"

namespace {
namespace test_zor_Fader {

namespace {

// Tail of a recorded line drawn with the aqua pen. Colours are written blue, green, red, so
// $FFFF00 is aqua and $0000FF is red.
const std::string aqua = " pen 1 0 $FFFF00 mode 13";

} // namespace

TEST(ZorLED, DigitsStandWhereTheBoxAndTextLengthSay)
{
    plat::RecordingCanvas c;
    // The box for n places is 7 * n - 2 pixels wide and 9 high, so three places give 19.
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_zero, 7);
    EXPECT_EQ(c.Lines().front(), "Rectangle 0 0 19 9 pen 1 0 $000000 mode 13 brush 0 $000000");
    // A lone digit stands at 8. Its horizontal strokes run from 1 to 4 pixels right of that, and
    // its right-hand strokes stand at 8 + 4 = 12. A "7" is the top stroke and both right-hand
    // ones.
    EXPECT_EQ(opsStartingWith(c, "LineTo"), (std::vector<std::string>{"LineTo 9 0 12 0" + aqua, "LineTo 12 1 12 4" + aqua,
                                                           "LineTo 12 5 12 8" + aqua}));
    c.Clear();
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_zero, 8);
    // An "8" lights all seven strokes of a digit.
    EXPECT_EQ(opsStartingWith(c, "LineTo").size(), 7u);
    // 127: digits at 13, 6 and -1 (the last first)
    c.Clear();
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_zero, 127);
    const auto l = opsStartingWith(c, "LineTo");
    // Strokes in drawing order: three for "7", five for "2" and two for "1". The "2" therefore
    // starts at index 3 and the "1" at index 8.
    ASSERT_EQ(l.size(), 3u + 5u + 2u);
    EXPECT_EQ(l[0], "LineTo 14 0 17 0" + aqua);   // "7" at 13
    EXPECT_EQ(l[3], "LineTo 7 0 10 0" + aqua);    // "2" at 6
    EXPECT_EQ(l[8], "LineTo 3 1 3 4" + aqua);     // "1" at -1
    // -1: the minus sign lights the middle only
    c.Clear();
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_zero, -1);
    // Digits are drawn from the last to the first, so the sign comes at the end of the record. It
    // stands at 4, which puts its stroke from 5 to 8.
    EXPECT_EQ(opsStartingWith(c, "LineTo").back(), "LineTo 5 4 8 4" + aqua);
    // nb_one shows 0 as "1"; nb_hex 255 as "FF" (at 12 and 5)
    c.Clear();
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_one, 0);
    EXPECT_EQ(opsStartingWith(c, "LineTo"), (std::vector<std::string>{"LineTo 12 1 12 4" + aqua, "LineTo 12 5 12 8" + aqua}));
    c.Clear();
    DrawLEDNumber(c, 0, 0, plat::clAqua, plat::clBlack, 3, nb_hex, 255);
    const auto h = opsStartingWith(c, "LineTo");
    // Each "F" has four strokes, so the left one begins at index 4.
    ASSERT_EQ(h.size(), 8u);
    EXPECT_EQ(h[0], "LineTo 13 0 16 0" + aqua);
    EXPECT_EQ(h[4], "LineTo 6 0 9 0" + aqua);
    // five places: 1000 from X + 24, the box 33 wide
    c.Clear();
    DrawLEDNumber(c, 10, 3, plat::clAqua, plat::clBlack, 5, nb_zero, 1000);
    // Five places make 7 * 5 - 2 = 33 pixels, so the box ends at 10 + 33 = 43 and 3 + 9 = 12.
    EXPECT_EQ(c.Lines().front(), "Rectangle 10 3 43 12 pen 1 0 $000000 mode 13 brush 0 $000000");
    EXPECT_EQ(opsStartingWith(c, "LineTo")[0], "LineTo 35 3 38 3" + aqua);   // "0" top at 34
}

TEST(ZorMeter, HorizontalSegmentsAndColours)
{
    plat::RecordingCanvas c;
    int last = 0;
    DrawMeterH(c, 0, 0, true, 127, last);
    EXPECT_EQ(last, 127);
    const auto l = opsStartingWith(c, "LineTo");
    ASSERT_EQ(l.size(), 11u);
    // Segment i stands at x = 2 * i + 3. Segments 0 to 6 are aqua, 7 and 8 yellow, 9 and 10 red.
    for (int i = 0; i <= 10; ++i) {
        const char* col = i <= 6 ? "$FFFF00" : i <= 8 ? "$00FFFF" : "$0000FF";
        EXPECT_EQ(l[i], "LineTo " + std::to_string(2 * i + 3) + " 3 " + std::to_string(2 * i + 3) + " 16 pen 1 0 " +
                            col + " mode 13")
            << i;
    }
    // 70 gives 6 segments, 64 gives 5; a lower value draws nothing but is kept
    struct Case {
        int value;
        std::size_t lines;
    } cases[] = {{70, 7}, {64, 6}};
    // The counts fit value * 10 / 127 rounded to the nearest segment: 70 gives 5.51 and so 6, 64
    // gives 5.04 and so 5. Segment 0 is drawn too, hence one line more than the segment number.
    for (auto k : cases) {
        c.Clear();
        // The last value is passed by reference and updated, so each case needs its own start at
        // 0. Carried over, 64 after 70 would be a fall and draw nothing.
        int from = 0;
        DrawMeterH(c, 0, 0, true, k.value, from);
        EXPECT_EQ(opsStartingWith(c, "LineTo").size(), k.lines) << k.value;
    }
    c.Clear();
    DrawMeterH(c, 0, 0, true, 40, last);
    // DrawMeterH paints rising values only; darkening is left to ClearMeterH. The stored value
    // still moves to 40, which is why the next call starts at segment 3.
    EXPECT_TRUE(c.Lines().empty());
    EXPECT_EQ(last, 40);
    DrawMeterH(c, 0, 0, false, 127, last);   // from 3 to 10, silver while disabled
    const auto s = opsStartingWith(c, "LineTo");
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0], "LineTo 9 3 9 16 pen 1 0 $C0C0C0 mode 13");
    // falling: segments from the new value up to the old one go black
    c.Clear();
    ClearMeterH(c, 0, 0, 64, last);
    const auto b = opsStartingWith(c, "LineTo");
    // 64 is segment 5 at x = 2 * 5 + 3 = 13, and segments 5 to 10 make six lines.
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b.front(), "LineTo 13 3 13 16 pen 1 0 $000000 mode 13");
    EXPECT_EQ(last, 64);
}

TEST(ZorMeter, VerticalSlotsAndColours)
{
    plat::RecordingCanvas c;
    DrawMeterVBack(c, 5, 10);
    const auto f = opsStartingWith(c, "FillRect");
    // The 18 slots are 3 pixels apart and drawn from the bottom up: the first at 10 + 51 = 61, the
    // last at 61 - 17 * 3 = 10.
    ASSERT_EQ(f.size(), 18u);
    EXPECT_EQ(f.front(), "FillRect 5 61 13 63 brush 0 $A0A0A0");
    EXPECT_EQ(f.back(), "FillRect 5 10 13 12 brush 0 $A0A0A0");
    c.Clear();
    int last = 0;
    DrawMeterV(c, 5, 10, true, 127, last);
    const auto l = opsStartingWith(c, "LineTo");
    ASSERT_EQ(l.size(), 18u);
    // Slot 13 lies at 61 - 13 * 3 = 22 and is still aqua; slot 14 is yellow and slot 16 red.
    EXPECT_EQ(l[13], "LineTo 5 22 13 22 pen 1 0 $FFFF00 mode 13");
    EXPECT_EQ(l[14], "LineTo 5 19 13 19 pen 1 0 $00FFFF mode 13");
    EXPECT_EQ(l[16], "LineTo 5 13 13 13 pen 1 0 $0000FF mode 13");
    c.Clear();
    ClearMeterV(c, 5, 10, 0, last);
    // Unlike the horizontal meter, which goes black by lines, the vertical one is darkened by
    // filling its slots again.
    EXPECT_EQ(opsStartingWith(c, "FillRect").size(), 18u);
    EXPECT_EQ(last, 0);
}

TEST(ZorMeter, ValuesOutsideTheMidiRangeStayInsideTheMeter)
{
    // A stray value above 127 or below 0 lights or darkens the meter's own
    // segments only, never the strip beside it.
    struct Case {
        // The stray value can be the old one as well as the new one: 300 must count as the top
        // segment and -50 as the bottom one.
        int from, to;
        bool rising;
        std::size_t lines;
    } cases[] = {
        {0, 255, true, 11}, {0, INT_MAX, true, 11}, {127, -40, false, 11}, {300, 0, false, 11}, {-50, 64, true, 6},
    };
    for (const auto& k : cases) {
        plat::RecordingCanvas c;
        int last = k.from;
        if (k.rising)
            DrawMeterH(c, 100, 0, true, k.to, last);
        else
            ClearMeterH(c, 100, 0, k.to, last);
        // The value is stored as given and not limited to the range, so the next call may start
        // from a stray one.
        EXPECT_EQ(last, k.to);
        const auto l = opsStartingWith(c, "LineTo");
        EXPECT_EQ(l.size(), k.lines) << k.from << " to " << k.to;
        for (const auto& op : l) {
            // Skips the 7 characters of "LineTo "; stoi then stops at the blank behind x.
            const int x = std::stoi(op.substr(7));
            // From segment 0 at 100 + 3 to segment 10 at 100 + 23.
            EXPECT_TRUE(x >= 103 && x <= 123) << op;
        }
    }
    for (int to : {255, -40}) {
        plat::RecordingCanvas c;
        int last = to > 0 ? 0 : 127;
        if (to > 0)
            DrawMeterV(c, 0, 100, true, to, last);
        else
            ClearMeterV(c, 0, 100, to, last);
        for (const auto& op : c.Lines()) {
            // Other recorded operations need not have y as their second number.
            if (op.rfind("LineTo", 0) != 0 && op.rfind("FillRect", 0) != 0)
                continue;
            // Searches for the second blank, so the number read is y: "LineTo 0 151 8 151" would
            // give 151.
            const int y = std::stoi(op.substr(op.find(' ', op.find(' ') + 1) + 1));
            EXPECT_TRUE(y >= 100 && y <= 153) << op;
        }
        EXPECT_EQ(opsStartingWith(c, to > 0 ? "LineTo" : "FillRect").size(), 18u) << to;
    }
}

TEST(ZorFader, KnobPlaces)
{
    // From 0 to 127 the horizontal knob travels 26 pixels to the right, while the vertical one
    // travels 41 pixels upwards, with 0 at the bottom.
    struct Case {
        bool vertical;
        int w, h, value;
        std::string knob;
    } cases[] = {
        {false, 63, 18, 0, "Rectangle 126 51 137 67"},
        {false, 63, 18, 127, "Rectangle 152 51 163 67"},
        {true, 18, 53, 0, "Rectangle 101 92 116 103"},
        {true, 18, 53, 127, "Rectangle 101 51 116 62"},
    };
    for (const auto& k : cases) {
        plat::RecordingCanvas c;
        DrawFader(c, 100, 50, k.w, k.h, k.value, !k.vertical, k.vertical, 0x808000);
        EXPECT_TRUE(hasOp(c, k.knob + " pen 1 0 $000000 mode 13 brush 0 $000000")) << k.knob;
        EXPECT_EQ(c.Lines().front(), "SetClipRect 100 50 " + std::to_string(100 + k.w) + " " +
                                         std::to_string(50 + k.h));
        // The clip must be lifted at the end, or it would cut off whatever is drawn to the canvas
        // next.
        EXPECT_EQ(c.Lines().back(), "SetClipRect none");
    }
    // the LED box of the horizontal form shows the value
    plat::RecordingCanvas c;
    DrawFader(c, 0, 0, 63, 18, 127, true, false, 0x808000);
    // This is the three-place LED box again, 19 x 9, placed at 1, 5. The "7" then stands at 1 + 13
    // = 14 and its top stroke starts at 15.
    EXPECT_TRUE(hasOp(c, "Rectangle 1 5 20 14 pen 1 0 $000000 mode 13 brush 0 $000000"));
    EXPECT_TRUE(hasOp(c, "LineTo 15 5 18 5" + aqua));   // the "7" of 127
}

TEST(ZorFader, DrawsOnlyInsideItsBox)
{
    plat::Bitmap b(120, 80);
    b.GetCanvas().Brush.Color = plat::clLime;
    b.GetCanvas().FillRect({0, 0, 120, 80});
    DrawFader(b.GetCanvas(), 10, 10, 63, 18, 64, true, false, 0x808000);
    DrawFader(b.GetCanvas(), 90, 10, 18, 53, 64, false, true, 0x808000);
    // inkBox measures what differs from lime. The result equals the whole 63 x 18 box, so the
    // fader must reach each edge as well as stay within them.
    EXPECT_EQ(inkBox(b, plat::clLime, {0, 0, 80, 40}), (plat::TRect{10, 10, 73, 28}));
    EXPECT_EQ(inkBox(b, plat::clLime, {80, 0, 120, 80}), (plat::TRect{90, 10, 108, 63}));
    // 30 pixels in lies between the LED box, which ends at 20, and the knob, which at 64 starts
    // near 39.
    EXPECT_EQ(b.GetPixel(10 + 30, 10 + 5), 0x808000u);   // the face in its colour
}

} // namespace test_zor_Fader
} // namespace
