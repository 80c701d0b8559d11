// Knob, lock button and list item painting as recorded operations.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/zor_scl_2.h"
#include "platform/plat_Bitmap.h"
#include "platform/plat_RecordingCanvas.h"
#include "tests/support/recorded_ops.h"

namespace {
namespace test_zor_scl_2_knob {

namespace {

// The top-left corner of every knob dot drawn (its first stroke starts at
// X + 1, Y).
std::vector<plat::TPoint> dots(const plat::RecordingCanvas& c)
{
    std::vector<plat::TPoint> out;
    const auto l = opsStartingWith(c, "LineTo");
    // A dot takes four strokes, so three more must follow index i; a match skips them so that none
    // is taken for the start of another dot.
    for (std::size_t i = 0; i + 3 < l.size(); ++i) {
        int x1, y1, x2, y2;
        // The checks run left to right, so the four numbers are used only once sscanf has filled
        // them all. A dot at (31, 3) begins with "LineTo 32 3 34 3", and the next stroke starts
        // with "LineTo 31 4 ".
        if (std::sscanf(l[i].c_str(), "LineTo %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && x2 == x1 + 2 &&
            y2 == y1 && l[i + 1].rfind("LineTo " + std::to_string(x1 - 1) + " " + std::to_string(y1 + 1) + " ", 0) == 0) {
            out.push_back({x1 - 1, y1});
            i += 3;
        }
    }
    return out;
}

} // namespace

TEST(ZorKnob, PointerMarkerAndValueBox)
{
    struct Case {
        int value;
        // Expected corner of the pointer dot. Less the origin (100, 200), value 0 is at the lower
        // left, 64 near the top and 127 at the lower right.
        plat::TPoint pointer;
    } cases[] = {{0, {108, 227}}, {127, {123, 227}}, {64, {116, 209}}};
    for (const auto& k : cases) {
        plat::RecordingCanvas c;
        DrawRotaryKnob(c, 100, 200, 1, k.value, false, false, false, plat::clAqua);
        ASSERT_FALSE(c.Lines().empty());
        // The picture has to come first, or it would cover the marker and the pointer.
        EXPECT_EQ(c.Lines().front(), "Draw 100 200");
        const auto d = dots(c);
        // Stops the test here if a dot is missing, since d[1] is read below.
        ASSERT_GE(d.size(), 2u) << k.value;
        EXPECT_EQ(d[0], (plat::TPoint{131, 203})) << k.value;   // the marker
        EXPECT_EQ(d[1], k.pointer) << k.value;
        // Less the origin, the box runs from (9, 40) to (31, 51), so it starts right below the 40
        // pixel high picture.
        EXPECT_EQ(opsStartingWith(c, "Rectangle").front(), "Rectangle 109 240 131 251 pen 1 0 $000000 mode 13 brush 0 $000000");
    }
    // 255: knob and marker only; -1: the knob alone; NoMarker drops the marker
    plat::RecordingCanvas m;
    DrawRotaryKnob(m, 0, 0, 2, 255, false, true, false, plat::clRed);
    EXPECT_EQ(dots(m), (std::vector<plat::TPoint>{{31, 3}}));
    EXPECT_TRUE(opsStartingWith(m, "Rectangle").empty());
    plat::RecordingCanvas k;
    DrawRotaryKnob(k, 0, 0, 3, -1, false, false, true, plat::clRed);
    EXPECT_EQ(k.Lines(), (std::vector<std::string>{"Draw 0 0"}));
    plat::RecordingCanvas n;
    DrawRotaryKnob(n, 0, 0, 1, 0, true, false, false, plat::clRed);
    EXPECT_EQ(dots(n), (std::vector<plat::TPoint>{{8, 27}}));
}

TEST(ZorKnob, FacePerLook)
{
    // normal, hot and down faces differ; the picture is 36 x 40
    plat::Bitmap looks[3] = {plat::Bitmap(36, 40), plat::Bitmap(36, 40), plat::Bitmap(36, 40)};
    // Value -1 leaves out marker, pointer and value box, so the images can differ only by their
    // face.
    DrawRotaryKnob(looks[0].GetCanvas(), 0, 0, 1, -1, false, false, false, 0);
    DrawRotaryKnob(looks[1].GetCanvas(), 0, 0, 1, -1, false, false, true, 0);
    DrawRotaryKnob(looks[2].GetCanvas(), 0, 0, 1, -1, false, true, true, 0);
    EXPECT_NE(looks[0].Image(), looks[1].Image());
    EXPECT_NE(looks[1].Image(), looks[2].Image());
}

TEST(ZorLockButton, OpenAndClosedPadlock)
{
    plat::RecordingCanvas open, closed;
    DrawLockButton(open, 0, 0, 20, 20, false, true);
    DrawLockButton(closed, 0, 0, 20, 20, false, false);
    // the body and keyhole are common; cx = cy = 10
    for (auto* c : {&open, &closed}) {
        const auto r = opsStartingWith(*c, "Rectangle");
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.front(), "Rectangle 6 9 14 16 pen 1 0 $000000 mode 13 brush 0 $808080");
    }
    // The last polyline is the shackle. Open, its right end stops at y 6, above the body's top at
    // y 9; closed, both ends reach y 9.
    EXPECT_EQ(opsStartingWith(open, "Polyline").back(), "Polyline 7,9 6,8 6,7 8,4 10,4 12,6 pen 1 0 $000000 mode 13");
    EXPECT_EQ(opsStartingWith(closed, "Polyline").back(), "Polyline 7,9 7,7 9,5 10,5 12,7 12,9 pen 1 0 $000000 mode 13");
    EXPECT_EQ(opsStartingWith(open, "Rectangle").size(), 3u);
    EXPECT_EQ(opsStartingWith(closed, "Rectangle").size(), 4u);
    // the closed lock shows the pressed face (seen on a small face)
    plat::Bitmap a(9, 9), b(9, 9);
    DrawLockButton(a.GetCanvas(), 0, 0, 9, 9, false, true);
    DrawLockButton(b.GetCanvas(), 0, 0, 9, 9, false, false);
    // The same two colours that the small flat button has in its normal and its pressed state.
    EXPECT_EQ(a.GetPixel(7, 1), 0xD8DEE0u);
    EXPECT_EQ(b.GetPixel(7, 1), 0xC6C4E3u);
}

TEST(ZorListItem, SelectedTakesTheColourOthersKeepTheirBrush)
{
    plat::RecordingCanvas c;
    c.Brush.Color = 0x123456;
    // Set to something else on purpose, so that the check at the end shows the routine choosing
    // left alignment itself and leaving it set.
    c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
    DrawListItemText(c, 0, {0, 16, 100, 32}, plat::clNavy, "Flöte");
    DrawListItemText(c, odSelected, {0, 32, 100, 48}, plat::clNavy, "Oboe");
    const auto f = opsStartingWith(c, "FillRect");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], "FillRect 0 16 100 32 brush 0 $123456");
    // clNavy is $800000 because colours are written blue, green, red. The first item kept the
    // brush that the caller had set.
    EXPECT_EQ(f[1], "FillRect 0 32 100 48 brush 0 $800000");
    const auto t = opsStartingWith(c, "TextOut");
    ASSERT_EQ(t.size(), 2u);
    // Finding the text at position 0 makes this a prefix test, so whatever the record holds after
    // the string is not compared. The text starts 10 right of the item's left edge, at its top.
    EXPECT_EQ(t[0].rfind("TextOut 10 16 \"Flöte\"", 0), 0u);
    EXPECT_EQ(c.GetTextAlign(), plat::TA_LEFT);
}

} // namespace test_zor_scl_2_knob
} // namespace
