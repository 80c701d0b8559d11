// Symbols reaching from one tick to another and their line routines, as
// recorded operation lists on a two-bar system.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <tuple>

#include "model/u_GraficCharCounter.h"
#include "score_texts_fixture.h"

namespace {
namespace test_score_lines {

using layoutmath::roundReal;
using layoutmath::truncReal;

// ------------------------------------------------ line routines

using LineRoutines = ScoreTextsTest;

// Both ends of the range are inclusive: a tick below the system gives StartTick, a tick beyond it
// gives EndTick, and a tick inside passes unchanged. The drawing of spanning symbols leans on this
// clamp when a symbol's data reaches past the line.
TEST_F(LineRoutines, TicksAreLimitedToTheCurrentSystem)
{
    EXPECT_EQ(v().ClampTickToSystem(-50), sys->StartTick);
    EXPECT_EQ(v().ClampTickToSystem(100), 100);
    EXPECT_EQ(v().ClampTickToSystem(5000), sys->EndTick);
    // EndTick is the last tick inside the system, not the first one after it: two bars of 384
    // ticks cover 0 to 767. Code that treats it as exclusive would lose a tick.
    EXPECT_EQ(sys->EndTick, 767);
}

// The wave is a row of dashes 15 units long, set 20 units apart. At scale 2 that is 30 px and a
// step of 40 px, so the 30 px from 100 to 130 hold 30 / 40 + 1 = 1 dash. The return value is the
// right edge of the last dash, and the brush is left clear so that shapes drawn later are not
// filled.
TEST_F(LineRoutines, TrillWaveShorterThanOneStepDrawsOneDashAtItsStart)
{
    v().Scale = 2;
    const std::int32_t end = v().DrawTrillWave(state(), 100, 50, 130, false, true, false);
    EXPECT_EQ(linesOf("Rectangle"), std::vector<std::string>{"Rectangle" + ints({100, 50, 130, 53})});
    EXPECT_EQ(end, 130);
    EXPECT_EQ(rec.Lines().back(), "SetBrushStyle bsClear");
}

// The dashes run from left to right even when the ends come in reverse order: 200 to 100 is drawn
// from 100. The length of 100 px gives 100 / 40 + 1 = 3 dashes at 100, 140 and 180. The returned
// edge, 180 + 30 = 210, may therefore lie past the larger x handed in.
TEST_F(LineRoutines, TrillWaveFromRightToLeftStartsAtTheEnd)
{
    v().Scale = 2;
    const std::int32_t end = v().DrawTrillWave(state(), 200, 50, 100, false, true, false);
    EXPECT_EQ(linesOf("Rectangle"),
              (std::vector<std::string>{"Rectangle" + ints({100, 50, 130, 53}), "Rectangle" + ints({140, 50, 170, 53}),
                                        "Rectangle" + ints({180, 50, 210, 53})}));
    EXPECT_EQ(end, 210);
}

TEST_F(LineRoutines, TrillWaveLeadInAndClosingStroke)
{
    v().Scale = 2;
    // Lead-in of 24 units, side off: the dashes start 48 further and stand
    // 48 higher; the stroke reaches 10 units below the dashes.
    const std::int32_t end = v().DrawTrillWave(state(), 100, 200, 170, true, false, true);
    // 148 is 100 + 48 and 152 is 200 - 48. From 148 to the limit of 170 there are 22 px, less than
    // one step, so a single dash of 30 px ends at 178.
    EXPECT_EQ(linesOf("Rectangle"), std::vector<std::string>{"Rectangle" + ints({148, 152, 178, 155})});
    EXPECT_EQ(end, 178);
    EXPECT_TRUE(has("SetPenWidth 6"));
    // The closing stroke stands 2 px inside the last dash's right edge, 178 - 2 = 176, and runs
    // from 152 + 20 up to 152 - 2. Its pen is 3 units wide, 6 px at scale 2.
    EXPECT_TRUE(has("MoveTo" + ints({176, 172})));
    EXPECT_TRUE(has("LineTo" + ints({176, 150})));
    // The record is emptied first, as has() would otherwise find strokes of the previous call.
    rec.Clear();
    // Side set: the stroke goes up.
    v().DrawTrillWave(state(), 100, 200, 128, false, true, true);
    // Here the dash ends at 130, so the stroke stands at 128, and it starts 10 units (20 px) above
    // the dashes' y of 200.
    EXPECT_TRUE(has("MoveTo" + ints({128, 180})));
}

// At scale 0.04 the step of 20 units is 0.8 px and truncates to 0, which can't divide the length
// into dashes. The routine must give up before that division: it returns the start x unchanged and
// leaves out the closing stroke too, although lead-in and stroke were both asked for.
TEST_F(LineRoutines, TrillWaveAtAZoomTooSmallForOneStepDrawsNothing)
{
    v().Scale = 0.04;
    std::int32_t end = 0;
    EXPECT_NO_THROW(end = v().DrawTrillWave(state(0.04), 100, 50, 400, true, false, true));
    EXPECT_EQ(end, 100);
    EXPECT_EQ(count("Rectangle"), 0);
    EXPECT_EQ(count("LineTo"), 0);
}

// The number of letters is the length divided by the step of 16 units, rounded down: at scale 2
// the step is 32 px, so 31 px give no text at all and 100 px give 100 / 32 = 3 letters. The last
// argument is the angle and goes to the rotated text output as it is.
TEST_F(LineRoutines, VibratoChainWritesOneVPerSixteenUnits)
{
    v().Scale = 2;
    v().DrawVibratoChain(state(), 10, 20, 31, 0); // below one step of 32
    EXPECT_EQ(count("TextOutRotated"), 0);
    v().DrawVibratoChain(state(), 10, 20, 100, 90);
    EXPECT_EQ(linesOf("TextOutRotated"), std::vector<std::string>{"TextOutRotated" + ints({10, 20}) +
                                                                  " \"Orv6 Symbole\" \"vvv\"" +
                                                                  ints({SymbolFontSetting.Size, 90})});
}

// The flag says which way the head points: set, the base lies left of the tip (100 - 40 = 60),
// otherwise right of it (140). The head is 20 units long and 7 units to either side, 40 and 14 px
// at scale 2. The tip is repeated as the last point to close the outline, and the brush is cleared
// again after the fill.
TEST_F(LineRoutines, ArrowHeadsPointBothWays)
{
    v().Scale = 2;
    v().DrawLineArrowHead(state(), 100, 50, true);
    v().DrawLineArrowHead(state(), 100, 50, false);
    EXPECT_EQ(linesOf("Polygon"), (std::vector<std::string>{"Polygon 100,50 60,64 60,36 100,50",
                                                            "Polygon 100,50 140,64 140,36 100,50"}));
    EXPECT_TRUE(has("SetBrush bsSolid $00AA00"));
    EXPECT_EQ(rec.Lines().back(), "SetBrushStyle bsClear");
}

// Seven points are a start and two cubic pieces, out to the end and back along the same way. Both
// control points of a piece coincide, at the height of the start and d px before the end's x: 198
// - 19 = 179. The curve thus leaves the start level and turns steeply towards the end.
TEST_F(LineRoutines, BendCurveIsOneCurveThereAndBack)
{
    v().Scale = 2;
    v().DrawBendCurve(state(), 100, 300, 198, true, 228);
    // d = round(tan 15 x 72) = 19.
    EXPECT_EQ(linesOf("FillPathPolygon"), std::vector<std::string>{
                                              "FillPathPolygon 7 100,300 179,300 179,300 198,228 179,300 179,300 100,300"});
    rec.Clear();
    // Downwards the rule is the same: the height is again 292 - 220 = 72, so the control point
    // stands at 298 - 19 = 279, level with the start at 220.
    v().DrawBendCurve(state(), 200, 220, 298, false, 292);
    EXPECT_EQ(linesOf("FillPathPolygon"), std::vector<std::string>{
                                              "FillPathPolygon 7 200,220 279,220 279,220 298,292 279,220 279,220 200,220"});
}

// The tip stands 40 units above the note, 300 - 80 = 220 at scale 2, and the amount 3 units above
// the tip at 214. The release mirrors the bend: its end lies as far right of the tip as the start
// lies left of it, 200 + 100 = 300. Either curve stops 2 px left of its arrow head and 8 px short
// of it in height, hence 198,228 and 298,292.
TEST_F(LineRoutines, BendAndReleaseWithFullShowsTheReleaseCurve)
{
    v().Scale = 2;
    v().GetScoreData()->PrintSection->TAB = {"Arial", 0, 40};
    v().DrawBendFigure(state(), 100, 300, 200, 208);
    EXPECT_TRUE(has("TextOut 200 220 \"/\""));
    EXPECT_TRUE(has("TextOut 300 300 \".\""));
    EXPECT_TRUE(has("SetFont \"Arial\" 80 $00AA00 0"));
    EXPECT_TRUE(has("TextOut 200 214 \"full\""));
    const auto curves = linesOf("FillPathPolygon");
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_NE(curves[0].find(" 198,228 "), std::string::npos) << curves[0];
    EXPECT_NE(curves[1].find(" 200,220 "), std::string::npos) << curves[1];
    EXPECT_NE(curves[1].find(" 298,292 "), std::string::npos) << curves[1];
}

// Codes 205 to 209 repeat the amounts of 200 to 204 and add the release. 203 and 208 are missing
// from the table because they write the word "full" instead of an amount sign.
TEST_F(LineRoutines, BendAmountsByCode)
{
    v().Scale = 2;
    const std::vector<std::pair<int, std::string>> cases = {{200, "+"}, {201, ","}, {202, "-"}, {204, "-,"},
                                                            {205, "+"}, {206, ","}, {207, "-"}, {209, "-,"}};
    for (const auto& [code, amount] : cases) {
        // Codes five apart write the same amount at the same place, so a record kept from an
        // earlier code could satisfy the check for a later one.
        rec.Clear();
        v().DrawBendFigure(state(), 100, 300, 200, code);
        EXPECT_TRUE(has("TextOut 200 214 \"" + amount + "\"")) << code;
        // A release is told by its second curve and its second arrow head, the "." at the end
        // point; a plain bend has neither.
        EXPECT_EQ(count("FillPathPolygon"), code >= 205 ? 2 : 1) << code;
        EXPECT_EQ(has("TextOut 300 300 \".\""), code >= 205) << code;
    }
}

// The result is an offset from the first point handed in, not from the middle of the line. For the
// line from 0,0 to 100,100 that point is 0,100, and 43,-62 leads to 43,38: a little left of the
// middle and above the line, which has y 43 there.
TEST_F(LineRoutines, SlideTextOffsets)
{
    struct Case {
        int x1, y1, x2, y2, b, dx, dy;
    };
    const Case cases[] = {
        // distance beyond the half diagonal: as given
        {0, 0, 10, 10, 20, 20, 20},
        // near-flat line: beside the middle, level or one line height off
        {0, 0, 100, 4, 10, 50, -4},
        // steep lines in the four quadrants
        {0, 0, 100, 100, 10, 43, -62},
        {0, 100, 100, 0, 10, 57, 38},
        {100, 0, 0, 100, 10, -57, -43},
        {100, 100, 0, 0, 10, -43, 57},
    };
    for (const Case& c : cases) {
        std::int32_t dx = 0, dy = 0;
        // The ys go in crosswise, y2 with x1 and y1 with x2, so the offset belongs to the point
        // x1,y2. A caller has to add dy to y2; adding it to y1 puts the text elsewhere on a
        // slanted line.
        TScoreBase::PlaceSlideText(dx, dy, c.x1, c.y2, c.x2, c.y1, c.b);
        EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(c.dx, c.dy)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

// ------------------------------------------------ spanning symbols

using SpanningSymbols = ScoreTextsTest;

// The symbol asks for tick 96 + 5000, and the clamp brings it back to 767. Both strokes leave the
// same start point and open to 15 units above and below at the end. The drawn length is written
// back to LayoutValue in page units, so it must come from the clamped end, not from the stored
// data.
TEST_F(SpanningSymbols, HairpinPastTheSystemEndsAtItsLastTick)
{
    const double s = v().Scale;
    TGraficCharCounter hairpin(96, 40, 5000, 161, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(96), 1000, 0, hairpin, s);
    const std::int32_t startX = xOf(96), endX = xOf(767), y = 1000 + truncReal(40 * s), h = truncReal(15 * s);
    EXPECT_EQ(linesOf("LineTo"), (std::vector<std::string>{"LineTo" + ints({endX, y + h}),
                                                           "LineTo" + ints({endX, y - h})}));
    EXPECT_EQ(linesOf("MoveTo"), (std::vector<std::string>{"MoveTo" + ints({startX, y}), "MoveTo" + ints({startX, y})}));
    EXPECT_EQ(hairpin.LayoutValue, truncReal((endX - startX) / s));
    EXPECT_GT(hairpin.LayoutValue, 0);
}

// The data of -200 would put the end at tick 184, before the symbol's own tick, so the end is held
// at tick 384. The x offset of 10 units moves only the start, which now lies right of the end, and
// the extent written back comes out negative.
TEST_F(SpanningSymbols, DecrescendoEndingBeforeItsTickEndsAtItsTickAndRecomputesTheExtent)
{
    const double s = v().Scale;
    TGraficCharCounter hairpin(384, 40, -200, 162, 0, 10, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(384), 1000, 0, hairpin, s);
    const std::int32_t tickX = xOf(384), startX = tickX + truncReal(10 * s), y = 1000 + truncReal(40 * s),
                       h = truncReal(15 * s);
    EXPECT_EQ(linesOf("MoveTo"), (std::vector<std::string>{"MoveTo" + ints({startX, y + h}),
                                                           "MoveTo" + ints({startX, y - h})}));
    EXPECT_EQ(linesOf("LineTo"), (std::vector<std::string>{"LineTo" + ints({tickX, y}), "LineTo" + ints({tickX, y})}));
    EXPECT_EQ(hairpin.LayoutValue, truncReal((tickX - startX) / s));
}

// The 30 px of left edge are in both ends and cancel out, while the x offset of 6 units shortens
// the length because it moves the start alone. Dividing by the scale takes the pixels back to page
// units, cut towards zero.
TEST_F(SpanningSymbols, ExtentIsTheDrawnLengthInPageUnits)
{
    const double s = v().Scale;
    for (int code : {156, 189, 190, 191, 192, 193, 195}) {
        TGraficCharCounter sym(0, 20, 480, static_cast<std::uint8_t>(code), 0, 6, 0);
        v().DrawArticulationSymbol(rec, 30, 30 + xOf(0), 0, 0, sym, s);
        EXPECT_EQ(sym.LayoutValue, truncReal(((30 + xOf(480)) - (30 + xOf(0) + truncReal(6 * s))) / s)) << code;
    }
}

// With no ticks to span there is no room for a wave, and the sign "=v" stands alone at the start.
TEST_F(SpanningSymbols, TrillLineTooShortShowsTheShortSign)
{
    TGraficCharCounter trill(96, 30, 0, 188, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(96), 0, 0, trill, v().Scale);
    EXPECT_EQ(linesOf("TextOut"), std::vector<std::string>{"TextOut" + ints({xOf(96), truncReal(30 * v().Scale)}) +
                                                           " \"=v\""});
    // At a zoom where one wave glyph rounds to nothing, a long line too.
    rec.Clear();
    // One wave glyph takes 19 units, 0.38 px at this scale, which rounds to 0. The count of waves
    // can't be had by dividing by that, so even 700 ticks fall back to the short sign.
    v().Scale = 0.02;
    TGraficCharCounter tiny(0, 30, 700, 188, 0, 0, 0);
    EXPECT_NO_THROW(v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, tiny, 0.02));
    EXPECT_EQ(linesOf("TextOut"), std::vector<std::string>{"TextOut" + ints({xOf(0), truncReal(30 * 0.02)}) +
                                                           " \"=v\""});
}

TEST_F(SpanningSymbols, TrillLineWritesItsWavesAndTr)
{
    const double s = v().Scale;
    TGraficCharCounter trill(0, 30, 700, 188, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, trill, s);
    const std::int32_t startX = xOf(0), y = truncReal(30 * s);
    // 20 units are taken off the length, the rest is divided by 19 units a wave, and two waves are
    // dropped. At scale 1 a line of 500 px gives 480 / 19 = 25, less 2 = 23 letters. The waves are
    // written before the "tr.", which is why they come first in the record.
    const int n = (xOf(700) - startX - roundReal(20 * s)) / roundReal(19 * s) - 2;
    ASSERT_GE(n, 1);
    const auto texts = linesOf("TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "TextOut" + ints({startX + roundReal(26 * s), y}) + " \"" + std::string(n, 'v') + "\"");
    EXPECT_EQ(texts[1], "TextOut" + ints({startX + roundReal(4 * s), y}) + " \"tr.\"");
    EXPECT_TRUE(has("SetFont \"" + v().GetScoreData()->PrintSection->MFonts + "\"" + ints({roundReal(28 * s)}) +
                    " $112233 2"));
    EXPECT_TRUE(has("SetTextAlign 30"));
}

// The sign stands at the start, the wave begins 26 units after it and keeps 26 units clear before
// the end. At scale 1 a span of 600 px leaves dashes starting from 26 up to 574, which is 548 / 20
// + 1 = 28.
TEST_F(SpanningSymbols, TrillWaveSymbolsWriteTheirSignThenTheWave)
{
    const double s = v().Scale;
    for (auto [code, sign] : {std::pair{186, ";"}, std::pair{187, "<"}}) {
        rec.Clear();
        TGraficCharCounter sym(0, 70, 600, static_cast<std::uint8_t>(code), 0, 0, 0);
        v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, sym, s);
        const std::int32_t y = truncReal(70 * s);
        EXPECT_TRUE(has("TextOut" + ints({xOf(0), y}) + " \"" + sign + "\"")) << code;
        const auto dashes = linesOf("Rectangle");
        ASSERT_FALSE(dashes.empty());
        // rfind with position 0 only tries the start of the line, so this is a test for a prefix.
        // The blank after the number keeps 12 from matching 123.
        EXPECT_EQ(dashes.front().rfind("Rectangle " + std::to_string(xOf(0) + truncReal(26 * s)) + " ", 0), 0u)
            << dashes.front();
        // The dashes stop before the end x less the closing room.
        const std::int32_t last = xOf(600) - truncReal(26 * s);
        const int expected = (last - (xOf(0) + truncReal(26 * s))) / truncReal(20 * s) + 1;
        EXPECT_EQ(static_cast<int>(dashes.size()), expected) << code;
    }
}

// Unlike the hairpin, an arrow line may run backwards: 384 - 288 gives the end at tick 96. The
// head then has its base right of the tip, at endX + w, so it points left, away from the start.
TEST_F(SpanningSymbols, ArrowLinePointsTheWayItRuns)
{
    const double s = v().Scale;
    TGraficCharCounter left(384, 10, -288, 189, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(384), 0, 0, left, s);
    const std::int32_t endX = xOf(96), y = truncReal(10 * s), w = truncReal(20 * s), h = truncReal(7 * s);
    EXPECT_TRUE(has("LineTo" + ints({endX, y})));
    EXPECT_EQ(linesOf("Polygon"), std::vector<std::string>{"Polygon " + std::to_string(endX) + "," + std::to_string(y) +
                                                           " " + std::to_string(endX + w) + "," + std::to_string(y + h) +
                                                           " " + std::to_string(endX + w) + "," + std::to_string(y - h) +
                                                           " " + std::to_string(endX) + "," + std::to_string(y)});
}

// Code 191 has its hook at the start, coming up from 10 units below the line; code 192 has it at
// the end, going 10 units above. The order of strokes counts: the hook is the first LineTo in one
// and the last in the other.
TEST_F(SpanningSymbols, HookedLines)
{
    const double s = v().Scale;
    const std::int32_t a = xOf(0), b = xOf(192), y = truncReal(10 * s), hook = truncReal(10 * s);
    TGraficCharCounter start(0, 10, 192, 191, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, a, 0, 0, start, s);
    EXPECT_EQ(linesOf("MoveTo"), std::vector<std::string>{"MoveTo" + ints({a, y + hook})});
    EXPECT_EQ(linesOf("LineTo"), (std::vector<std::string>{"LineTo" + ints({a, y}), "LineTo" + ints({b, y})}));
    rec.Clear();
    TGraficCharCounter end(0, 10, 192, 192, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, a, 0, 0, end, s);
    EXPECT_EQ(linesOf("LineTo"), (std::vector<std::string>{"LineTo" + ints({b, y}), "LineTo" + ints({b, y - hook})}));
}

TEST_F(SpanningSymbols, SlidesWithTextInEveryQuadrant)
{
    // "SL" stands beside the middle of the slide: above it (centred on its
    // baseline) when the slide runs to the right, below it (centred on its
    // top) when it runs to the left. A short slide has it level with the
    // line's upper or lower end, over the middle.
    const double s = v().Scale;
    struct Case {
        std::int32_t tick, data, length;
        bool right, shortSlide;
    };
    const Case cases[] = {{96, 288, 40, true, false},    {96, 288, -40, true, false},
                          {384, -288, 40, false, false}, {384, -288, -40, false, false},
                          {96, 288, 4, true, true},      {96, 288, -4, true, true},
                          {384, -288, 4, false, true},   {384, -288, -4, false, true}};
    const std::int32_t b = truncReal(10 * s);
    for (const Case& c : cases) {
        rec.Clear();
        TGraficCharCounter slide(c.tick, 50, c.data, 198, c.length, 0, 0);
        v().DrawArticulationSymbol(rec, 0, xOf(c.tick), 0, 0, slide, s);
        const std::int32_t x1 = xOf(c.tick), y1 = truncReal(50 * s), x2 = xOf(c.tick + c.data),
                           y2 = y1 + truncReal(c.length * s);
        EXPECT_TRUE(has("LineTo" + ints({x2, y2}))) << c.tick << " " << c.length;
        std::int32_t dx = 0, dy = 0;
        // The same crosswise ys as in SlideTextOffsets, so the anchor is x1 + dx and y2 + dy.
        TScoreBase::PlaceSlideText(dx, dy, x1, y2, x2, y1, b);
        const std::int32_t ax = x1 + dx, ay = y2 + dy;
        EXPECT_EQ(linesOf("TextOut"), std::vector<std::string>{"TextOut" + ints({ax, ay}) + " \"SL\""})
            << c.tick << " " << c.length;
        // 30 centres the text on its baseline, so it sits above the anchor; 6 centres it with its
        // top at the anchor, so it hangs below. A wrong alignment would set the text across the
        // line even with the right anchor.
        EXPECT_EQ(linesOf("SetTextAlign").back(), "SetTextAlign " + std::to_string(c.right ? 30 : 6));
        const double midX = (x1 + x2) / 2.0, midY = (y1 + y2) / 2.0;
        // The bounds hold whatever quadrant the slide is in: at most b to the side of the middle
        // and one and a half b in height, with 1 px left for rounding.
        EXPECT_LE(std::abs(ax - midX), b + 1) << c.tick << " " << c.length;
        EXPECT_LE(std::abs(ay - midY), 1.5 * b + 1) << c.tick << " " << c.length;
        // The line's y under the anchor: the text is on the side it faces.
        const double lineY = y1 + (ax - x1) * static_cast<double>(y2 - y1) / (x2 - x1);
        if (c.right) {
            EXPECT_LE(ay, lineY + 2) << c.tick << " " << c.length;
        } else {
            EXPECT_GE(ay, lineY - 2) << c.tick << " " << c.length;
        }
        if (c.shortSlide) {
            EXPECT_EQ(ay, c.right ? std::min(y1, y2) : std::max(y1, y2)) << c.tick << " " << c.length;
        }
    }
}

// Length and angle come from the width in ticks and the height in units together. No width gives
// an upright chain at 90 degrees, no height a level one at 0, and otherwise the hypotenuse and the
// arc tangent are used. A height of -100 goes up on the screen, as y grows downwards, and gives a
// positive angle.
TEST_F(SpanningSymbols, VibratoUprightFlatAndAlongTheLine)
{
    const double s = v().Scale;
    const std::int32_t step = roundReal(16 * s);
    struct Case {
        std::int32_t data, length;
        int angle;
        std::int32_t span;
    };
    const std::int32_t flat = xOf(384) - xOf(0);
    const Case cases[] = {
        {0, 100, 90, truncReal(100 * s)},
        {384, 0, 0, flat},
        {384, -100, static_cast<int>(std::lround(std::atan2(truncReal(100 * s), flat) * 180 / std::numbers::pi)),
         roundReal(std::hypot(flat, truncReal(100 * s)))},
    };
    for (int code : {196, 197})
        for (const Case& c : cases) {
            rec.Clear();
            TGraficCharCounter vib(0, 40, c.data, static_cast<std::uint8_t>(code), c.length, 0, 0);
            v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, vib, s);
            EXPECT_EQ(linesOf("TextOutRotated"),
                      std::vector<std::string>{"TextOutRotated" + ints({xOf(0), truncReal(40 * s)}) +
                                               " \"Orv6 Symbole\" \"" + std::string(c.span / step, 'v') + "\"" +
                                               ints({SymbolFontSetting.Size, c.angle})})
                << code << " " << c.data;
        }
    rec.Clear();
    // 7 units are less than the 16 of one letter, so the count is 0 and no text is written, not
    // even an empty one.
    TGraficCharCounter tiny(0, 40, 0, 196, 7, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, tiny, s);
    EXPECT_EQ(count("TextOutRotated"), 0);
}

TEST_F(SpanningSymbols, BendsReachTheirEndOrTheMiddle)
{
    const double s = v().Scale;
    const std::int32_t a = xOf(0), b = xOf(384), top = truncReal(100 * s) - roundReal(40 * s);
    for (int code = 200; code <= 209; ++code) {
        rec.Clear();
        TGraficCharCounter bend(0, 100, 384, static_cast<std::uint8_t>(code), 0, 0, 0);
        v().DrawArticulationSymbol(rec, 0, a, 0, 0, bend, s);
        // A plain bend has its tip at the end tick. A bend with release needs the second half for
        // the way down, so its tip stands in the middle: from 0 to 300 px it is at 150.
        const std::int32_t tip = code < 205 ? b : a + (b - a) / 2;
        EXPECT_TRUE(has("TextOut" + ints({tip, top}) + " \"/\"")) << code;
        EXPECT_EQ(has("TextOut" + ints({tip, top - roundReal(3 * s)}) + " \"full\""), code == 203 || code == 208)
            << code;
    }
}

// Colours are written blue first, so $FF0000 is blue. The last check makes sure that the mark
// replaces the note colour rather than being drawn along with it.
TEST_F(SpanningSymbols, MarkedSymbolsAreBlueAndOthersInTheNoteColour)
{
    TGraficCharCounter line(0, 10, 96, 190, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, line, v().Scale);
    EXPECT_TRUE(has("SetPenColor $112233"));
    rec.Clear();
    line.Selected = 1;
    v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, line, v().Scale);
    EXPECT_TRUE(has("SetPenColor $FF0000"));
    EXPECT_FALSE(has("SetPenColor $112233"));
}

