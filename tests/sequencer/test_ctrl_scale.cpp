// The value scales of the controller lane, drawn on a recording canvas:
// the lines and labels of every kind in the three height bands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/plat_RecordingCanvas.h"
#include "sequencer/k_Orv_scale.h"

namespace {
namespace test_ctrl_scale {

// Draws one scale on a recording canvas, parses the records back into line heights and label
// strings, and compares them with tables of expected pixels. The position tests go through draw(),
// which also checks that each line is level and runs from x 20 to 35. Kinds that draw nothing are
// checked on the raw canvas, where a record of another form would show too.
struct TDrawn {
    std::vector<int> Lines;           // y of every line, in drawing order
    std::vector<std::string> Labels;  // "text@x,y"
    int Transparent = 0;              // labels drawn on a transparent background
};

TDrawn draw(int kind, int h, bool labels = true)
{
    plat::RecordingCanvas c;
    ctrlscale::DrawScale(c, kind, h, labels, 20, 35);
    TDrawn d;
    for (const std::string& line : c.Lines()) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(line.c_str(), "LineTo %d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
            EXPECT_EQ(y1, y2) << line;
            EXPECT_EQ(x1, 20);
            EXPECT_EQ(x2, 35);
            d.Lines.push_back(y1);
        }
        char text[32] = {};
        // The width 31 leaves room for the terminator in text. The bracket conversion needs at
        // least one character, so an empty label yields 2 matches and is not counted.
        if (std::sscanf(line.c_str(), "TextOut %d %d \"%31[^\"]\"", &x1, &y1, text) == 3) {
            d.Labels.push_back(std::string(text) + "@" + std::to_string(x1) + "," + std::to_string(y1));
            // Adds 1 for a label whose record contains " 1 $" and 0 otherwise.
            d.Transparent += line.find(" 1 $") != std::string::npos;
        }
    }
    return d;
}

TEST(CtrlScale, LinesAndLabelsOfEachKindAndBand)
{
    // The step is cut to whole pixels before it is repeated: kind 2 at 200 gives 190 / 16383 *
    // 5000 = 57.98, so 57, with lines at 195 - 57 = 138 and at 81. The next one, 15000 at y 24, is
    // left out below the top line at 10. Kinds 4, 5, 6 and 9 draw their middle line first, and
    // labels below the middle sit 12 pixels above their line (159 to 147).
    const struct {
        int Kind, Height;
        std::vector<int> Lines;
        std::vector<std::string> Labels;
    } cases[] = {
        // 190 / 127 * 40 = 59.8: steps of 59 pixels.
        {1, 200, {195, 136, 77, 10}, {"40@3,136", "80@3,77", "127@3,10"}},
        // 191 / 127 * 20 = 30.07
        {1, 201, {196, 166, 136, 106, 76, 46, 10},
         {"20@3,166", "40@3,136", "60@3,106", "80@3,76", "100@3,46", "127@3,10"}},
        {2, 200, {195, 138, 81, 10}, {"5000@0,138", "10000@0,81", "16383@0,10"}},
        // on/off: middle, top, bottom
        {4, 200, {100, 5, 195}, {"On@0,5", "Off@0,183"}},
        // centred 127 at 200: 190 / 127 * 40 = 59
        {5, 200, {100, 41, 159, 5, 195}, {"+40@0,41", "-40@0,147", "+63@0,5", "-64@0,183"}},
        {6, 200, {100, 54, 146, 5, 195}, {"+4000@0,54", "-4000@0,134", "+8191@0,5", "-8192@0,183"}},
        {9, 200, {100, 53, 147, 5, 195}, {"+12@0,53", "-12@0,135", "+24@0,5", "-24@0,183"}},
        {10, 200, {195, 132, 69, 10}, {"8@3,132", "16@3,69", "24@3,10"}},
        {11, 200, {195, 132, 69, 10}, {"80@3,132", "160@3,69", "240@3,10"}},
        // band C: 392 high, kind 10 steps of 2 (382 / 24 * 2 = 31.8)
        {10, 392, {387, 356, 325, 294, 263, 232, 201, 170, 139, 108, 77, 46, 10},
         {"2@3,356", "4@3,325", "6@3,294", "8@3,263", "10@3,232", "12@3,201", "14@3,170", "16@3,139", "18@3,108",
          "20@3,77", "22@3,46", "24@3,10"}},
        // kinds not listed draw as kind 1
        {0, 200, {195, 136, 77, 10}, {"40@3,136", "80@3,77", "127@3,10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind) + " height " + std::to_string(c.Height));
        const TDrawn d = draw(c.Kind, c.Height);
        EXPECT_EQ(d.Lines, c.Lines);
        EXPECT_EQ(d.Labels, c.Labels);
        // Without labels the same lines.
        EXPECT_EQ(draw(c.Kind, c.Height, false).Lines, c.Lines);
        EXPECT_TRUE(draw(c.Kind, c.Height, false).Labels.empty());
    }
}

TEST(CtrlScale, KindsThreeSevenAndEightDrawNothing)
{
    for (int kind : {3, 7, 8}) {
        plat::RecordingCanvas c;
        ctrlscale::DrawScale(c, kind, 300, true, 20, 35);
        EXPECT_TRUE(c.Lines().empty()) << kind;
        EXPECT_EQ(ctrlscale::ScaleDrawingOf(kind), nullptr);
    }
}

TEST(CtrlScale, CentredKindsLabelOnATransparentBackground)
{
    // Kind 5 has four labels at this height and kind 2 has three, so these totals require all of
    // them to be transparent.
    EXPECT_EQ(draw(5, 200).Transparent, 4);
    EXPECT_EQ(draw(2, 200).Transparent, 3);
    for (int kind : {4, 5, 6, 9})
        EXPECT_TRUE(ctrlscale::IsCentred(kind)) << kind;
    for (int kind : {1, 2, 3, 10, 11})
        EXPECT_FALSE(ctrlscale::IsCentred(kind)) << kind;
}

} // namespace test_ctrl_scale
} // namespace