// The symbol's tick counts from the start of its part, given as 384, so its end is at 384 + 96 =
// 480. Without the part start the line would run back to tick 96.
TEST_F(SpanningSymbols, PartSymbolsCountFromThePartStart)
{
    const double s = v().Scale;
    TGraficCharCounter line(0, 10, 96, 190, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, xOf(384), 0, 384, line, s);
    EXPECT_TRUE(has("LineTo" + ints({xOf(480), truncReal(10 * s)})));
}

TEST_F(SpanningSymbols, NothingWithoutACurrentSystemOrForUnknownCodes)
{
    TGraficCharCounter line(0, 10, 96, 190, 0, 0, 0);
    v().CurrentSystem = nullptr;
    v().DrawArticulationSymbol(rec, 0, 0, 0, 0, line, v().Scale);
    EXPECT_TRUE(rec.Lines().empty());
    // The symbol's extent is still 10, so the early exit leaves the stored symbol untouched as
    // well as the canvas.
    EXPECT_EQ(line.LayoutValue, 10);
    v().CurrentSystem = sys;
    for (int code : {199, 222, 223}) {
        rec.Clear();
        TGraficCharCounter other(0, 10, 96, static_cast<std::uint8_t>(code), 30, 0, 0);
        v().DrawArticulationSymbol(rec, 0, xOf(0), 0, 0, other, v().Scale);
        EXPECT_EQ(count("TextOut"), 0) << code;
        EXPECT_EQ(count("LineTo"), 0) << code;
    }
}

TEST_F(SpanningSymbols, WavesSlidesAndSlantedLines)
{
    const double s = v().Scale;
    const std::int32_t a = xOf(96), b = xOf(384), y = truncReal(50 * s), drop = truncReal(30 * s);
    // 156 and 195 slant by their length; 193 is a plain wave; 194 closes
    // its wave with an upright stroke at the wave's end.
    for (int code : {156, 195}) {
        rec.Clear();
        TGraficCharCounter sym(96, 50, 288, static_cast<std::uint8_t>(code), 30, 0, 0);
        v().DrawArticulationSymbol(rec, 0, a, 0, 0, sym, s);
        EXPECT_EQ(linesOf("MoveTo"), std::vector<std::string>{"MoveTo" + ints({a, y})}) << code;
        EXPECT_EQ(linesOf("LineTo"), std::vector<std::string>{"LineTo" + ints({b, y + drop})}) << code;
    }
    const int dashes = (b - a) / truncReal(20 * s) + 1;
    rec.Clear();
    TGraficCharCounter wave(96, 50, 288, 193, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, a, 0, 0, wave, s);
    EXPECT_EQ(count("Rectangle"), dashes);
    EXPECT_EQ(count("LineTo"), 0);
    rec.Clear();
    TGraficCharCounter closed(96, 50, 288, 194, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, a, 0, 0, closed, s);
    EXPECT_EQ(count("Rectangle"), dashes);
    // This is the right edge of the last dash, which may pass the end x. At scale 1 a span of 100
    // px has 100 / 20 + 1 = 6 dashes, the last from 100 to 115, and the stroke stands at 115, from
    // 7 units below to 10 above.
    const std::int32_t end = a + (dashes - 1) * truncReal(20 * s) + truncReal(15 * s);
    EXPECT_TRUE(has("MoveTo" + ints({end, y + truncReal(7 * s)})));
    EXPECT_TRUE(has("LineTo" + ints({end, y - truncReal(10 * s)})));
    EXPECT_TRUE(has("SetPenWidth" + ints({roundReal(3 * s)})));
    // Drawn from right to left the stroke stands at the end x.
    rec.Clear();
    // The dashes are still laid from left to right here, so their right edge lies near the start
    // of the symbol. The stroke must go by the end x instead.
    TGraficCharCounter back(384, 50, -288, 194, 0, 0, 0);
    v().DrawArticulationSymbol(rec, 0, b, 0, 0, back, s);
    EXPECT_TRUE(has("MoveTo" + ints({a, y + truncReal(7 * s)})));
}

} // namespace test_score_lines
} // namespace
